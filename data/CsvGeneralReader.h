#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CsvLoader.h"

namespace vexaplot {

// Cuts content into lines and fields by every rule of a document's import settings: line ends
// (LF, or CR, LF and CR LF), quoted fields and skipped lines. The plain rules stay: a line's
// text ends at a zero byte and, with LF line ends, at its first CR (outside quotes); a last
// line without a line end counts when its text is not empty. Fields are views of the content,
// except those written between quotes: copies with the quotes taken off and "" made one ".
class CLineReader {
 public:
  CLineReader(std::string_view content, char separator, const ImportSettings& settings);
  // A reader of a later part of the content, which starts at a line start (no byte-order mark
  // is looked for).
  static CLineReader Continued(std::string_view part, char separator,
                               const ImportSettings& settings);

  // Whether a line is left.
  bool HasLine() const;
  // Passes over one line without reading fields or quotes.
  void SkipLine();
  // Reads the next line's fields; the views stay valid until the next call. Of a line with more
  // fields than the limit (SetFieldLimit) the first `limit` are kept, and the rest passed over.
  const std::vector<std::string_view>& ReadLine();
  void SetFieldLimit(std::size_t limit) { m_fieldLimit = limit > 0 ? limit : 1; }
  std::size_t Offset() const { return static_cast<std::size_t>(m_p - m_begin); }
  // The first byte of the text of the line read last (of its first field's text when that is
  // written between quotes), or 0 when the text is empty.
  char FirstByte() const { return m_firstByte; }
  // The line, counted from 1 in the content, on which the first quote that is never closed
  // opens, or 0. Such a field holds the rest of its line's text (its doubled quotes as written)
  // and the next line is read as usual.
  std::uint64_t UnclosedQuoteLine() const { return m_unclosedQuoteLine; }

 private:
  void EndLineText();
  void ReadQuoted(std::string& field);
  void TakeRestOfLine(const char* opening, std::string& field);

  const char* m_begin;
  const char* m_p;
  const char* m_end;
  char m_separator;
  bool m_quotes;
  bool m_crEnds;
  struct Piece {
    std::string_view view;
    std::size_t text;  // index into m_texts, or npos for a view of the content
  };
  std::vector<Piece> m_pieces;
  std::vector<std::string> m_texts;  // quoted fields
  std::string m_passedOver;          // a quoted field beyond the limit
  std::size_t m_fieldLimit = static_cast<std::size_t>(-1);
  std::uint64_t m_unclosedQuoteLine = 0;
  char m_firstByte = 0;
  std::vector<std::string_view> m_fields;
};

// An append parser (MakeAppendParser) through the general reader.
std::unique_ptr<CCsvAppendParser> MakeGeneralAppendParser(const ParseOptions& options);

// ParseCsv through the general reader: one thread, every import setting.
bool ParseCsvGeneral(std::string_view content, const ParseOptions& options, LoadResult& result,
                     const std::atomic<bool>* stop,
                     const std::function<void(std::uint64_t)>& progress);

}  // namespace vexaplot
