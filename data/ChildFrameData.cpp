/*
 * The data side of a document: checked access to its columns, the import settings, a load run on a
 * worker thread, and derived columns kept after the file's own. Each load's notices pass through
 * its own CLoadRelay, which StopLoad disconnects, so a load that is let go reaches the listener no
 * more; StopLoad then sends the closing OnLoadProgress(0) itself when the load had not. Loads,
 * AddColumn and the derived-column calls build a new ColumnSet and swap the shared pointer, so a
 * plot holding the old set keeps it. Only AppendRows, when the columns have room and no derived
 * column is shown, writes into the held set, behind the rows already there.
 */
#include "ChildFrameData.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "CsvDetect.h"
#include "DateTime.h"
#include "Errors.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

// Every indexed accessor goes through here; the message names both the index and the count.
void CheckColumnIndex(std::size_t i, std::size_t count) {
  if (i >= count) {
    throw CInvalidArgument("column index " + std::to_string(i) + " is outside the " +
                           std::to_string(count) + " columns of the document");
  }
}

}  // namespace

// Passes one load's notices on to the document's listener until the document lets go of the
// load; the load holds it, so it outlives the document when the load does.
class CLoadRelay final : public CLoadListener {
 public:
  explicit CLoadRelay(CLoadListener* target) : m_target(target) {}

  // A progress of 0 is a load's last notice. It is recorded under the lock so that Disconnect can
  // tell whether it was already passed on.
  void OnLoadProgress(int value) override {
    std::lock_guard lock(m_mutex);
    if (m_target) m_target->OnLoadProgress(value);
    if (value == 0) m_ended = true;
  }
  // Each notice reads the target under the same mutex, so once Retarget or Disconnect returns, the
  // old target gets nothing more.
  void OnLoadFailed(const std::u16string& message) override {
    std::lock_guard lock(m_mutex);
    if (m_target) m_target->OnLoadFailed(message);
  }
  void OnDataLoaded(LoadResult&& result) override {
    std::lock_guard lock(m_mutex);
    if (m_target) m_target->OnDataLoaded(std::move(result));
  }

  void Retarget(CLoadListener* target) {
    std::lock_guard lock(m_mutex);
    m_target = target;
  }
  // Passes nothing on from now on. Returns true when the final OnLoadProgress(0) had not been
  // passed on yet.
  bool Disconnect() {
    std::lock_guard lock(m_mutex);
    m_target = nullptr;
    return !m_ended;
  }

 private:
  std::mutex m_mutex;
  CLoadListener* m_target;
  bool m_ended = false;
};

// Starts with an empty set, so m_columns is never null and the counts and accessors work before
// any load.
CChildFrameData::CChildFrameData()
    : m_columns(std::make_shared<ColumnSet>()),
      m_dataTimeFormat(kDefaultDataTimeFormat),
      m_datePattern(MakeDatePattern(kDefaultDataTimeFormat)) {}

CChildFrameData::~CChildFrameData() { StopLoad(); }

bool CChildFrameData::IsLoading() const { return !m_worker.IsFinished(); }

const XyColumn& CChildFrameData::Column(std::size_t i) const {
  CheckColumnIndex(i, m_columns->size());
  return (*m_columns)[i];
}

const std::u16string& CChildFrameData::ColumnName(std::size_t i) const {
  CheckColumnIndex(i, m_names.size());
  return m_names[i];
}

bool CChildFrameData::IsDateColumn(std::size_t i) const {
  CheckColumnIndex(i, m_columns->size());
  // A column beyond the load's date flags, such as one appended by AddColumn, is not a date
  // column.
  return i < m_dateColumns.size() && m_dateColumns[i];
}

void CChildFrameData::SetDataTimeFormat(std::u16string format) {
  // Checked before anything is assigned, so a rejected format leaves both the format and its
  // pattern unchanged.
  if (const std::u16string fault = DataTimeFormatFault(format); !fault.empty())
    throw CInvalidArgument(ToUtf8(fault));
  m_datePattern = MakeDatePattern(format);
  m_dataTimeFormat = std::move(format);
}

void CChildFrameData::SetImport(const ImportSettings& settings) {
  // Both counts are checked before the assignment, so a throw keeps the previous settings whole.
  if (settings.skipLines < 0 || settings.skipLines > kMaxSkipLines) {
    throw CInvalidArgument("a number of lines to skip from 0 to " + std::to_string(kMaxSkipLines) +
                           " was expected, not " + std::to_string(settings.skipLines));
  }
  if (settings.unitRows < 0 || settings.unitRows > kMaxUnitRows) {
    throw CInvalidArgument("a number of unit rows from 0 to " + std::to_string(kMaxUnitRows) +
                           " was expected, not " + std::to_string(settings.unitRows));
  }
  m_import = settings;
}

