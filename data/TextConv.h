#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexaplot {

// The low byte of every UTF-16 unit (text outside ISO 8859-1 loses its high byte). The
// returned std::string's c_str() supplies the terminating zero.
std::string NarrowLowBytes(std::u16string_view text);

// One UTF-16 unit per byte, zero-extended: the bytes read as ISO 8859-1.
std::u16string WidenBytes(std::string_view bytes);

// The encodings of 8-bit text of unknown origin (CSV header names).
enum class CodePage : std::uint8_t {
  kUtf8,
  kWindows1252,  // Western: ISO 8859-1 with the printable characters of 0x80 to 0x9F
  kWindows1250,  // Central European: Czech, Polish, Slovak, Hungarian, ...
  kWindows1251,  // Cyrillic
};

// "UTF-8", "Windows-1252", "Windows-1250" or "Windows-1251".
const char* CodePageName(CodePage page);

// The encoding text is most likely written in: UTF-8 when its bytes are valid UTF-8, else the
// Windows code page whose reading of them forms the most plausible words (letters of one
// script, few symbols and no control characters; accented letters where words of the page's
// languages have them), 1252 on a tie. Decided once for all the text given: the names of a
// header line are read with one page.
CodePage GuessCodePage(std::string_view bytes);

// The text of fields (the names of a header line, the units under them) as GuessCodePage
// takes it: the fields joined by spaces.
std::string JoinFields(const std::vector<std::string_view>& fields);

// Decodes bytes as UTF-8 when they are valid UTF-8, else by page (kUtf8 reads as 1252). ASCII
// is unchanged either way.
std::u16string DecodeBytes(std::string_view bytes, CodePage page);

// Decodes 8-bit text of unknown origin by the code page GuessCodePage finds in it alone.
std::u16string DecodeLocalBytes(std::string_view bytes);

// UTF-8 <-> UTF-16 for file names and messages. Invalid sequences become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

// How a text is written in UTF-16, when it is.
enum class Utf16Form {
  kNone,
  kLittleMarked,  // starts with FF FE
  kBigMarked,     // starts with FE FF
  kLittle,        // no mark; the zero high bytes of ASCII text stand at odd offsets
  kBig,           // no mark; they stand at even offsets
};

// The UTF-16 form of bytes by their mark, else by their first 4 KB: text without a mark is
// taken for UTF-16 when no unit there is zero and at least half of them are ASCII characters
// (printable, tab, CR or LF) with a zero high byte on the same side. kNone otherwise.
Utf16Form Utf16FormOf(std::string_view bytes);
inline bool IsUtf16(Utf16Form form) { return form != Utf16Form::kNone; }
// "UTF-16LE" or "UTF-16BE", with " without BOM" when unmarked; "" for kNone.
std::string Utf16Name(Utf16Form form);

// The UTF-8 form of UTF-16 text (as Utf16FormOf tells it), a mark left out; nothing for any
// other bytes. Unpaired surrogates become U+FFFD; an odd last byte is dropped.
std::optional<std::string> TranscodeUtf16(std::string_view bytes);
// The UTF-8 form of bytes known to be UTF-16 of the given form (a part cut from such a file at
// an even offset: kLittleMarked and kBigMarked read as kLittle and kBig, no mark skipped).
std::string TranscodeUtf16(std::string_view bytes, Utf16Form form);

}  // namespace vexaplot
