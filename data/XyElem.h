#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "MapInPages.h"

namespace vexaplot {

// A point of a plot that owns its points (a histogram's bins, an X that goes back and forth,
// a list set through the control): its X and its Y value.
struct XYELMEM {
  double x;
  double y;
};
static_assert(sizeof(XYELMEM) == 16);

// Allocator that leaves trivially constructible elements uninitialised on resize, so that a
// column of hundreds of megabytes is not written twice by a loader that fills every element.
// Blocks of kHugeAlignFrom bytes or more start at a 2 MiB boundary and are asked for as huge
// pages as soon as they are allocated (see MapInPages), so that all of such a block comes in as
// huge pages, not only the whole huge pages inside it: for a column of a million rows that is a
// fifth of its memory. The request must come before the first write: a vector that grows copies
// its elements into the block at once, and a 2 MiB stretch that already has a small page mapped
// in stays in small pages.
template <class T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  static constexpr std::size_t kHugeAlignFrom = std::size_t{4} << 20;
  static constexpr std::align_val_t kHugeAlign{std::size_t{2} << 20};

  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  using std::allocator<T>::allocator;

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugeAlignFrom) return std::allocator<T>::allocate(n);
    T* const p = static_cast<T*>(::operator new(bytes, kHugeAlign));
    AskForHugePages(p, p + n);
    return p;
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kHugeAlignFrom) {
      std::allocator<T>::deallocate(p, n);
      return;
    }
    ::operator delete(p, kHugeAlign);
  }

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A column of a data document: one value per line of the file, by line index (a number, or a
// date-time as an OLE day number). The X of a value is not stored: it is its line index, or the
// value of the X column in the same row, both known without a copy per column. resize() does
// not zero new elements: use resize(n, 0.0) where zeros are meant.
using XyColumn = std::vector<double, DefaultInitAllocator<double>>;
// The columns of a data document, in order.
using ColumnSet = std::vector<XyColumn>;

}  // namespace vexaplot
