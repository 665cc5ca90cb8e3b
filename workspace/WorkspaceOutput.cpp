/*
 * Collects the workspace file as UTF-16 text and settles its encoding only in Bytes(). The
 * declaration's place is kept as an offset, and both the declaration text and the byte form follow
 * from every character written.
 */
#include "WorkspaceOutput.h"

#include <algorithm>

#include "TextConv.h"
#include "WorkspacePath.h"

namespace vexaplot {
namespace {

constexpr std::u16string_view kLatin1Declaration =
    u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
constexpr std::u16string_view kUtf8Declaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

}  // namespace

CWorkspaceOutput::CWorkspaceOutput(std::u16string path)
    : m_path(std::move(path)), m_folder(WorkspaceFolder(m_path)) {}

// Records the length of the text so far, where Bytes() inserts the declaration; a later call moves
// the place to the then current end.
void CWorkspaceOutput::WriteDeclaration() { m_declaration = m_text.size(); }

void CWorkspaceOutput::Write(std::u16string_view text) { m_text.append(text); }

void CWorkspaceOutput::WriteValue(std::u16string_view value) {
  for (const char16_t c : value) {
    switch (c) {
      case u'"':
        m_text.append(u"&quot;");
        break;
      case u'&':
        m_text.append(u"&amp;");
        break;
      case u'<':
        m_text.append(u"&lt;");
        break;
      // An XML reader makes line ends of CR, and blanks of all three in attribute values:
      // only references keep them.
      case u'\t':
        m_text.append(u"&#9;");
        break;
      case u'\n':
        m_text.append(u"&#10;");
        break;
      case u'\r':
        m_text.append(u"&#13;");
        break;
      default:
        m_text.push_back(c);
    }
  }
}

std::string CWorkspaceOutput::Bytes() const {
  // One character above U+00FF turns the whole file to UTF-8. Text with "é" (U+00E9) stays one
  // byte per character, while a single "€" (U+20AC) makes every character UTF-8.
  const bool latin1 =
      std::all_of(m_text.begin(), m_text.end(), [](char16_t c) { return c <= 0xFF; });
  // The insertion works on a copy, so Bytes() leaves the text as written and gives the same result
  // when called again.
  std::u16string text = m_text;
  if (m_declaration != std::u16string::npos) {
    text.insert(m_declaration, latin1 ? kLatin1Declaration : kUtf8Declaration);
  }
  return latin1 ? NarrowLowBytes(text) : ToUtf8(text);
}

}  // namespace vexaplot
