/*
 * Reads a leading 32-bit integer from UTF-16 text and stops at the first character that does not
 * fit. The integer is decimal with an optional sign, or hexadecimal after "0x". Blanks are skipped
 * only before it.
 */
#include "ParseInteger.h"

namespace vexaplot {

std::int32_t ParseInteger(std::u16string_view text) {
  std::uint32_t value = 0;
  std::uint32_t base = 10;
  bool negative = false;
  bool signSeen = false;
  int digits = 0;
  for (const char16_t c : text) {
    if (c == u' ' || c == u'\t') {
      if (signSeen || digits > 0) break;
    } else if (c == u'+' || c == u'-') {
      if (signSeen || digits > 0) break;
      signSeen = true;
      negative = c == u'-';
    } else if (c >= u'0' && c <= u'9') {
      value = value * base + static_cast<std::uint32_t>(c - u'0');
      ++digits;
    } else if (c == u'x') {
      // The 'x' is taken only right after a single 0 without a minus: "0x1F" gives 31, and "-0x1"
      // stops at the x and gives 0.
      if (digits != 1 || value != 0 || negative) break;
      base = 16;
    } else if (base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
      const std::uint32_t digit = c >= u'a' ? c - u'a' + 10u : c - u'A' + 10u;
      value = value * 16 + digit;
      ++digits;
    } else {
      break;
    }
  }
  // Negation wraps in unsigned arithmetic, and the cast gives the signed value: for "-5", 5
  // becomes 0xFFFFFFFB, which casts to -5.
  if (negative && base == 10) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace vexaplot
