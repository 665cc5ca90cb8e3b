#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CsvLoader.h"

namespace vexaplot {

// Follows a CSV file that grows: each Read takes the whole lines written since the one before,
// with the document's settings, and hands out only the rows they add. A last line without its
// line end waits until the end is written. A file that shrank, was replaced (another inode) or
// whose first line changed is read again from its start. Not thread-safe: one Read at a time.
class CCsvFollower {
 public:
  enum class Change {
    kNone,     // nothing new
    kRows,     // rows read: appended, or (firstRow 0) the whole table read again
    kMissing,  // the file is not there; the next Read looks again
    kFailed,   // the file cannot be read (message); the next Read tries again
    kWhole,    // UTF-16 text: read only by a whole load
  };
  struct Update {
    Change change = Change::kNone;
    AppendedRows rows;            // kRows
    bool restarted = false;       // kRows from row 0 after the file shrank or was replaced
    std::uint64_t fileBytes = 0;  // the file's size as read
    std::u16string message;       // kFailed: why, to follow "ERROR File <path>"
  };

  // The first bytes of the file, read by a whole load into rows rows (header included).
  struct LoadedPart {
    std::uint64_t bytes = 0;
    std::uint64_t rows = 0;
  };

  // Reads at most windowBytes at a time (a longer line widens the window).
  explicit CCsvFollower(LoadSettings settings);
  ~CCsvFollower();

  // Reads what the file gained since the last Read; the whole file at the first Read and
  // after a restart. Stops between windows when stop becomes true (the rows read so far are
  // handed out). Allocates; throws std::bad_alloc when memory runs out.
  Update Read(const std::atomic<bool>* stop = nullptr);
  // The next Read reads the file from its start.
  void Restart();
  // The next Read goes on after a whole load of the file's first bytes: it reads the first
  // lines again to learn the table (its names, units and date columns), then only what follows
  // the loaded bytes, numbering those rows on from the load's. When the loaded bytes do not end
  // with a line end, or the file is now shorter, it reads the file from its start instead.
  void ResumeAfter(const LoadedPart& loaded);
  // Bytes of the file read into rows (whole lines only).
  std::uint64_t Offset() const { return m_offset; }

 private:
  bool ReadHead(int fd, std::uint64_t size);
  bool HeadChanged(int fd) const;
  // Sets the fresh parser to go on after resume; false when it cannot (read from the start).
  bool StartAfter(int fd, std::uint64_t size, const LoadedPart& resume);

  LoadSettings m_settings;
  ParseOptions m_options;
  std::unique_ptr<CCsvAppendParser> m_parser;
  std::uint64_t m_offset = 0;
  // Rows of the file before the parser's first row (those of a load it resumed after).
  std::uint64_t m_rowShift = 0;
  std::optional<LoadedPart> m_resume;
  dev_t m_device = 0;
  ino_t m_inode = 0;
  std::string m_head;  // the file's first line with its line end (or its first 4 KiB)
};

// The end of the last whole line of [begin, end): after its LF, or with CR line ends after
// its CR (a CR at the very end waits: an LF may follow it). 0 when there is none.
std::size_t WholeLinesEnd(const char* begin, const char* end, bool crEnds);

}  // namespace vexaplot
