/*
 * Keeps a colour item's value as an int laid out as 0x00BBGGRR, with -1 for the automatic colour,
 * and converts between that int, QColor and the text shown in the grid. Every item starts with the
 * palette built here. The label and colour given to EnableAutomaticButton are used by both
 * ToQColor and FormatProperty whenever the value is -1.
 */
#include "MFCPropertyGridColorProperty.h"

namespace vexaplot {
namespace {

// Forty colours in five rows of eight, from dark to light.
QList<QColor> DefaultPalette() {
  static const char* const kNames[] = {
      "#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333399", "#333333",
      "#800000", "#ff6600", "#808000", "#008000", "#008080", "#0000ff", "#666699", "#808080",
      "#ff0000", "#ff9900", "#99cc00", "#339966", "#33cccc", "#3366ff", "#800080", "#969696",
      "#ff00ff", "#ffcc00", "#ffff00", "#00ff00", "#00ffff", "#00ccff", "#993366", "#c0c0c0",
      "#ff99cc", "#ffcc99", "#ffff99", "#ccffcc", "#ccffff", "#99ccff", "#cc99ff", "#ffffff"};
  QList<QColor> colors;
  // QColor parses each "#rrggbb" name, and the list keeps the table's order, row by row.
  for (const char* name : kNames) colors.append(QColor(QLatin1String(name)));
  return colors;
}

}  // namespace

CMFCPropertyGridColorProperty::CMFCPropertyGridColorProperty(const QString& name, int color,
                                                             const QString& description, int id)
    : CMFCPropertyGridProperty(name, QVariant(color), description, id),
      m_palette(DefaultPalette()) {}

QColor CMFCPropertyGridColorProperty::ToQColor(int color) const {
  if (color == kAutomatic) return m_autoColor;
  // The value is made unsigned so that the shifts and masks take whole bytes, with red in the low
  // byte.
  const auto c = static_cast<std::uint32_t>(color);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

void CMFCPropertyGridColorProperty::EnableAutomaticButton(const QString& label,
                                                          const QColor& color) {
  m_autoLabel = label;
  m_autoColor = color;
}

QString CMFCPropertyGridColorProperty::FormatProperty() const {
  const int color = GetColor();
  if (color == kAutomatic) return m_autoLabel;
  const auto c = static_cast<std::uint32_t>(color);
  // Red is written first although it is the low byte, so 0x00336699 shows as "996633".
  return QString::asprintf("%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int ColorrefOf(const QColor& color) {
  const QColor rgb = color.toRgb();
  // This is the inverse of ToQColor for every colour except the automatic one. toRgb converts an
  // HSV or other spec first so that each channel is 0..255. Alpha is dropped.
  return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

}  // namespace vexaplot
