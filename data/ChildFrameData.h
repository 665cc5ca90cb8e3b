#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CsvLoader.h"
#include "DerivedExpression.h"
#include "LoadMemory.h"
#include "WorkerThread.h"
#include "XyElem.h"

namespace vexaplot {

class CLoadRelay;

// The data side of a document: where its CSV file is and how it is read, the columns read from
// it and their names, and the load worker. The window side derives from it.
class CChildFrameData {
 public:
  static constexpr int kStopGraceMs = 200;  // how long closing a document waits for its load

  CChildFrameData();
  virtual ~CChildFrameData();  // stops a running load before anything is freed
  CChildFrameData(const CChildFrameData&) = delete;
  CChildFrameData& operator=(const CChildFrameData&) = delete;

  const std::u16string& File() const { return m_file; }
  std::int32_t Separator() const { return m_separator; }
  const std::u16string& DataTimeFormat() const { return m_dataTimeFormat; }
  const std::u16string& DatePattern() const { return m_datePattern; }
  // How the file's lines and fields are read besides the separator and the date-time format.
  const ImportSettings& Import() const { return m_import; }

  // True while the load worker's thread exists and has not ended.
  bool IsLoading() const;
  bool HasLoadThread() const { return m_worker.HasThread(); }
  // The stop request of the running load; nullptr when no load thread is held.
  std::shared_ptr<const CStopRequest> LoadStopRequest() const {
    return m_worker.CurrentStopRequest();
  }

  // Columns as of the last completed load (the previous contents while a load runs).
  std::size_t ColumnCount() const { return m_columns->size(); }
  // Throw CInvalidArgument for an index outside the columns.
  const XyColumn& Column(std::size_t i) const;
  const std::u16string& ColumnName(std::size_t i) const;
  bool IsDateColumn(std::size_t i) const;
  // Whether column i is a part of a date-time that a derived column makes of several columns
  // (the date, the time of day, the year...): shown by that column, not plotted on its own.
  bool IsDatePart(std::size_t i) const { return i < m_dateParts.size() && m_dateParts[i]; }
  // The unit of column i ("N", "degF"), empty when the file names none; and whether the column
  // holds text rather than numbers. Both are known only when SetColumnHints gave them.
  std::u16string ColumnUnit(std::size_t i) const;
  bool IsTextColumn(std::size_t i) const;
  const ColumnSet& Columns() const { return *m_columns; }
  // The columns with shared ownership, for plots that draw straight from them. The document
  // never frees a set it has handed out: a load, or AddColumn, makes a new set, and the old one
  // lives on while a plot still holds it. Rows once written never change or move; only rows
  // appended while the file is followed (AppendRows) are added behind them, on the interface
  // thread.
  const std::shared_ptr<ColumnSet>& SharedColumns() const { return m_columns; }
  // Appends a column (without a name), in a new set of columns.
  void AddColumn(XyColumn column);
  const std::vector<std::u16string>& ColumnNames() const { return m_names; }
  // The smallest and largest value of column i from row `from` on, as the last load found them
  // while it wrote the rows (see ColumnRange); nullptr when it did not find them from that row
  // (the load's data start at another row) or the column was added since.
  const ColumnRange* LoadedRange(std::size_t i, std::size_t from) const;

  void SetFile(std::u16string file) { m_file = std::move(file); }
  void SetSeparator(std::int32_t separator) { m_separator = separator; }
  // Takes effect at the next load. Throws CInvalidArgument, keeping what it had, for a number
  // of lines to skip outside 0 to kMaxSkipLines.
  void SetImport(const ImportSettings& settings);
  // Also re-derives the date pattern. Throws CInvalidArgument, keeping the format it had, for
  // a format that no date needs (DataTimeFormatFault).
  void SetDataTimeFormat(std::u16string format);
  // Takes the settings under which File reads as a person reads it (separator, date-time
  // format when a column needs one, import settings), detected from a sample of the file.
  // Returns false, changing nothing, when the file cannot be read.
  bool DetectSettings();
  // Where the load notices go, also those of a running load; the listener must stay valid
  // until it is replaced or the load is stopped.
  void SetLoadListener(CLoadListener* listener);

  // How a load that is expected to need more memory than the system has available goes on.
  enum class MemoryChoice { kLoadAll, kLoadPart, kCancel };

