#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace vexaplot {

// What one application look (command 205 to 219) means on this platform: a Qt style and the
// colours of a palette.
struct ApplicationLook {
  int id;
  const char* style;  // a QStyleFactory key
  QColor window;      // frames, bars, dialogs
  QColor base;        // editable and list backgrounds
  QColor text;        // text on window and base
  QColor button;
  QColor highlight;
  QColor highlightedText;
  QColor workspace;  // background of the document area behind the windows
};

// The look with that id; ids 211 to 214 give the current Office 2007 colour style, which is
// office2007Style (one of 215 to 218). Returns nullptr for an id outside 205 to 219.
const ApplicationLook* FindApplicationLook(int id, int office2007Style = 215);

// The full palette of a look.
QPalette MakePalette(const ApplicationLook& look);

// Sets the style and palette of the whole application (every window, also those made later).
void ApplyApplicationLook(const ApplicationLook& look);

}  // namespace vexaplot
