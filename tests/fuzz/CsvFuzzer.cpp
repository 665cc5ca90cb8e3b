// libFuzzer target: the CSV parser on arbitrary bytes and options, on one and on several
// threads (the results must agree), and number reading against the C library.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

#include "CsvLoader.h"
#include "DateTime.h"
#include "NumberParse.h"

namespace {

bool SameBits(double a, double b) {
  if (a != a || b != b) return (a != a) && (b != b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckNumber(std::string_view bytes) {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string copy(bytes);
  const double expected = strtod_l(copy.c_str(), nullptr, classic);
  const double got = vexaplot::ParseNumber(bytes.data(), bytes.data() + bytes.size());
  if (!SameBits(got, expected)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char separator = static_cast<char>(data[0]);
  const bool dayFirst = (data[1] & 1) != 0;
  const std::string_view content(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckNumber(content.substr(0, std::min<std::size_t>(content.size(), 64)));

  vexaplot::ParseOptions options;
  options.separator = separator;
  options.dataTimeFormat = dayFirst ? u"%d/%m/%Y %H:%M:%S" : u"%Y-%m-%d %H:%M";
  options.datePattern = vexaplot::MakeDatePattern(options.dataTimeFormat);
  options.threads = 1;
  vexaplot::LoadResult one;
  vexaplot::ParseCsv(content, options, one);
  options.threads = 3;
  vexaplot::LoadResult three;
  vexaplot::ParseCsv(content, options, three);
  if (one.columns.size() != three.columns.size() || one.names != three.names) std::abort();
  for (std::size_t i = 0; i < one.columns.size(); ++i) {
    const auto& a = one.columns[i];
    const auto& b = three.columns[i];
    if (a.size() != b.size() || a.size() != one.lineCount) std::abort();
    for (std::size_t r = 0; r < a.size(); ++r)
      if (!SameBits(a[r].x, b[r].x) || !SameBits(a[r].y, b[r].y)) std::abort();
  }
  return 0;
}
