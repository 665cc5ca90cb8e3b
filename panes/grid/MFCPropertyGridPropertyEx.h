#pragma once

#include "MFCPropertyGridProperty.h"

namespace vexaplot {

// A typed value item that reads the user's text by the program's own rules, whatever the
// process locale:
// - short, ushort, uint: ParseInteger (decimal or "0x" hexadecimal, wrapping), cut to the width
//   of the type;
// - int: the C library's decimal reading (blanks, one sign, digits; 0 when there are none);
// - float, double: the text without surrounding white space read as a C number, 0 when empty;
// - bool: true only when the text without trailing white space is exactly "True";
// - byte: the low eight bits of the first character's code, 0 for an empty text;
// - text: the text as it is.
// Values of any other type refuse every text.
class CMFCPropertyGridPropertyEx : public CMFCPropertyGridProperty {
 public:
  using CMFCPropertyGridProperty::CMFCPropertyGridProperty;

  bool TextToVar(const QString& text) override;
};

}  // namespace vexaplot