  // Starts a load of File on the load worker with copies of the settings (a held thread is
  // stopped or released first). A file expected to need more memory than is available is
  // loaded as ChooseForMemory says: whole, its first part, or not at all (the data held stay).
  // Returns true if the thread was started.
  bool StartLoad();
  // Whether the last completed load read only the first part of the file, for memory.
  bool LoadWasCut() const { return m_loadCut; }
  // Asks a running load to stop and waits for it at most kStopGraceMs; a load that has not
  // ended by then is let go: it ends on its own and nothing of it reaches the listener any
  // more. Every load ends with OnLoadProgress(0) to the listener, from the load or from here.
  // Returns the worker's StopThread code.
  int StopLoad();
  // Takes the columns of a completed load (interface thread, on the data-loaded notice); the
  // column hints of an earlier load are dropped.
  void AcceptLoad(LoadResult&& result);
  // Takes rows read while the file is followed: from row 0 as AcceptLoad does; after the rows
  // held, appended to the columns. The columns grow in place while they have room (a plot
  // holding the set keeps its rows: only rows after them are written); a set without room is
  // replaced by a new one with twice the room, so that every row is copied a bounded number of
  // times. Returns false, changing nothing, for rows that do not continue the columns held.
  bool AppendRows(AppendedRows&& rows);
  // Whether the window side follows the file as it grows; a workspace file keeps it.
  bool Follows() const { return m_follows; }
  virtual void SetFollows(bool on) { m_follows = on; }
  // Per column, by index: its unit (empty for none) and whether it holds text. Shorter lists
  // leave the other columns without unit and numeric.
  void SetColumnHints(std::vector<std::u16string> units, std::vector<bool> textColumns);
  // The columns that detection found to hold words, for the next loads: taken when a load gives
  // as many columns, ignored otherwise.
  void SetTextColumnHint(std::vector<bool> textColumns) { m_textHint = std::move(textColumns); }

  // Derived columns: computed from the others after every load, in order (each may name the
  // columns before it), and kept after the file's columns as columns of the document with
  // their names. One that cannot be computed any more (the file lost a column it names) is a
  // column of gaps with its fault told by DerivedFault.
  const std::vector<DerivedColumn>& Derived() const { return m_derived; }
  // How many of the columns come from the file; those after them are derived. Before the first
  // load, every column added is counted as the file's.
  std::size_t FileColumnCount() const { return m_columns->size() - m_derivedShown; }
  // Why derived column i (0 = the first derived) could not be computed; empty when it was.
  const std::string& DerivedFault(std::size_t i) const;
  // Takes the derived columns as they are (from a workspace): computed at the next load, or
  // at once when columns are held. Names are not checked.
  void SetDerived(std::vector<DerivedColumn> derived);
  // Appends (at = Derived().size()) or replaces derived column `at` and computes it with those
  // after it, in a new set of columns. Throws CInvalidArgument, changing nothing, for an empty
  // name or one that another column bears, and CExpressionError for an expression that fails
  // over the columns before it.
  void PutDerived(std::size_t at, DerivedColumn column);
  // Removes derived column `at`; those after it move up and are computed again, in a new set.
  // Throws CInvalidArgument for an index outside the derived columns.
  void RemoveDerived(std::size_t at);

 protected:
  // Asked by StartLoad before a load whose estimate exceeds the memory available. Loads the
  // whole file unless a window side asks its user.
  virtual MemoryChoice ChooseForMemory(const LoadMemoryEstimate&) { return MemoryChoice::kLoadAll; }

 private:
  std::u16string m_file;
  CWorkerThread m_worker;
  std::shared_ptr<ColumnSet> m_columns;
  std::vector<std::u16string> m_names;
  std::vector<bool> m_dateColumns;
  std::vector<std::u16string> m_units;
  std::vector<bool> m_textColumns;
  std::vector<bool> m_textHint;
  std::vector<ColumnRange> m_ranges;  // of the loaded columns' data rows
  std::size_t m_rangesFrom = 0;       // the first data row (after the header line)
  bool m_loadCut = false;
  bool m_follows = false;
  std::int32_t m_separator = 44;
  std::u16string m_dataTimeFormat;
  std::u16string m_datePattern;
  ImportSettings m_import;
  CLoadListener* m_listener = nullptr;
  std::shared_ptr<CLoadRelay> m_relay;  // of the load started last, until it is stopped
  std::vector<DerivedColumn> m_derived;
  std::vector<bool> m_dateParts;             // per column: read by a derived date-time
  std::vector<std::string> m_derivedFaults;  // per derived column shown
  std::size_t m_derivedShown = 0;            // derived columns at the end of m_columns

  // Drops the derived columns shown from `from` on and computes them again from the set of
  // columns given, which nothing else holds yet.
  void ComputeDerived(ColumnSet& columns, std::size_t from);
  // Marks the columns that a date-time expression reads as date parts.
  void MarkDateParts(const std::u16string& expression);
};

}  // namespace vexaplot
