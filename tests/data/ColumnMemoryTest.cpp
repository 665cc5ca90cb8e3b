// Column memory: a large block is asked for as huge pages before anything is written to it. A
// vector that grows copies its first elements into the new block at once, and a 2 MiB stretch
// that has a small page mapped in before the request stays in small pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "XyElem.h"

namespace vexaplot {
namespace {

// The "VmFlags" line of the mapping that holds address, from /proc/self/smaps; empty if none.
std::string MappingFlags(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long lo = 0;
    unsigned long hi = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2 && line.find(' ') > line.find('-')) {
      inside = a >= lo && a < hi;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

TEST(ColumnMemory, LargeBlockIsAskedForAsHugePagesBeforeItsFirstWrite) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "this kernel has no transparent huge pages";
  const std::size_t rows = (std::size_t{16} << 20) / sizeof(double);

  XyColumn column(1);
  column[0] = 42.0;  // a header row, written before the column grows
  column.reserve(rows);            // copies the row into the new block
  const auto start = reinterpret_cast<std::uintptr_t>(column.data());
  EXPECT_EQ(start % (std::uintptr_t{2} << 20), 0u);
  EXPECT_EQ(column[0], 42.0);
  const std::string flags = MappingFlags(column.data());
  ASSERT_FALSE(flags.empty()) << "no mapping found for the column in /proc/self/smaps";
  std::istringstream words(flags);
  std::string word;
  bool huge = false;
  while (words >> word) huge = huge || word == "hg";
  EXPECT_TRUE(huge) << flags;
}

}  // namespace
}  // namespace vexaplot
