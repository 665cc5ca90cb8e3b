// Writes the deterministic benchmark files: integer arithmetic only, so the bytes are the same
// on every machine.
//   gen_csv num  ROWS FILE   header time,ch1,ch2,ch3; comma; LF
//   gen_csv semi ROWS FILE   the same values with ';' and CR LF
//   gen_csv dt   ROWS FILE   header stamp,temp,pressure; stamp "%d/%m/%Y %H:%M:%S", one row per
//                            second from 01/01/2018 00:00:00
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Mixes a row index into 64 bits using integer operations only, so each row's values follow from
// its index alone.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Days in month, Gregorian.
int MonthDays(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A year divisible by 4 but not by 100, or by 400, is a leap year: 2000 is one, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

struct Stamp {
  int year = 2018, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  // Adds one second and carries only as far as needed, e.g. the last second of a 28-day February
  // carries into March 1, and that of December into January of the next year.
  void Tick() {
    if (++second < 60) return;
    second = 0;
    if (++minute < 60) return;
    minute = 0;
    if (++hour < 24) return;
    hour = 0;
    if (++day <= MonthDays(year, month)) return;
    day = 1;
    if (++month <= 12) return;
    month = 1;
    ++year;
  }
};

int Usage() {
  std::fputs("usage: gen_csv num|semi|dt ROWS FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string kind = argv[1];
  const long long rows = std::atoll(argv[2]);
  FILE* out = std::fopen(argv[3], "wb");
  if (!out || rows < 0 || (kind != "num" && kind != "semi" && kind != "dt")) return Usage();
  // Static, so the 1 MiB buffer outlives every write until fclose; full buffering turns many small
  // row writes into few large ones.
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  const char sep = kind == "semi" ? ';' : ',';
  const char* eol = kind == "semi" ? "\r\n" : "\n";
  if (kind == "dt") {
    std::fputs("stamp,temp,pressure\n", out);
    Stamp t;
    // Tick runs after each row, so row 0 has the starting stamp and row r is r seconds later.
    for (long long r = 0; r < rows; ++r, t.Tick()) {
      const std::uint64_t h = SplitMix(static_cast<std::uint64_t>(r));
      // Hundredths: 500, plus the hour count r / 3600 wrapping at 200, plus 0..99 from the hash;
      // e.g. 537 prints as 5.37.
      const int temp = 500 + static_cast<int>(r / 3600 % 200) + static_cast<int>(h % 100);
      const int pressure = 10100 + static_cast<int>((h >> 20) % 100);
      std::fprintf(out, "%02d/%02d/%04d %02d:%02d:%02d,%d.%02d,%d.%d\n", t.day, t.month, t.year,
                   t.hour, t.minute, t.second, temp / 100, temp % 100, pressure / 10,
                   pressure % 10);
    }
  } else {
    std::fprintf(out, "time%cch1%cch2%cch3%s", sep, sep, sep, eol);
    for (long long r = 0; r < rows; ++r) {
      const std::uint64_t h = SplitMix(static_cast<std::uint64_t>(r));
      // Row r sits at r milliseconds plus 65 microseconds, e.g. row 2 is 2065 and prints as
      // 0.002065.
      const long long micros = r * 1000 + 65;
      // The sign is printed separately because std::abs(ch1) / 10 is 0 for -9..9, e.g. -5 prints
      // as -0.5.
      const int ch1 = static_cast<int>(h % 199) - 99;                 // -9.9 .. 9.9
      // Six digits printed as d.ddddde-3, e.g. 123456 prints as 1.23456e-3.
      const int ch2 = 100000 + static_cast<int>((h >> 16) % 899999);  // mantissa digits
      const int ch3 = static_cast<int>((h >> 40) % 5000);
      std::fprintf(out, "%lld.%06lld%c%s%d.%d%c%d.%05de-3%c%d%s", micros / 1000000,
                   micros % 1000000, sep, ch1 < 0 ? "-" : "", std::abs(ch1) / 10,
                   std::abs(ch1) % 10, sep, ch2 / 100000, ch2 % 100000, sep, ch3, eol);
    }
  }
  // A failed final flush or close gives exit status 1.
  return std::fclose(out) == 0 ? 0 : 1;
}
