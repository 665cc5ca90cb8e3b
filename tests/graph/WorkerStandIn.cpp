// Stands in for the load worker's destructor until the data layer defines it; the graph tests
// never start a load.
#include "WorkerThread.h"

namespace vexaplot {
CWorkerThread::~CWorkerThread() = default;
}  // namespace vexaplot
