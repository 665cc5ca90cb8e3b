/*
 * Converts text between UTF-8, UTF-16 and three Windows code pages, and guesses which encoding
 * unlabelled bytes use. For 8-bit text, GuessCodePage accepts strict UTF-8 first, otherwise
 * decodes the bytes with each code page's table and keeps the reading that Plausibility scores
 * highest; DecodeBytes then reads them with that page. Each code page table is built once from the
 * C library's iconv converter. Utf16FormOf recognises UTF-16 by a byte-order mark or by the
 * pattern of zero bytes that ASCII leaves, and TranscodeUtf16 turns such bytes into UTF-8 through
 * ToUtf8.
 */
#include "TextConv.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace vexaplot {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at p; returns the code point and advances p, or -1 (p unchanged)
// for an invalid, overlong or truncated sequence.
std::int32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
  const unsigned char lead = *p;
  int length = 0;
  std::int32_t cp = 0;
  if (lead < 0x80) {
    ++p;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return -1;
  }
  // Too few bytes left for the sequence the lead announces makes it truncated.
  if (end - p < length) return -1;
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Indexed by sequence length, these minimums reject overlong forms: C0 80 decodes to 0, below
  // 0x80, and is refused.
  static constexpr std::int32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // Surrogate code points and anything beyond U+10FFFF are refused, which also catches leads F5 to
  // F7.
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  p += length;
  return cp;
}

void AppendCodePoint(std::u16string& out, std::int32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    // U+1F600 becomes 0xF600 after the subtraction, giving D800 + 0x3D = D83D and DC00 + 0x200 =
    // DE00.
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Decodes bytes as UTF-8 into out; false at the first invalid sequence when strict.
bool DecodeUtf8Text(std::string_view bytes, std::u16string& out, bool strict) {
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  out.reserve(bytes.size());
  while (p < end) {
    const std::int32_t cp = DecodeUtf8(p, end);
    if (cp < 0) {
      if (strict) return false;
      // Lenient mode emits one U+FFFD per rejected byte and resynchronises on the next byte.
      out.push_back(kReplacement);
      ++p;
      continue;
    }
    AppendCodePoint(out, cp);
  }
  return true;
}

}  // namespace

std::string NarrowLowBytes(std::u16string_view text) {
  std::string out(text.size(), '\0');
  // U+20AC keeps only its low byte, 0xAC.
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  return out;
}

std::u16string WidenBytes(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return out;
}

// The characters of the bytes 0x80 to 0xFF of a Windows code page, as the C library's converter
// gives them; a byte it does not convert keeps its ISO 8859-1 meaning.
std::array<char16_t, 128> CodePageTable(const char* name) {
  std::array<char16_t, 128> table{};
  // Start from the identity mapping so any failure leaves ISO 8859-1 meanings in place.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char16_t>(0x80 + i);
  const iconv_t converter = iconv_open("UTF-16LE", name);
  // With no converter for that page, the whole table stays ISO 8859-1.
  if (converter == reinterpret_cast<iconv_t>(-1)) return table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    char in = static_cast<char>(0x80 + i);
    unsigned char out[4] = {};
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    // Resets the converter's shift state so every byte is converted on its own.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Only a conversion that wrote exactly one 16-bit unit is kept; a byte the page leaves
    // undefined keeps its 0x80 to 0x9F value, a C1 control that Plausibility penalises.
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) !=
            static_cast<std::size_t>(-1) &&
        outLeft == 2)
      table[i] = static_cast<char16_t>(out[0] | (out[1] << 8));
  }
  iconv_close(converter);
  return table;
}