bool CChildFrameData::DetectSettings() {
  const auto sample = ReadCsvSample(ToUtf8(m_file));
  if (!sample) return false;
  const DetectedSettings detected = DetectCsvSettings(*sample);
  // An empty detected format keeps the current one.
  if (!detected.dataTimeFormat.empty()) SetDataTimeFormat(detected.dataTimeFormat);
  m_separator = detected.separator;
  SetImport(detected.import);
  m_textHint = detected.textColumns;
  // Detected derived columns are taken only when none are set, so derived columns already given
  // are never replaced.
  if (m_derived.empty() && !detected.derived.empty()) SetDerived(detected.derived);
  return true;
}

void CChildFrameData::SetLoadListener(CLoadListener* listener) {
  m_listener = listener;
  // The relay of a load already running is retargeted too, so its later notices go to the new
  // listener.
  if (m_relay) m_relay->Retarget(listener);
}

bool CChildFrameData::StartLoad() {
  StopLoad();
  LoadSettings settings;
  settings.file = m_file;
  settings.separator = m_separator;
  settings.dataTimeFormat = m_dataTimeFormat;
  settings.datePattern = m_datePattern;
  settings.import = m_import;
  // Without a known amount of available memory, or without an estimate, the file is loaded whole.
  if (const std::optional<std::uint64_t> available = AvailableMemory()) {
    const std::optional<LoadMemoryEstimate> estimate = EstimateLoadMemory(settings, *available);
    if (estimate && !estimate->Fits()) {
      switch (ChooseForMemory(*estimate)) {
        case MemoryChoice::kLoadAll:
          break;
        case MemoryChoice::kLoadPart:
          // Kept at least 1, so that a fitting size of 0 still gives a limit of one byte rather
          // than 0.
          settings.byteLimit = std::max<std::uint64_t>(1, estimate->fittingBytes);
          break;
        case MemoryChoice::kCancel:
          // Returns before any thread or relay exists: the columns held stay as they were.
          return false;
      }
    }
  }
  // The lambda holds its own reference to the relay, so the relay outlives the document when a
  // let-go thread outlives it.
  auto relay = std::make_shared<CLoadRelay>(m_listener);
  const bool started =
      m_worker.StartThread([settings = std::move(settings), relay](const CStopRequest& stop) {
        return LoadThreadProc(stop, settings, *relay);
      });
  // The relay is kept only for a started thread; StopLoad disconnects only that one.
  if (started) m_relay = std::move(relay);
  return started;
}

int CChildFrameData::StopLoad() {
  const int code = m_worker.StopThread(kStopGraceMs);
  // Moving m_relay out empties it, so a second StopLoad finds no relay and sends no second end
  // notice.
  if (const std::shared_ptr<CLoadRelay> relay = std::move(m_relay)) {
    // Disconnect reports that the load had not yet passed on its OnLoadProgress(0), so the
    // listener still hears the load end.
    if (relay->Disconnect() && m_listener) m_listener->OnLoadProgress(0);
  }
  return code;
}

void CChildFrameData::AcceptLoad(LoadResult&& result) {
  m_columns = std::make_shared<ColumnSet>(std::move(result.columns));
  m_names = std::move(result.names);
  m_dateColumns = std::move(result.dateColumns);
  m_ranges = std::move(result.ranges);
  // With a header line, the load's ranges start at row 1.
  m_rangesFrom = result.hasHeader ? 1 : 0;
  m_loadCut = result.cut;
  m_units = std::move(result.units);  // the names already carry them: "Force [N]"
  m_textColumns.clear();
  // The detected text hint applies only when it has exactly one flag per loaded column.
  if (m_textHint.size() == m_columns->size()) m_textColumns = m_textHint;
  // The new set holds only file columns, so counting no derived columns shown makes ComputeDerived
  // compute them all afresh.
  m_derivedShown = 0;
  m_derivedFaults.clear();
  ComputeDerived(*m_columns, 0);
}

void CChildFrameData::SetColumnHints(std::vector<std::u16string> units,
                                     std::vector<bool> textColumns) {
  m_units = std::move(units);
  m_textColumns = std::move(textColumns);
}

std::u16string CChildFrameData::ColumnUnit(std::size_t i) const {
  CheckColumnIndex(i, m_columns->size());
  return i < m_units.size() ? m_units[i] : std::u16string();
}

