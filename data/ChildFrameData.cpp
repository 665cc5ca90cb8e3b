#include "ChildFrameData.h"

#include "DateTime.h"
#include "Errors.h"

namespace vexaplot {
namespace {

// Discards the notices of a document that nobody listens to.
class CNullListener final : public CLoadListener {
 public:
  void OnLoadProgress(int) override {}
  void OnLoadFailed(const std::u16string&) override {}
  void OnDataLoaded(LoadResult&&) override {}
};

void CheckColumnIndex(std::size_t i, std::size_t count) {
  if (i >= count) {
    throw CInvalidArgument("column index " + std::to_string(i) + " is outside the " +
                           std::to_string(count) + " columns of the document");
  }
}

}  // namespace

CChildFrameData::CChildFrameData()
    : m_dataTimeFormat(kDefaultDataTimeFormat),
      m_datePattern(MakeDatePattern(kDefaultDataTimeFormat)) {}

CChildFrameData::~CChildFrameData() { m_worker.StopThread(); }

bool CChildFrameData::IsLoading() const { return !m_worker.IsFinished(); }

XyColumn& CChildFrameData::Column(std::size_t i) {
  CheckColumnIndex(i, m_columns.size());
  return m_columns[i];
}

const XyColumn& CChildFrameData::Column(std::size_t i) const {
  CheckColumnIndex(i, m_columns.size());
  return m_columns[i];
}

const std::u16string& CChildFrameData::ColumnName(std::size_t i) const {
  CheckColumnIndex(i, m_names.size());
  return m_names[i];
}

bool CChildFrameData::IsDateColumn(std::size_t i) const {
  CheckColumnIndex(i, m_columns.size());
  return i < m_dateColumns.size() && m_dateColumns[i];
}

void CChildFrameData::SetDataTimeFormat(std::u16string format) {
  m_datePattern = MakeDatePattern(format);
  m_dataTimeFormat = std::move(format);
}

bool CChildFrameData::StartLoad() {
  static CNullListener nobody;
  CLoadListener* listener = m_listener ? m_listener : &nobody;
  LoadSettings settings;
  settings.file = m_file;
  settings.separator = m_separator;
  settings.dataTimeFormat = m_dataTimeFormat;
  settings.datePattern = m_datePattern;
  return m_worker.StartThread([settings = std::move(settings), listener](CWorkerThread& worker) {
    return LoadThreadProc(worker, settings, *listener);
  });
}

int CChildFrameData::StopLoad() { return m_worker.StopThread(); }

void CChildFrameData::AcceptLoad(LoadResult&& result) {
  m_columns = std::move(result.columns);
  m_names = std::move(result.names);
  m_dateColumns = std::move(result.dateColumns);
}

}  // namespace vexaplot
