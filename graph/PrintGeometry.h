#pragma once

namespace vexaplot {

// The measures of one printed sheet: the screen's and the printer's pixels per inch and the
// printable width and height of the sheet in millimetres.
struct SheetMeasures {
  int screenDpiX = 96;
  int screenDpiY = 96;
  int printerDpiX = 600;
  int printerDpiY = 600;
  int widthMm = 0;
  int heightMm = 0;
};

// Where a graph goes on a sheet. The control takes, in screen pixels, the shape of the printable
// area less half an inch on every side; its picture is drawn into the target rectangle, in
// printer pixels from the printable area's top left corner (right and bottom exclusive).
struct SheetGeometry {
  int controlLeft = 0;
  int controlTop = 0;
  int controlWidth = 0;
  int controlHeight = 0;
  int targetLeft = 0;
  int targetTop = 0;
  int targetRight = 0;
  int targetBottom = 0;
};

// The half-inch margins applied to a sheet; every length is cut toward zero. A sheet smaller
// than its margins gives a control and a target of no size (never a negative one).
SheetGeometry PrintGeometry(const SheetMeasures& sheet);

}  // namespace vexaplot
