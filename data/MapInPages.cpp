#include "MapInPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vexaplot {

void MapInPages(const void* begin, const void* end) noexcept {
#ifdef MADV_POPULATE_WRITE
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
  if (last <= first) return;
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const std::uintptr_t hugeFirst = (first + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t hugeLast = last & ~(kHugePage - 1);
  if (hugeLast > hugeFirst)
    ::madvise(reinterpret_cast<void*>(hugeFirst), hugeLast - hugeFirst, MADV_HUGEPAGE);
#endif
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)end;
#endif
}

}  // namespace vexaplot
