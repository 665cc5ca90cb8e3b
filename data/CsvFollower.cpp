/*
 * Follows a growing CSV file and hands out only the rows added since the previous Read. Each Read
 * opens the file again and compares device, inode, size and the saved first line with what it saw
 * before. If the file is new or was replaced, Read builds a fresh append parser, or resumes after
 * an earlier whole load through StartAfter. It then feeds the parser whole lines from m_offset in
 * windows, and shifts the row numbers taken from the parser by m_rowShift.
 */
#include "CsvFollower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>
#include <vector>

#include "DateTime.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

// Bytes of the first line kept in m_head to notice a rewritten file, and also the bytes tested for
// UTF-16.
constexpr std::size_t kHeadBytes = 4096;
// The first lines read again to go on after a load: enough for any preamble, header and unit
// rows and the first data lines that settle the columns.
constexpr std::uint64_t kResumeHeadBytes = std::uint64_t{1} << 20;

// Closes a file descriptor when it goes out of scope.
struct FileHandle {
  // Negative when open failed; then nothing is closed.
  int fd;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
};

// Repeats pread until wanted bytes arrive, retrying after EINTR. Returns fewer bytes at end of
// file and -1 on any other error.
std::int64_t ReadAt(int fd, char* p, std::size_t wanted, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::pread(fd, p + got, wanted - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(got);
}

}  // namespace

// Scans backward from end. For "a\nb" it returns 2. With CR ends, "a\rb" gives 2, but "a\r" gives
// 0, because the final CR may still get its LF.
std::size_t WholeLinesEnd(const char* begin, const char* end, bool crEnds) {
  for (const char* p = end; p > begin; --p) {
    const char c = p[-1];
    if (c == '\n') return static_cast<std::size_t>(p - begin);
    if (crEnds && c == '\r' && p != end) return static_cast<std::size_t>(p - begin);
  }
  return 0;
}

CCsvFollower::CCsvFollower(LoadSettings settings) : m_settings(std::move(settings)) {
  m_options.import = m_settings.import;
  // Only the low byte of the separator is passed to the parser.
  m_options.separator = static_cast<char>(m_settings.separator & 0xFF);
  m_options.dataTimeFormat = m_settings.dataTimeFormat;
  m_options.datePattern = m_settings.datePattern;
  m_options.utcOffset = LocalUtcOffset();
  m_options.threads = 1;
}

CCsvFollower::~CCsvFollower() = default;

void CCsvFollower::Restart() {
  m_parser.reset();
  m_resume.reset();
}

void CCsvFollower::ResumeAfter(const LoadedPart& loaded) {
  m_parser.reset();
  m_resume = loaded;
}

bool CCsvFollower::StartAfter(int fd, std::uint64_t size, const LoadedPart& resume) {
  // Zero loaded bytes leave nothing to go on after; more bytes than the file holds mean it shrank.
  if (resume.bytes == 0 || resume.bytes > size) return false;
  const bool crEnds = m_settings.import.lineEnd == LineEndMode::kCr;
  char last = 0;
  if (ReadAt(fd, &last, 1, resume.bytes - 1) != 1) return false;
  // The loaded bytes must end on a line end, or the next byte would fall mid-line.
  if (last != '\n' && !(crEnds && last == '\r')) return false;
  // The first lines teach the parser the table; their rows are those of the load.
  std::vector<char> head(static_cast<std::size_t>(std::min(resume.bytes, kResumeHeadBytes)));
  if (ReadAt(fd, head.data(), head.size(), 0) != static_cast<std::int64_t>(head.size())) return false;
  // A load shorter than the head is used whole; otherwise the head is cut at its last whole line.
  const std::size_t used = head.size() == resume.bytes
                               ? head.size()
                               : WholeLinesEnd(head.data(), head.data() + head.size(), crEnds);
  if (used == 0 || !m_parser->Feed(head.data(), head.data() + used, 0)) return false;
  const AppendedRows taken = m_parser->TakeRows();
  // Rows the parser counts for the head, header and unit rows included. For example, if the load
  // had 5000 rows and the head gave 1200, m_rowShift becomes 3800, and the parser's next row 1200
  // is reported as 5000.
  const std::uint64_t headRows =
      taken.firstRow + (taken.rows.columns.empty() ? 0 : taken.rows.columns.front().size());
  if (headRows > resume.rows) return false;
  m_rowShift = resume.rows - headRows;
  m_offset = resume.bytes;
  return true;
}

