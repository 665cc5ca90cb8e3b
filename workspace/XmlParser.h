#pragma once

#include <tinyxml.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vexaplot {

// Opens path for reading when it names a regular file, else returns nullptr: a FIFO, a device or
// a socket could block the open or never end. The open itself never blocks.
std::FILE* OpenRegularFile(const std::string& path);

// One attribute of an element: name and value as they stand in the parsed tree (entities
// decoded, bytes otherwise unchanged). Valid during the handler call only.
struct _XMLARG {
  const char* name;
  const char* value;
};

// An element handed to the handler. Valid during the handler call only.
struct _XMLELEM {
  const char* name;
  const char* text;           // the first child's text when that child is a text node, else nullptr
  std::vector<_XMLARG> args;  // in file order
  int row = 0;                // the line of the file the element starts on, from 1
};

// A small walker over a TinyXML tree: hands every element, parents before children, to a
// handler that builds an object for it; the object becomes the parent of the element's
// children.
class CXmlParser {
 public:
  // Error codes beyond TinyXML's own (1 to 15).
  static constexpr int kHandlerRefused = 16;
  static constexpr int kMultipleRoot = 17;
  // Elements nested deeper than this are refused before TinyXML, whose parser recurses once
  // per level, sees the file. No workspace comes near it.
  static constexpr int kMaxDepth = 32;

  // Returns the object made for the element, or nullptr to refuse it (the walk stops). parent
  // is nullptr for the top-level element.
  using Handler = std::function<void*(void* parent, const _XMLELEM& element)>;

  explicit CXmlParser(Handler handler);
  virtual ~CXmlParser();

  TiXmlDocument& Document() { return m_document; }
  // 0 when nothing failed; TinyXML's error id when the file could not be loaded; 16 when the
  // handler refused an element (or the file nests too deep); 17 when anything follows the
  // top-level element.
  int Error() const { return m_error; }
  const std::u16string& ErrorText() const { return m_errorText; }
  // True when every element of the file went to the handler: nothing failed, or only nodes
  // that are no elements (a comment, a declaration) follow the top-level element (code 17).
  bool Complete() const { return m_complete; }
  // True when TinyXML read the file as UTF-8: its texts are then UTF-8, else bytes of
  // ISO 8859-1. A byte-order mark, a declaration without an encoding or with one starting
  // "UTF-8" or "UTF8" (any letter case) mean UTF-8; any other encoding name means bytes as they
  // are. A file without a declaration is read as UTF-8, the default of XML.
  bool IsUtf8() const { return m_utf8; }

  // Loads and parses a file (path in the file system's encoding). On failure takes TinyXML's
  // error id and description (or code 16 for a file nested deeper than kMaxDepth) and returns
  // false.
  bool LoadFile(const std::string& path);
  // Walks node and its following siblings below parent (see the class comment). Returns the
  // object of the last element at the top level, parent below it, or nullptr when the walk
  // stopped with an error. A top level without any element fails as TinyXML fails an empty
  // document (code 12).
  void* Parse(void* parent, const TiXmlNode* node);

  // The deepest nesting of elements in the text, counted up to limit + 1 (a cheap scan of the
  // bytes that knows tags, quoted attribute values, comments, CDATA sections and processing
  // instructions); *row receives the line where limit was first passed.
  static int NestingDepth(std::string_view text, int limit, int* row = nullptr);
  // True when the text, after a byte-order mark and white space, starts with "<": the file is
  // XML at all. A data file never does.
  static bool StartsLikeXml(std::string_view text);

 private:
  void Fail(int code, std::u16string text);

  TiXmlDocument m_document;
  int m_error = 0;
  Handler m_handler;
  std::u16string m_errorText;
  bool m_utf8 = false;
  bool m_complete = false;
};

}  // namespace vexaplot