bool CChildFrameData::IsTextColumn(std::size_t i) const {
  CheckColumnIndex(i, m_columns->size());
  return i < m_textColumns.size() && m_textColumns[i];
}

const ColumnRange* CChildFrameData::LoadedRange(std::size_t i, std::size_t from) const {
  // A range exists only for the start row the load measured from, and only for a loaded column;
  // derived or added columns give nullptr.
  if (from != m_rangesFrom || i >= m_ranges.size() || i >= m_columns->size()) return nullptr;
  return &m_ranges[i];
}

void CChildFrameData::AddColumn(XyColumn column) {
  // Copy, append, then swap, so any set already handed out is left untouched.
  auto columns = std::make_shared<ColumnSet>(*m_columns);
  columns->push_back(std::move(column));
  m_columns = std::move(columns);
}

const std::string& CChildFrameData::DerivedFault(std::size_t i) const {
  CheckColumnIndex(i, m_derivedFaults.size());
  return m_derivedFaults[i];
}

void CChildFrameData::ComputeDerived(ColumnSet& columns, std::size_t from) {
  // Example: 5 file columns, 3 derived shown and from = 1 give keep = 6. The set is cut to 6
  // columns, 1 derived column stays shown, and derived columns 1 and 2 are computed again. A from
  // beyond those shown is capped at their count.
  const std::size_t fileColumns = columns.size() - m_derivedShown;
  const std::size_t keep = fileColumns + std::min(from, m_derivedShown);
  columns.resize(keep);
  m_names.resize(std::min(m_names.size(), keep));
  m_dateColumns.resize(std::min(m_dateColumns.size(), keep));
  m_derivedShown = keep - fileColumns;
  // Date parts are rebuilt from scratch, first for the derived date-time columns that are kept.
  m_dateParts.assign(keep, false);
  for (std::size_t d = 0; d < m_derivedShown; ++d) {
    if (IsDateTimeExpression(m_derived[d].expression)) MarkDateParts(m_derived[d].expression);
  }
  m_derivedFaults.resize(m_derivedShown);
  // Without a header every row is data; with one, row 0 is its row.
  const std::size_t firstRow = m_rangesFrom;
  // Names and date flags are padded to the column count, so an expression can look up every column
  // by index, unnamed ones included.
  m_names.resize(columns.size());
  m_dateColumns.resize(columns.size(), false);
  for (std::size_t d = m_derivedShown; d < m_derived.size(); ++d) {
    std::string fault;
    XyColumn values;
    try {
      // Each derived column is evaluated over all columns before it, including derived ones pushed
      // earlier in this loop.
      values = EvaluateDerived(m_derived[d].expression, columns, m_names, m_dateColumns, firstRow);
    } catch (const CExpressionError& e) {
      fault = e.what();
      // A failed expression still yields a column, of gaps as long as the first column. With a
      // header, its row 0 (the header's row) is 0.
      const std::size_t rows = columns.empty() ? 0 : columns.front().size();
      values.assign(rows, std::numeric_limits<double>::quiet_NaN());
      if (firstRow > 0 && rows > 0) values[0] = 0.0;
    }
    columns.push_back(std::move(values));
    // Only a date-time expression that was computed marks the columns it reads as date parts.
    const bool dateTime = fault.empty() && IsDateTimeExpression(m_derived[d].expression);
    if (dateTime) MarkDateParts(m_derived[d].expression);
    m_names.push_back(m_derived[d].name);
    m_dateColumns.push_back(dateTime);
    m_derivedFaults.push_back(std::move(fault));
    ++m_derivedShown;
  }
}

void CChildFrameData::MarkDateParts(const std::u16string& expression) {
  // An expression that no longer parses marks nothing; m_dateParts grows when it names a column
  // beyond its end.
  try {
    const CDerivedExpression parsed(expression, m_names, m_dateColumns);
    for (const std::size_t c : parsed.UsedColumns()) {
      if (c >= m_dateParts.size()) m_dateParts.resize(c + 1, false);
      m_dateParts[c] = true;
    }
  } catch (const CExpressionError&) {
  }
}

void CChildFrameData::SetDerived(std::vector<DerivedColumn> derived) {
  auto columns = std::make_shared<ColumnSet>(*m_columns);
  m_derived = std::move(derived);
  ComputeDerived(*columns, 0);
  m_columns = std::move(columns);
}

