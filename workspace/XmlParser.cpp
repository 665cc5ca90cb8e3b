#include "XmlParser.h"

#include "TextConv.h"

namespace vexaplot {
namespace {

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(*text) != lower(*prefix)) return false;
  }
  return true;
}

// The same test TinyXML makes to read the file as UTF-8.
bool DeclaresUtf8(const TiXmlDocument& document) {
  const TiXmlNode* first = document.FirstChild();
  const TiXmlDeclaration* declaration = first ? first->ToDeclaration() : nullptr;
  if (!declaration) return false;
  const char* encoding = declaration->Encoding();
  return StartsWithNoCase(encoding, "UTF-8") || StartsWithNoCase(encoding, "UTF8");
}

_XMLELEM MakeRecord(const TiXmlElement& element) {
  _XMLELEM record{element.Value(), nullptr, {}};
  const TiXmlNode* child = element.FirstChild();
  if (child && child->ToText()) record.text = child->Value();
  for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    record.args.push_back({a->Name(), a->Value()});
  }
  return record;
}

}  // namespace

CXmlParser::CXmlParser(Handler handler) : m_handler(std::move(handler)) {}

CXmlParser::~CXmlParser() = default;

bool CXmlParser::LoadFile(const std::string& path) {
  if (!m_document.LoadFile(path.c_str())) {
    Fail(m_document.ErrorId(), WidenBytes(m_document.ErrorDesc()));
    return false;
  }
  m_utf8 = DeclaresUtf8(m_document);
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
      if (!node) return result;
      Fail(kMultipleRoot, u"Multiple Root not supported");
      return nullptr;
    }
  }
  // A file without any element (only a declaration, comments or text) holds nothing at all.
  if (!parent) Fail(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, u"Error document empty.");
  return parent;
}

void CXmlParser::Fail(int code, std::u16string text) {
  m_error = code;
  m_errorText = std::move(text);
}

}  // namespace vexaplot