bool CCsvFollower::ReadHead(int fd, std::uint64_t size) {
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadBytes)), '\0');
  const std::int64_t n = ReadAt(fd, head.data(), head.size(), 0);
  if (n < 0) return false;
  head.resize(static_cast<std::size_t>(n));
  const std::size_t lf = head.find('\n');
  if (lf != std::string::npos) head.resize(lf + 1);
  m_head = std::move(head);
  return true;
}

bool CCsvFollower::HeadChanged(int fd) const {
  std::string now(m_head.size(), '\0');
  const std::int64_t n = ReadAt(fd, now.data(), now.size(), 0);
  return n != static_cast<std::int64_t>(m_head.size()) || now != m_head;
}

CCsvFollower::Update CCsvFollower::Read(const std::atomic<bool>* stop) {
  Update update;
  const std::string name = ToUtf8(m_settings.file);
  FileHandle file{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  struct stat info {};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
    // errno here comes from whichever of open or fstat failed.
    update.change = errno == ENOENT ? Change::kMissing : Change::kFailed;
    update.message = u" could not be opened: " + WidenBytes(std::strerror(errno));
    return update;
  }
  if (!S_ISREG(info.st_mode)) {
    update.change = Change::kFailed;
    update.message = u" is not a regular file";
    return update;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  update.fileBytes = size;
  // HeadChanged is only called once a parser exists, because of the short-circuit.
  const bool replaced = m_parser && (info.st_dev != m_device || info.st_ino != m_inode ||
                                     size < m_offset || HeadChanged(file.fd));
  if (!m_parser || replaced) {
    char start[kHeadBytes];
    const std::int64_t n = ReadAt(file.fd, start, sizeof start, 0);
    // UTF-16 text returns before any state is reset, so later Reads report kWhole again.
    if (n > 0 && IsUtf16(Utf16FormOf(std::string_view(start, static_cast<std::size_t>(n))))) {
      update.change = Change::kWhole;
      return update;
    }
    m_options.expectedBytes = size;
    m_parser = MakeAppendParser(m_options);
    m_offset = 0;
    m_rowShift = 0;
    m_head.clear();
    m_device = info.st_dev;
    m_inode = info.st_ino;
    update.restarted = replaced;
    // The resume request is used once, and only on a fresh start, not after a replacement. If
    // StartAfter fails it may already have fed the parser, so a new parser is built.
    if (const auto resume = std::exchange(m_resume, std::nullopt); resume && !replaced) {
      if (!StartAfter(file.fd, size, *resume)) {
        m_parser = MakeAppendParser(m_options);
        m_offset = 0;
        m_rowShift = 0;
      }
    }
  }
  // At offset 0, rows are handed out even when nothing was fed, so an empty file still yields its
  // empty table.
  const bool first = m_offset == 0;
  const bool crEnds = m_settings.import.lineEnd == LineEndMode::kCr;
  std::vector<char> window;
  std::size_t windowBytes = std::max<std::size_t>(m_settings.readWindowBytes, 1);
  bool fed = false;
  while (m_offset < size && !(stop && stop->load(std::memory_order_relaxed))) {
    window.resize(static_cast<std::size_t>(std::min<std::uint64_t>(windowBytes, size - m_offset)));
    const std::int64_t n = ReadAt(file.fd, window.data(), window.size(), m_offset);
    if (n < 0) {
      update.change = Change::kFailed;
      update.message = u" could not be read";
      return update;
    }
    const char* begin = window.data();
    const std::size_t used = WholeLinesEnd(begin, begin + n, crEnds);
    if (used == 0) {
      // A short window reached the end of the file, so the line is unfinished. A full window
      // without a line end doubles instead: a 64 KiB window over a 100 KiB line becomes 128 KiB.
      if (static_cast<std::size_t>(n) < windowBytes) break;  // a line still being written
      windowBytes *= 2;
      continue;
    }
    if (!m_parser->Feed(begin, begin + used, m_offset)) {
      update.change = Change::kFailed;
      update.message = u" has more than " + WidenBytes(std::to_string(kMaxColumns)) +
                       u" columns, the most a document takes";
      return update;
    }
    m_offset += used;
    fed = true;
  }
  // The head is saved once something was read, limited to the bytes read, so it holds only whole
  // lines.
  if (m_head.empty() && m_offset > 0) ReadHead(file.fd, m_offset);
  // No new lines after the first Read: kNone.
  if (!fed && !first) return update;
  update.change = Change::kRows;
  update.rows = m_parser->TakeRows();
  update.rows.firstRow += m_rowShift;
  for (ShortLine& line : update.rows.rows.shortLines) line.row += m_rowShift;
  return update;
}

}  // namespace vexaplot
