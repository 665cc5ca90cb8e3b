#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vexaplot {

// One column element: x is the line index the value came from (rewritten by the graph pages
// before plotting), y the value (a number, or a date-time as an OLE day number).
struct XYELMEM {
  double x;
  double y;
};
static_assert(sizeof(XYELMEM) == 16);

// Allocator that leaves trivially constructible elements uninitialised on resize, so that a
// column of hundreds of megabytes is not written twice by a loader that fills every element.
template <class T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  using std::allocator<T>::allocator;

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A column of a data document. resize() does not zero new elements: use resize(n, XYELMEM{})
// where zero pairs are meant.
using XyColumn = std::vector<XYELMEM, DefaultInitAllocator<XYELMEM>>;
// The columns of a data document, in order.
using ColumnSet = std::vector<XyColumn>;

}  // namespace vexaplot
