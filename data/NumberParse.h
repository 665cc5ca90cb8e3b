#pragma once

namespace vexaplot {

// Reads the number at the start of [first, last) exactly as the C library's atof does in the
// "C" locale, whatever the process locale: leading white space skipped, the longest valid
// prefix (decimal, hexadecimal, inf, nan) taken, 0.0 when there is none. The range need not be
// zero-terminated. Allocates nothing.
double ParseNumber(const char* first, const char* last) noexcept;

}  // namespace vexaplot
