#include "XmlParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "TextConv.h"

namespace vexaplot {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(*text) != lower(*prefix)) return false;
  }
  return true;
}

// The first declaration of the document, as TinyXML looks for one while it parses.
const TiXmlDeclaration* FirstDeclaration(const TiXmlDocument& document) {
  for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
    if (const TiXmlDeclaration* declaration = node->ToDeclaration()) return declaration;
  }
  return nullptr;
}

// TinyXML's own rule for a declaration's encoding name.
bool NamesUtf8(const char* encoding) {
  return *encoding == 0 || StartsWithNoCase(encoding, "UTF-8") ||
         StartsWithNoCase(encoding, "UTF8");
}

// The file's text with its line ends made single line feeds, as TinyXML's own file loading
// does.
bool ReadText(const std::string& path, std::string& text) {
  std::FILE* file = OpenRegularFile(path);
  if (!file) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  // A UTF-16 file is read as its text: UTF-8, marked as such.
  if (std::optional<std::string> utf8 = TranscodeUtf16(text)) {
    text = std::string(kByteOrderMark) + *utf8;
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      text[out++] = '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      text[out++] = text[i];
    }
  }
  text.resize(out);
  return true;
}

_XMLELEM MakeRecord(const TiXmlElement& element) {
  _XMLELEM record{element.Value(), nullptr, {}, element.Row()};
  const TiXmlNode* child = element.FirstChild();
  if (child && child->ToText()) record.text = child->Value();
  for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    record.args.push_back({a->Name(), a->Value()});
  }
  return record;
}

bool HasElement(const TiXmlNode* node) {
  for (; node; node = node->NextSibling()) {
    if (node->ToElement()) return true;
  }
  return false;
}

// Where the text from position at ends: just past the first occurrence of end, or the end of
// the text. Counts the lines passed.
std::size_t SkipPast(std::string_view text, std::size_t at, std::string_view end, int& row) {
  const std::size_t found = text.find(end, at);
  const std::size_t stop = found == std::string_view::npos ? text.size() : found + end.size();
  for (std::size_t i = at; i < stop; ++i) row += text[i] == '\n';
  return stop;
}

// Blanks a document type declaration with an internal subset ("<!DOCTYPE Documents [ ... ]>"),
// which TinyXML cannot read, keeping its line ends so that later lines keep their numbers. Its
// declarations are of no use to a workspace, and entities declared there are not expanded.
void BlankDocumentType(std::string& text) {
  const std::size_t root = text.find("<!DOCTYPE");
  if (root == std::string::npos) return;
  const std::size_t close = text.find('>', root);
  const std::size_t open = text.find('[', root);
  if (open == std::string::npos || close == std::string::npos || open > close) return;
  // The subset ends at "]" followed by white space and ">".
  std::size_t end = open;
  for (;;) {
    end = text.find(']', end + 1);
    if (end == std::string::npos) return;
    const std::size_t after = text.find_first_not_of(" \t\n", end + 1);
    if (after != std::string::npos && text[after] == '>') {
      end = after;
      break;
    }
  }
  for (std::size_t i = root; i <= end; ++i) {
    if (text[i] != '\n') text[i] = ' ';
  }
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

CXmlParser::CXmlParser(Handler handler) : m_handler(std::move(handler)) {}

CXmlParser::~CXmlParser() = default;

bool CXmlParser::LoadFile(const std::string& path) {
  std::string text;
  if (!ReadText(path, text)) {
    m_document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr,
                        TIXML_ENCODING_UNKNOWN);
    Fail(m_document.ErrorId(), WidenBytes(m_document.ErrorDesc()));
    return false;
  }
  BlankDocumentType(text);
  int row = 0;
  if (NestingDepth(text, kMaxDepth, &row) > kMaxDepth) {
    Fail(kHandlerRefused, u"Generate Data Error: elements nested deeper than " +
                              FromUtf8(std::to_string(kMaxDepth)) + u" levels at line " +
                              FromUtf8(std::to_string(row)));
    return false;
  }
  m_document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
  if (!m_document.Error()) {
    const TiXmlDeclaration* declaration = FirstDeclaration(m_document);
    m_utf8 = text.starts_with(kByteOrderMark) || !declaration || NamesUtf8(declaration->Encoding());
    // Without a declaration TinyXML would take the bytes as they are: it is told the encoding.
    if (!declaration && !text.starts_with(kByteOrderMark)) {
      m_document.Clear();
      m_document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    }
  }
  if (m_document.Error()) {
    Fail(m_document.ErrorId(), WidenBytes(m_document.ErrorDesc()));
    return false;
  }
  return true;
}

void* CXmlParser::Parse(void* parent, const TiXmlNode* node) {
  void* result = nullptr;
  while (node) {
    const TiXmlElement* element = node->ToElement();
    if (!element) {
      node = node->NextSibling();
      continue;
    }
    if (m_handler) {
      result = m_handler(parent, MakeRecord(*element));
      if (!result) {
        Fail(kHandlerRefused, u"Generate Data Error");
        return nullptr;
      }
    }
    if (!Parse(result, node->FirstChild())) return nullptr;
    node = node->NextSibling();
    if (!parent) {
      m_complete = !HasElement(node);
      if (!node) return result;
      Fail(kMultipleRoot, u"Multiple Root not supported");
      return nullptr;
    }
  }
  // A file without any element (only a declaration, comments or text) holds nothing at all.
  if (!parent) Fail(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, u"Error document empty.");
  return parent;
}

int CXmlParser::NestingDepth(std::string_view text, int limit, int* row) {
  int depth = 0;
  int deepest = 0;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '<') {
      line += c == '\n';
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      i = SkipPast(text, i + 4, "-->", line);
    } else if (rest.starts_with("<![CDATA[")) {
      i = SkipPast(text, i + 9, "]]>", line);
    } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
      i = SkipPast(text, i + 2, ">", line);
    } else if (rest.starts_with("</")) {
      depth = depth > 0 ? depth - 1 : 0;
      i = SkipPast(text, i + 2, ">", line);
    } else {
      // An opening tag: to its '>', over quoted attribute values.
      const int start = line;
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '>') {
        if (text[j] == '"' || text[j] == '\'') {
          j = SkipPast(text, j + 1, text.substr(j, 1), line);
          continue;
        }
        line += text[j] == '\n';
        ++j;
      }
      const bool empty = j < text.size() && text[j - 1] == '/';
      i = j + 1;
      if (empty) continue;
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) {
        if (row) *row = start;
        return limit + 1;
      }
    }
  }
  return deepest;
}

bool CXmlParser::StartsLikeXml(std::string_view text) {
  if (std::optional<std::string> utf8 = TranscodeUtf16(text)) return StartsLikeXml(*utf8);
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

void CXmlParser::Fail(int code, std::u16string text) {
  m_error = code;
  m_errorText = std::move(text);
}

}  // namespace vexaplot
