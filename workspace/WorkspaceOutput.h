#pragma once

#include <string>
#include <string_view>

namespace vexaplot {

// The text of a workspace file being written, and where it goes. The writers append fragments;
// the bytes are formed at the end, when it is known which characters the text holds:
//
// - every character within U+0000..U+00FF: one byte per character after the declaration
//   <?xml version="1.0" encoding="ISO-8859-1"?>, which tells the reader to take the bytes as
//   they are (as older files with encoding="UTF - 8" do);
// - any character above: UTF-8 after the declaration <?xml version="1.0" encoding="UTF-8"?>.
class CWorkspaceOutput {
 public:
  // path: the full path of the workspace file; relative data file paths are formed from its
  // folder.
  explicit CWorkspaceOutput(std::u16string path);

  const std::u16string& Path() const { return m_path; }
  const std::u16string& Folder() const { return m_folder; }
  const std::u16string& Text() const { return m_text; }

  // Marks the place of the XML declaration (the first line); its text is chosen in Bytes().
  void WriteDeclaration();
  // Appends text as it is.
  void Write(std::u16string_view text);
  // Appends an attribute value: '"', '&' and '<' become the entities "&quot;", "&amp;" and
  // "&lt;", tab, line feed and carriage return the references "&#9;", "&#10;" and "&#13;",
  // which the reader decodes.
  void WriteValue(std::u16string_view value);

  // The file's bytes.
  std::string Bytes() const;

 private:
  std::u16string m_path;
  std::u16string m_folder;
  std::u16string m_text;
  std::size_t m_declaration = std::u16string::npos;  // where the declaration goes
};

}  // namespace vexaplot
