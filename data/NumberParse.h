#pragma once

namespace vexaplot {

// Reads the number at the start of [first, last) exactly as the C library's atof does in the
// "C" locale, whatever the process locale: leading white space skipped, the longest valid
// prefix (decimal, hexadecimal, inf, nan) taken, 0.0 when there is none. The range need not be
// zero-terminated. Allocates nothing.
double ParseNumber(const char* first, const char* last) noexcept;

// The quick part of ParseNumber: a number that starts with a digit, a point and a digit, or a
// minus sign and one of those, read by fast_float. Returns the end of the number read, with
// value set to what ParseNumber gives for [first, end of the field) whenever the field ends at
// or after that point, or nullptr for every other form (ParseNumber then needs the C library).
const char* ParsePlainNumber(const char* first, const char* last, double& value) noexcept;

// Whether ParseNumber finds a number at the start of [first, last): after leading white space
// and one optional sign, a digit, a point followed by a digit, or "inf" or "nan" in any case.
bool HasNumberPrefix(const char* first, const char* last) noexcept;

}  // namespace vexaplot
