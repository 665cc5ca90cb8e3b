/*
 * Applies half-inch margins to a sheet given in millimetres, giving a control size in screen
 * pixels and a target rectangle in printer pixels. Each product is truncated toward zero and
 * clamped so that no length goes negative.
 */
#include "PrintGeometry.h"

#include <algorithm>

namespace vexaplot {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kMarginInches = 0.5;

int Trunc(double value) { return static_cast<int>(value); }

}  // namespace

SheetGeometry PrintGeometry(const SheetMeasures& sheet) {
  const double width = sheet.widthMm / kMillimetresPerInch;
  const double height = sheet.heightMm / kMillimetresPerInch;
  SheetGeometry g;
  g.controlLeft = Trunc(kMarginInches * sheet.screenDpiX);
  g.controlTop = Trunc(kMarginInches * sheet.screenDpiY);
  // A 210 mm wide sheet at 96 dpi: 96 × 8.27 in truncates to 793, and taking off two 48-pixel
  // margins leaves 697.
  g.controlWidth = std::max(0, Trunc(sheet.screenDpiX * width) - 2 * g.controlLeft);
  g.controlHeight = std::max(0, Trunc(sheet.screenDpiY * height) - 2 * g.controlTop);
  g.targetLeft = Trunc(kMarginInches * sheet.printerDpiX);
  g.targetTop = Trunc(kMarginInches * sheet.printerDpiY);
  g.targetRight = std::max(g.targetLeft, Trunc(sheet.printerDpiX * width) - g.targetLeft);
  g.targetBottom = std::max(g.targetTop, Trunc(sheet.printerDpiY * height) - g.targetTop);
  return g;
}

}  // namespace vexaplot
