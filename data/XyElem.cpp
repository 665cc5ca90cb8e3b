/*
 * Gives out raw blocks: small ones come from operator new, and ones of kLargeBlock bytes or more
 * come 2 MiB aligned from aligned_alloc. FreeBlock needs the same byte count to pick the matching
 * release.
 */
#include "XyElem.h"

#include <sys/mman.h>

#include <cstdlib>

namespace vexaplot {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}  // namespace

void* AllocateBlock(std::size_t bytes) {
  if (bytes < kLargeBlock) return ::operator new(bytes);
  // Rounds up to whole 2 MiB pages, as aligned_alloc wants: 3 MiB becomes 4 MiB.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (!block) throw std::bad_alloc();
  // ::madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

void FreeBlock(void* block, std::size_t bytes) noexcept {
  if (bytes < kLargeBlock) {
    ::operator delete(block);
  } else {
    std::free(block);
  }
}

}  // namespace vexaplot
