#include "PrintGeometry.h"

#include <gtest/gtest.h>

namespace vexaplot {
namespace {

struct GeometryCase {
  const char* name;
  SheetMeasures sheet;
  SheetGeometry expected;
};

const GeometryCase kCases[] = {
    // A letter-like portrait sheet of a 600 dpi printer, seen from a 96 dpi screen.
    {"portrait 203x279 mm, 600 dpi",
     {96, 96, 600, 600, 203, 279},
     {48, 48, 671, 958, 300, 300, 4495, 6290}},
    {"landscape 279x203 mm, 600 dpi",
     {96, 96, 600, 600, 279, 203},
     {48, 48, 958, 671, 300, 300, 6290, 4495}},
    // Each direction with its own resolution, on screen and on paper.
    {"216x279 mm, printer 300x600, screen 120x96",
     {120, 96, 300, 600, 216, 279},
     {60, 48, 900, 958, 150, 300, 2401, 6290}},
    // A sheet smaller than its margins: nothing of negative size.
    {"20x10 mm", {96, 96, 600, 600, 20, 10}, {48, 48, 0, 0, 300, 300, 300, 300}},
};

TEST(PrintGeometry, HalfInchMarginsOnScreenAndOnPaper) {
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const SheetGeometry g = PrintGeometry(c.sheet);
    EXPECT_EQ(g.controlLeft, c.expected.controlLeft);
    EXPECT_EQ(g.controlTop, c.expected.controlTop);
    EXPECT_EQ(g.controlWidth, c.expected.controlWidth);
    EXPECT_EQ(g.controlHeight, c.expected.controlHeight);
    EXPECT_EQ(g.targetLeft, c.expected.targetLeft);
    EXPECT_EQ(g.targetTop, c.expected.targetTop);
    EXPECT_EQ(g.targetRight, c.expected.targetRight);
    EXPECT_EQ(g.targetBottom, c.expected.targetBottom);
  }
}

}  // namespace
}  // namespace vexaplot