void CChildFrameData::PutDerived(std::size_t at, DerivedColumn column) {
  // at may equal the count of derived columns, which appends.
  CheckColumnIndex(at, m_derived.size() + 1);
  if (column.name.empty()) throw CInvalidArgument("a derived column needs a name");
  // The column's own future index is skipped, so replacing a derived column may keep its name.
  const std::size_t self = FileColumnCount() + at;
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    if (i != self && m_names[i] == column.name)
      throw CInvalidArgument("a column named \"" + ToUtf8(column.name) + "\" exists");
  }
  // Checked over the columns before it, as it will be computed.
  const std::size_t before = FileColumnCount() + std::min(at, m_derivedShown);
  std::vector<std::u16string> names(m_names.begin(), m_names.begin() + std::ptrdiff_t(before));
  std::vector<bool> dates(before, false);
  for (std::size_t i = 0; i < before && i < m_dateColumns.size(); ++i) dates[i] = m_dateColumns[i];
  // The constructor throws CExpressionError before m_derived or the columns change.
  const CDerivedExpression check(column.expression, names, dates);
  (void)check;
  auto columns = std::make_shared<ColumnSet>(*m_columns);
  if (at == m_derived.size()) {
    m_derived.push_back(std::move(column));
  } else {
    m_derived[at] = std::move(column);
  }
  ComputeDerived(*columns, at);
  m_columns = std::move(columns);
}

void CChildFrameData::RemoveDerived(std::size_t at) {
  CheckColumnIndex(at, m_derived.size());
  auto columns = std::make_shared<ColumnSet>(*m_columns);
  // Later derived columns move up one place and are computed again from `at` on.
  m_derived.erase(m_derived.begin() + std::ptrdiff_t(at));
  ComputeDerived(*columns, at);
  m_columns = std::move(columns);
}

bool CChildFrameData::AppendRows(AppendedRows&& appended) {
  LoadResult& rows = appended.rows;
  const std::size_t held = m_columns->empty() ? 0 : m_columns->front().size();
  // Rows from row 0 are a fresh table, taken as a completed load.
  if (appended.firstRow == 0) {
    AcceptLoad(std::move(rows));
    return true;
  }
  const std::size_t files = FileColumnCount();
  // The rows must start right after the rows held and bring exactly one column per file column.
  if (appended.firstRow != held || rows.columns.size() != files) return false;
  if (m_derivedShown > 0) {
    // Derived columns are computed again over every row, in a new set.
    auto columns =
        std::make_shared<ColumnSet>(m_columns->begin(), m_columns->begin() + std::ptrdiff_t(files));
    for (std::size_t i = 0; i < files; ++i) {
      (*columns)[i].insert((*columns)[i].end(), rows.columns[i].begin(), rows.columns[i].end());
      if (i < m_ranges.size() && i < rows.ranges.size()) m_ranges[i].Add(rows.ranges[i]);
    }
    // The file's names replace all names; ComputeDerived then appends the derived names behind
    // them.
    m_names = std::move(rows.names);
    m_dateColumns = std::move(rows.dateColumns);
    if (!rows.units.empty()) m_units = std::move(rows.units);
    m_derivedShown = 0;
    ComputeDerived(*columns, 0);
    m_columns = std::move(columns);
    return true;
  }
  const std::size_t added = rows.columns.empty() ? 0 : rows.columns.front().size();
  const std::size_t needed = held + added;
  // Growing in place is allowed only when every column already has the capacity for the appended
  // rows.
  const bool room = std::all_of(m_columns->begin(), m_columns->end(),
                                [needed](const XyColumn& c) { return c.capacity() >= needed; });
  if (!room) {
    auto grown = std::make_shared<ColumnSet>(m_columns->size());
    for (std::size_t i = 0; i < grown->size(); ++i) {
      (*grown)[i].reserve(std::max(needed, 2 * held));
      (*grown)[i].assign((*m_columns)[i].begin(), (*m_columns)[i].end());
    }
    m_columns = std::move(grown);
  }
  // The table's first rows may come before what names it in full: the unit rows, the first
  // data line that shows which columns hold dates.
  m_names = std::move(rows.names);
  m_dateColumns = std::move(rows.dateColumns);
  if (!rows.units.empty()) m_units = std::move(rows.units);
  // Each column has the capacity, so insert writes only past the rows held and never moves them.
  for (std::size_t i = 0; i < m_columns->size(); ++i) {
    (*m_columns)[i].insert((*m_columns)[i].end(), rows.columns[i].begin(), rows.columns[i].end());
    if (i < m_ranges.size() && i < rows.ranges.size()) m_ranges[i].Add(rows.ranges[i]);
  }
  return true;
}

}  // namespace vexaplot
