#pragma once

#include <QColor>
#include <cstdint>

namespace vexaplot {

// Colours of the graph control are 32-bit numbers with red in the lowest byte, then green,
// then blue; the top byte is ignored.
inline QColor FromColorref(std::uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

inline std::uint32_t ToColorref(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace vexaplot
