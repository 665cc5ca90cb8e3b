#pragma once

#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

namespace vexaplot {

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
};

// A small walker over a TinyXML tree: hands every element, parents before children, to a
// handler that builds an object for it; the object becomes the parent of the element's
// children.
class CXmlParser {
 public:
  // Error codes beyond TinyXML's own (1 to 15).
  static constexpr int kHandlerRefused = 16;
  static constexpr int kMultipleRoot = 17;

  // Returns the object made for the element, or nullptr to refuse it (the walk stops). parent
  // is nullptr for the top-level element.
  using Handler = std::function<void*(void* parent, const _XMLELEM& element)>;

  explicit CXmlParser(Handler handler);
  virtual ~CXmlParser();

  TiXmlDocument& Document() { return m_document; }
  // 0 when nothing failed; TinyXML's error id when the file could not be loaded; 16 when the
  // handler refused an element; 17 when anything follows the top-level element.
  int Error() const { return m_error; }
  const std::u16string& ErrorText() const { return m_errorText; }
  // True when the file declares its encoding as UTF-8; its texts are then UTF-8, else bytes
  // of ISO 8859-1.
  bool IsUtf8() const { return m_utf8; }

  // Loads and parses a file (path in the file system's encoding). On failure takes TinyXML's
  // error id and description and returns false.
  bool LoadFile(const std::string& path);
  // Walks node and its following siblings below parent (see the class comment). Returns the
  // object of the last element at the top level, parent below it, or nullptr when the walk
  // stopped with an error. A top level without any element fails as TinyXML fails an empty
  // document (code 12).
  void* Parse(void* parent, const TiXmlNode* node);

 private:
  void Fail(int code, std::u16string text);

  TiXmlDocument m_document;
  int m_error = 0;
  Handler m_handler;
  std::u16string m_errorText;
  bool m_utf8 = false;
};

}  // namespace vexaplot
