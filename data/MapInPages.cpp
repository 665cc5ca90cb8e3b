/*
 * Two best-effort madvise requests for a memory range. Each compiles to nothing where its flag is
 * not defined.
 */
#include "MapInPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vexaplot {

void AskForHugePages(const void* begin, const void* end) noexcept {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  // Rounds begin up and end down to 2 MiB boundaries. For example, 0x1F0000 to 0x610000 becomes
  // 0x200000 to 0x600000, which is 4 MiB. A range with no whole aligned part makes no call.
  const std::uintptr_t first =
      (reinterpret_cast<std::uintptr_t>(begin) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)end;
#endif
}

void MapInPages(const void* begin, const void* end) noexcept {
#ifdef MADV_POPULATE_WRITE
  // The page size is asked for only once.
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
  if (last <= first) return;
  // Huge pages are asked for first, so that the pages mapped in next can come in as huge pages.
  AskForHugePages(begin, end);
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)end;
#endif
}

}  // namespace vexaplot