namespace {

const std::array<char16_t, 128>& TableOf(CodePage page) {
  // All three tables are built together on first use, each only once; any page other than 1250 and
  // 1251, kUtf8 included, uses the 1252 table.
  static const std::array<char16_t, 128> western = CodePageTable("CP1252");
  static const std::array<char16_t, 128> central = CodePageTable("CP1250");
  static const std::array<char16_t, 128> cyrillic = CodePageTable("CP1251");
  switch (page) {
    case CodePage::kWindows1250:
      return central;
    case CodePage::kWindows1251:
      return cyrillic;
    default:
      return western;
  }
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// Latin-1 Supplement through Latin Extended-B, leaving out the multiplication and division signs.
bool IsLatinLetter(char16_t c) { return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7); }
bool IsCyrillicLetter(char16_t c) { return c >= 0x400 && c <= 0x4FF; }
// Symbols that names of measured quantities and their units use: degree, plus-minus, micro,
// middle dot, times, euro, per mille, dashes, typographic quotes.
bool IsUnitSymbol(char16_t c) {
  return c == 0xB0 || c == 0xB1 || c == 0xB5 || c == 0xB7 || c == 0xD7 || c == 0x20AC ||
         c == 0x2030 || c == 0x2013 || c == 0x2014 || (c >= 0x2018 && c <= 0x201E) || c == 0xA7 ||
         c == 0x2022 || c == 0x2026;
}
// Grave-accented vowels: French writes à and è inside words or alone, Italian writes à, è, ì, ò,
// ù at their ends; no word starts with one, and ì, ò, ù stand nowhere else.
bool IsGraveVowel(char16_t c) {
  switch (c) {
    case 0xC0:
    case 0xC8:
    case 0xCC:
    case 0xD2:
    case 0xD9:
    case 0xE0:
    case 0xE8:
    case 0xEC:
    case 0xF2:
    case 0xF9:
      return true;
    default:
      return false;
  }
}
bool IsFinalOnlyGrave(char16_t c) {
  return c == 0xCC || c == 0xD2 || c == 0xD9 || c == 0xEC || c == 0xF2 || c == 0xF9;
}
// Letters that only a vowel follows: Portuguese õ (ões, põe), French œ (cœur, œil).
bool IsBeforeVowelOnly(char16_t c) { return c == 0xD5 || c == 0xF5 || c == 0x152 || c == 0x153; }
bool IsAsciiConsonant(char16_t c) {
  if (!IsAsciiLetter(c)) return false;
  // Setting bit 0x20 lowercases an ASCII letter; y counts as a vowel here.
  const char16_t lower = c | 0x20;
  return lower != u'a' && lower != u'e' && lower != u'i' && lower != u'o' && lower != u'u' &&
         lower != u'y';
}

// How plausible the text is as words when its upper-half bytes read by page: letters inside
// words of one script score, a word whose letters are mostly accented (Latin) or that mixes
// scripts costs, so do symbols outside units and, most, control characters (bytes the page
// leaves undefined).
int Plausibility(std::string_view bytes, CodePage page) {
  const auto& table = TableOf(page);
  std::u16string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // ASCII bytes keep their value under every page, so only bytes from 0x80 up can change the
    // score.
    text.push_back(b < 0x80 ? static_cast<char16_t>(b) : table[b - 0x80]);
  }
  const auto isLetter = [](char16_t c) {
    return IsAsciiLetter(c) || IsLatinLetter(c) || IsCyrillicLetter(c);
  };
  int score = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (!isLetter(c)) {
      // Non-letters below 0x80, such as digits, spaces and punctuation, neither add nor cost.
      if (c >= 0x80) {
        if (c < 0xA0) {
          score -= 8;  // a C1 control: the page has no character there
        } else if ((c == 0xB2 || c == 0xB3) && i > 0 && isLetter(text[i - 1]) &&
                   !(i + 1 < text.size() && isLetter(text[i + 1]))) {
          score += 3;  // m² or m³
        } else if (!IsUnitSymbol(c)) {
          score -= 2;
        }
      }
      ++i;
      continue;
    }
    // From here on, a run of consecutive letters is scored as one word.
    std::size_t end = i;
    std::size_t ascii = 0, latin = 0, cyrillic = 0;
    while (end < text.size() && isLetter(text[end])) {
      const char16_t l = text[end];
      ascii += IsAsciiLetter(l) ? 1 : 0;
      latin += IsLatinLetter(l) ? 1 : 0;
      cyrillic += IsCyrillicLetter(l) ? 1 : 0;
      ++end;
    }
    const std::size_t letters = end - i;
    // Cyrillic letters mixed with ASCII or accented Latin letters cost 3 per Cyrillic or accented
    // letter; the plain ASCII letters of the word are not counted.
    if (cyrillic > 0 && ascii + latin > 0) {
      score -= 3 * static_cast<int>(cyrillic + latin);
    } else if (cyrillic > 0) {
      score += 2 * static_cast<int>(cyrillic);
    } else if (latin > 0) {
      // Short words are exempt; a 4-letter word with 3 accented letters has 2 * 3 > 4 and costs 6.
      if (letters >= 3 && 2 * latin > letters) {
        score -= 2 * static_cast<int>(latin);
      } else {
        for (std::size_t k = i; k < end; ++k) {
          const char16_t l = text[k];
          if (!IsLatinLetter(l)) continue;
          // A lone grave vowel forming a whole word is not misplaced; only a first letter of a
          // longer word is.
          const bool first = k == i && letters > 1;
          const bool inside = k + 1 < end;
          // Each accented letter gains 2 in place or loses 2 when misplaced; words of plain ASCII
          // letters score 0.
          const bool misplaced = (IsGraveVowel(l) && first) || (IsFinalOnlyGrave(l) && inside) ||
                                 (IsBeforeVowelOnly(l) && inside && IsAsciiConsonant(text[k + 1]));
          score += misplaced ? -2 : 2;
        }
      }
    }
    i = end;
  }
  return score;
}

}  // namespace

const char* CodePageName(CodePage page) {
  switch (page) {
    case CodePage::kUtf8:
      return "UTF-8";
    case CodePage::kWindows1250:
      return "Windows-1250";
    case CodePage::kWindows1251:
      return "Windows-1251";
    default:
      return "Windows-1252";
  }
}

