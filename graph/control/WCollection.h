#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Errors.h"

namespace vexaplot {

// A collection of the graph control's objects (plots, axes, cursors, labels), numbered from 1
// in the order they were added. The control decides what adding and removing means for the
// drawing through the two hooks; the collection keeps the objects and their order. Pointers
// to items stay valid until the item is removed.
template <class T>
class CWCollection {
 public:
  using Make = std::function<std::unique_ptr<T>()>;
  using Dispose = std::function<void(T&)>;
  using Changed = std::function<void()>;

  // changed (optional) runs after every Add and Remove, with the collection as it now is.
  CWCollection(Make make, Dispose dispose, Changed changed = {})
      : m_make(std::move(make)), m_dispose(std::move(dispose)), m_changed(std::move(changed)) {}
  CWCollection(const CWCollection&) = delete;
  CWCollection& operator=(const CWCollection&) = delete;

  int Count() const { return static_cast<int>(m_items.size()); }

  // Item number 1 .. Count. Throws CInvalidArgument outside.
  T& Item(int number) const {
    if (number < 1 || number > Count()) {
      throw CInvalidArgument("no item " + std::to_string(number) + " in a collection of " +
                             std::to_string(Count()));
    }
    return *m_items[static_cast<std::size_t>(number - 1)];
  }
  // The first item of that name. Throws CInvalidArgument when there is none.
  T& Item(const QString& name) const {
    const int number = IndexOf(name);
    if (number == 0) throw CInvalidArgument("no item named " + name.toStdString());
    return Item(number);
  }
  // 1-based number of the first item of that name, 0 if none.
  int IndexOf(const QString& name) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (m_items[i]->Name() == name) return static_cast<int>(i + 1);
    }
    return 0;
  }
  // 1-based number of the item, 0 if it is not in this collection.
  int IndexOf(const T& item) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (m_items[i].get() == &item) return static_cast<int>(i + 1);
    }
    return 0;
  }

  // Adds an item with the control's defaults and returns it.
  T& Add() {
    m_items.push_back(m_make());
    if (m_changed) m_changed();
    return *m_items.back();
  }
  // Removes and destroys an item; throws CInvalidArgument for an unknown number or name, or
  // when the control cannot do without the item.
  void Remove(int number) {
    T& item = Item(number);
    m_dispose(item);
    m_items.erase(m_items.begin() + (number - 1));
    if (m_changed) m_changed();
  }
  // Moves item number from to number to (1 .. Count), the items between shifting by one.
  // Throws CInvalidArgument for a number outside.
  void Move(int from, int to) {
    Item(from);
    Item(to);
    auto item = std::move(m_items[static_cast<std::size_t>(from - 1)]);
    m_items.erase(m_items.begin() + (from - 1));
    m_items.insert(m_items.begin() + (to - 1), std::move(item));
    if (m_changed) m_changed();
  }
  void Remove(const QString& name) {
    Item(name);  // throws for an unknown name
    Remove(IndexOf(name));
  }

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  Make m_make;
  Dispose m_dispose;
  Changed m_changed;
  std::vector<std::unique_ptr<T>> m_items;
};

}  // namespace vexaplot
