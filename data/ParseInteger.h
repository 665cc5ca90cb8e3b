#pragma once

#include <cstdint>
#include <string_view>

namespace vexaplot {

// The program's own integer reader, used for colour numbers in workspace files and typed values
// in the properties pane. Reads a decimal number or "0x" and hexadecimal digits from the start
// of text: blanks and tabs are skipped before the number, one sign may come first, and the first
// character that does not fit ends the number. Arithmetic wraps at 32 bits, so "0xFFFFFFFF"
// gives the bit pattern 0xFFFFFFFF (-1 as a signed value); a minus sign applies to decimal
// numbers only ("-0x10" gives 0). Empty text gives 0.
std::int32_t ParseInteger(std::u16string_view text);

}  // namespace vexaplot
