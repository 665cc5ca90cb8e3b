/*
 * Maps a look id to a Qt style name and a set of colours, builds a palette from them and applies
 * both to the whole application. FindApplicationLook picks an entry, MakePalette derives the
 * palette roles from six of its colours, and ApplyApplicationLook sets the style first and the
 * palette after. The workspace colour is carried in each entry but not read by these functions.
 */
#include "ApplicationLook.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <iterator>

namespace vexaplot {

namespace {

// Windows, Fusion: the styles every Qt build has. The palettes give each look its own colours:
// classic grey, warm beige, light blue, dark, silver, aqua and so on.
const ApplicationLook kLooks[] = {
    // id, style, window, base, text, button, highlight, highlighted text, workspace
    {205, "Windows", QColor(QRgb(0xd4d0c8)), QColor(QRgb(0xffffff)), QColor(QRgb(0x000000)),
     QColor(QRgb(0xd4d0c8)), QColor(QRgb(0x0a246a)), QColor(QRgb(0xffffff)),
     QColor(QRgb(0x808080))},
    {206, "Windows", QColor(QRgb(0xf1efe7)), QColor(QRgb(0xffffff)), QColor(QRgb(0x000000)),
     QColor(QRgb(0xe8e6dd)), QColor(QRgb(0xb6bdd2)), QColor(QRgb(0x000000)),
     QColor(QRgb(0x9a9a94))},
    {207, "Fusion", QColor(QRgb(0xece9d8)), QColor(QRgb(0xffffff)), QColor(QRgb(0x000000)),
     QColor(QRgb(0xf2f0e4)), QColor(QRgb(0x316ac5)), QColor(QRgb(0xffffff)),
     QColor(QRgb(0x7a96df))},
    {208, "Fusion", QColor(QRgb(0xc3daf9)), QColor(QRgb(0xffffff)), QColor(QRgb(0x000000)),
     QColor(QRgb(0xd8e7fc)), QColor(QRgb(0xffc36b)), QColor(QRgb(0x000000)),
     QColor(QRgb(0x6f94cf))},
    {209, "Fusion", QColor(QRgb(0xeeede5)), QColor(QRgb(0xffffff)), QColor(QRgb(0x000000)),
     QColor(QRgb(0xf5f4ee)), QColor(QRgb(0xc1d2ee)), QColor(QRgb(0x000000)),
     QColor(QRgb(0x808080))},
    {210, "Fusion", QColor(QRgb(0xd5dce8)), QColor(QRgb(0xffffff)), QColor(QRgb(0x1a1a1a)),
     QColor(QRgb(0xe6eaf2)), QColor(QRgb(0x3399ff)), QColor(QRgb(0xffffff)),
     QColor(QRgb(0x9ba7bf))},
    {215, "Fusion", QColor(QRgb(0xbfdbff)), QColor(QRgb(0xffffff)), QColor(QRgb(0x15428b)),
     QColor(QRgb(0xdbe9fb)), QColor(QRgb(0xffd86b)), QColor(QRgb(0x000000)),
     QColor(QRgb(0x6591cd))},
    {216, "Fusion", QColor(QRgb(0x353535)), QColor(QRgb(0x232323)), QColor(QRgb(0xe8e8e8)),
     QColor(QRgb(0x474747)), QColor(QRgb(0xe4a533)), QColor(QRgb(0x000000)),
     QColor(QRgb(0x1b1b1b))},
    {217, "Fusion", QColor(QRgb(0xd0d4dd)), QColor(QRgb(0xf7f8fa)), QColor(QRgb(0x2d2d2d)),
     QColor(QRgb(0xe3e6ec)), QColor(QRgb(0x8e9aae)), QColor(QRgb(0xffffff)),
     QColor(QRgb(0xa5adbb))},
    {218, "Fusion", QColor(QRgb(0xb9dde2)), QColor(QRgb(0xf4fbfc)), QColor(QRgb(0x0e3c44)),
     QColor(QRgb(0xd3ecef)), QColor(QRgb(0x2a9bb0)), QColor(QRgb(0xffffff)),
     QColor(QRgb(0x5fa8b5))},
    {219, "Fusion", QColor(QRgb(0xf0f0f0)), QColor(QRgb(0xffffff)), QColor(QRgb(0x000000)),
     QColor(QRgb(0xfafafa)), QColor(QRgb(0xcce8ff)), QColor(QRgb(0x000000)),
     QColor(QRgb(0xabb6c6))},
};

}  // namespace

// Ids 211 to 214 stand for one family of looks and are replaced by office2007Style before the
// search, so FindApplicationLook(212, 216) returns the 216 entry. An id with no entry, including
// an office2007Style of 211 to 214, gives nullptr.
const ApplicationLook* FindApplicationLook(int id, int office2007Style) {
  if (id >= 211 && id <= 214) id = office2007Style;
  auto it = std::ranges::find(kLooks, id, &ApplicationLook::id);
  return it == std::end(kLooks) ? nullptr : &*it;
}

QPalette MakePalette(const ApplicationLook& look) {
  // This constructor derives the shades Qt needs, such as light, dark and mid, from the button and
  // window colours; the lines below override the roles that should follow the look directly.
  QPalette palette(look.button, look.window);
  palette.setColor(QPalette::Base, look.base);
  // Alternate rows take the window colour with its value multiplied by 1.08.
  palette.setColor(QPalette::AlternateBase, look.window.lighter(108));
  palette.setColor(QPalette::Text, look.text);
  palette.setColor(QPalette::WindowText, look.text);
  palette.setColor(QPalette::ButtonText, look.text);
  palette.setColor(QPalette::ToolTipBase, look.base);
  palette.setColor(QPalette::ToolTipText, look.text);
  palette.setColor(QPalette::PlaceholderText, look.text.lighter(160));
  palette.setColor(QPalette::Highlight, look.highlight);
  palette.setColor(QPalette::HighlightedText, look.highlightedText);
  // Links take the highlight colour with its value divided by 1.3.
  palette.setColor(QPalette::Link, look.highlight.darker(130));
  // Disabled text grey follows the window's lightness: below the middle of the 0 to 255 scale
  // counts as a dark window and takes the first grey, otherwise the second.
  const QColor disabled =
      look.window.lightness() < 128 ? QColor(QRgb(0x7f7f7f)) : QColor(QRgb(0x8f8f8f));
  // Only these three text roles get the grey; other disabled roles keep what the constructor
  // derived.
  for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabled);
  return palette;
}

void ApplyApplicationLook(const ApplicationLook& look) {
  const QString wanted = QString::fromLatin1(look.style);
  // The style is replaced only when its name differs, compared without case since style names may
  // differ in case from the table; an unknown name makes create return nullptr and the current
  // style stays.
  if (QApplication::style()->name().compare(wanted, Qt::CaseInsensitive) != 0) {
    if (QStyle* style = QStyleFactory::create(wanted)) QApplication::setStyle(style);
  }
  // Set after the style because changing the application style resets the palette to the style's
  // defaults.
  QApplication::setPalette(MakePalette(look));
}

}  // namespace vexaplot
