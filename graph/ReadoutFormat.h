#pragma once

#include <QString>
#include <string_view>

namespace vexaplot {

// Number texts of cursor readouts.

// Four significant digits with an exponent that is a multiple of 3 ("1.235e+3", "123.0e-6",
// "-42.00"): the value is scaled by powers of 1000 until its magnitude lies in
// [0.99995, 999.95), then written with 3, 2 or 1 decimals as it is below 9.9995, 99.995 or
// not, rounded as printf rounds (by the exact binary value, a tie to the even digit: 2.0625
// reads "2.062"); the exponent is left out when it is 0. Zero is "0.000" (also negative zero).
// Values that are not finite read "inf", "-inf" and "nan". Never fails.
QString FormatEngineering(double v);

// A span of time given in seconds, as the difference of two cursors on a date-time axis reads:
// below a minute the seconds in the engineering form ("28.00 s", "-250.0e-3 s"), from a minute
// on whole seconds split into days, hours, minutes and seconds, from the largest unit that is
// not zero ("1 min 5 s", "12 h 0 min 28 s", "-2 d 0 h 3 min 0 s"). Never fails.
QString FormatDuration(double seconds);

// The readout of an X cursor at OLE day number x on a date-time X axis: the wall-clock date and
// time written with dataTimeFormat (a document's DataTimeFormat). Throws CInvalidArgument for a
// value outside years 100 to 9999 or not finite.
QString FormatDateReadout(double x, std::u16string_view dataTimeFormat);

}  // namespace vexaplot