CodePage GuessCodePage(std::string_view bytes) {
  std::u16string decoded;
  // Pure ASCII is valid UTF-8, so it always comes back as kUtf8.
  if (DecodeUtf8Text(bytes, decoded, true)) return CodePage::kUtf8;
  CodePage best = CodePage::kWindows1252;
  int bestScore = Plausibility(bytes, best);
  for (const CodePage page : {CodePage::kWindows1250, CodePage::kWindows1251}) {
    const int score = Plausibility(bytes, page);
    // Only a strictly higher score replaces the leader, so 1252 wins ties and 1250 beats 1251 on a
    // tie between them.
    if (score > bestScore) {
      best = page;
      bestScore = score;
    }
  }
  return best;
}

std::string JoinFields(const std::vector<std::string_view>& fields) {
  std::string text;
  for (const std::string_view field : fields) {
    // The separator goes in only once text is non-empty, so leading empty fields add no space:
    // {"", "a"} gives "a".
    if (!text.empty()) text += ' ';
    text += field;
  }
  return text;
}

std::u16string DecodeBytes(std::string_view bytes, CodePage page) {
  std::u16string out;
  // UTF-8 is tried whatever page says.
  if (DecodeUtf8Text(bytes, out, true)) return out;
  const auto& table = TableOf(page == CodePage::kUtf8 ? CodePage::kWindows1252 : page);
  // A failed strict decode may have appended part of the text, so out is emptied before reading by
  // page.
  out.clear();
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(b < 0x80 ? static_cast<char16_t>(b) : table[b - 0x80]);
  }
  return out;
}

std::u16string DecodeLocalBytes(std::string_view bytes) {
  return DecodeBytes(bytes, GuessCodePage(bytes));
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  DecodeUtf8Text(bytes, out, false);
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A high surrogate followed by a low one is combined: D83D DE00 gives 0x1F600, written as F0
    // 9F 98 80.
    std::uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner is written as U+FFFD, the bytes EF BF BD.
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

Utf16Form Utf16FormOf(std::string_view bytes) {
  if (bytes.size() < 2) return Utf16Form::kNone;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const auto b1 = static_cast<unsigned char>(bytes[1]);
  if (b0 == 0xFF && b1 == 0xFE) return Utf16Form::kLittleMarked;
  if (b0 == 0xFE && b1 == 0xFF) return Utf16Form::kBigMarked;
  // Only the first 4096 bytes are examined, and at least two whole units are needed, so 3 bytes
  // give kNone.
  const std::size_t units = std::min<std::size_t>(bytes.size(), 4096) / 2;
  if (units < 2) return Utf16Form::kNone;
  const auto isAscii = [](unsigned char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\r' || c == '\n';
  };
  std::size_t little = 0, big = 0;
  for (std::size_t i = 0; i < units; ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    // A unit of two zero bytes rules UTF-16 out at once.
    if (first == 0 && second == 0) return Utf16Form::kNone;
    little += second == 0 && isAscii(first) ? 1 : 0;
    big += first == 0 && isAscii(second) ? 1 : 0;
  }
  // Every counted unit must lean one way: "A\0B\0" counts 2 little and 0 big, 2 * 2 >= 2, so it is
  // kLittle; a single unit leaning the other way rules that order out.
  if (little * 2 >= units && big == 0) return Utf16Form::kLittle;
  if (big * 2 >= units && little == 0) return Utf16Form::kBig;
  return Utf16Form::kNone;
}

std::string Utf16Name(Utf16Form form) {
  switch (form) {
    case Utf16Form::kNone:
      return {};
    case Utf16Form::kLittleMarked:
      return "UTF-16LE";
    case Utf16Form::kBigMarked:
      return "UTF-16BE";
    case Utf16Form::kLittle:
      return "UTF-16LE without BOM";
    case Utf16Form::kBig:
      return "UTF-16BE without BOM";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

std::string TranscodeUtf16(std::string_view bytes, Utf16Form form) {
  const bool bigEndian = form == Utf16Form::kBig || form == Utf16Form::kBigMarked;
  // Integer division drops an odd last byte.
  const std::size_t units = bytes.size() / 2;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::u16string text(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) {
    // Big-endian bytes 00 41 give hi 0 and lo 0x41, the unit for 'A'.
    const unsigned hi = bigEndian ? p[2 * i] : p[2 * i + 1];
    const unsigned lo = bigEndian ? p[2 * i + 1] : p[2 * i];
    text[i] = static_cast<char16_t>((hi << 8) | lo);
  }
  return ToUtf8(text);
}

std::optional<std::string> TranscodeUtf16(std::string_view bytes) {
  const Utf16Form form = Utf16FormOf(bytes);
  if (!IsUtf16(form)) return std::nullopt;
  const bool marked = form == Utf16Form::kLittleMarked || form == Utf16Form::kBigMarked;
  // Marked forms skip their two mark bytes before decoding; unmarked forms decode from the first
  // byte.
  return TranscodeUtf16(bytes.substr(marked ? 2 : 0), form);
}

}  // namespace vexaplot
