// Stands in for the data layer's document constructor and destructor until they exist there:
// the graph tests only need documents that hold columns.
#include "ChildFrameData.h"

namespace vexaplot {
CChildFrameData::CChildFrameData() = default;
CChildFrameData::~CChildFrameData() = default;
}  // namespace vexaplot
