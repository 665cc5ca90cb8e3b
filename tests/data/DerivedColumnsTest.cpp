#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ChildFrameData.h"
#include "DerivedExpression.h"

namespace vexaplot {
namespace {

// A load with a header: columns "U" and "I" of three data rows after the header's row.
LoadResult Load(std::vector<std::u16string> names, std::vector<XyColumn> columns) {
  LoadResult result;
  result.hasHeader = true;
  result.names = std::move(names);
  result.columns = std::move(columns);
  result.dateColumns.assign(result.columns.size(), false);
  result.ranges.resize(result.columns.size());
  return result;
}

LoadResult PowerLoad(double scale) {
  return Load({u"U", u"I"}, {{0, 1 * scale, 2 * scale, 3 * scale}, {0, 10, 20, 30}});
}

TEST(DerivedColumnsTest, ComputedAfterEveryLoadBesideTheFileColumns) {
  CChildFrameData document;
  document.SetDerived({{u"P", u"[U]*[I]"}, {u"E", u"integ(P, c0)"}});
  EXPECT_EQ(document.ColumnCount(), 2u) << "names nothing yet: two columns of gaps";
  EXPECT_FALSE(document.DerivedFault(0).empty());

  document.AcceptLoad(PowerLoad(1));
  ASSERT_EQ(document.ColumnCount(), 4u);
  EXPECT_EQ(document.FileColumnCount(), 2u);
  EXPECT_EQ(document.ColumnNames(), (std::vector<std::u16string>{u"U", u"I", u"P", u"E"}));
  EXPECT_EQ(document.Column(2), XyColumn({0, 10, 40, 90}));
  EXPECT_EQ(document.Column(3), XyColumn({0, 0, 25, 90}));
  EXPECT_TRUE(document.DerivedFault(0).empty());
  EXPECT_FALSE(document.IsDateColumn(2));
  EXPECT_EQ(document.LoadedRange(2, 1), nullptr);

  // A reload computes them again from the new values.
  const std::shared_ptr<ColumnSet> before = document.SharedColumns();
  document.AcceptLoad(PowerLoad(2));
  EXPECT_EQ(document.Column(2), XyColumn({0, 20, 80, 180}));
  EXPECT_EQ((*before)[2], XyColumn({0, 10, 40, 90})) << "a set handed out does not change";

  // A file that lost a column: its derived column is a column of gaps and says why; the one
  // after it still stands at its place.
  document.AcceptLoad(Load({u"U", u"J"}, {{0, 1, 2, 3}, {0, 5, 5, 5}}));
  ASSERT_EQ(document.ColumnCount(), 4u);
  EXPECT_NE(document.DerivedFault(0).find("no column named \"I\""), std::string::npos);
  EXPECT_TRUE(std::isnan(document.Column(2)[1]));
  EXPECT_EQ(document.Column(2)[0], 0.0);
  EXPECT_EQ(document.ColumnName(3), u"E");
}

TEST(DerivedColumnsTest, PutAndRemoveComputeTheOnesAfterAndRefuseWithoutChange) {
  CChildFrameData document;
  document.AcceptLoad(PowerLoad(1));
  document.PutDerived(0, {u"P", u"U*I"});
  document.PutDerived(1, {u"Q", u"P + 1"});
  ASSERT_EQ(document.ColumnCount(), 4u);
  EXPECT_EQ(document.Column(3), XyColumn({0, 11, 41, 91}));

  // Editing the first computes the second again.
  const std::shared_ptr<ColumnSet> shown = document.SharedColumns();
  document.PutDerived(0, {u"P", u"U - I"});
  EXPECT_EQ(document.Column(3), XyColumn({0, -8, -17, -26}));
  EXPECT_NE(document.SharedColumns(), shown) << "a new set";
  EXPECT_EQ((*shown)[3], XyColumn({0, 11, 41, 91}));

  // Refused: nothing changes, not even the set.
  struct Refusal {
    std::size_t at;
    DerivedColumn column;
  };
  const std::vector<Refusal> refusals = {
      {0, {u"P", u"Q * 2"}},  // names a column after it
      {2, {u"R", u"U +"}},    // does not parse
      {2, {u"U", u"1"}},      // the name of a file column
      {1, {u"P", u"1"}},      // the name of another derived column
      {2, {u"", u"1"}},       // no name
      {3, {u"R", u"1"}},      // past the end
  };
  const std::shared_ptr<ColumnSet> current = document.SharedColumns();
  for (const Refusal& r : refusals) {
    EXPECT_THROW(document.PutDerived(r.at, r.column), CInvalidArgument);
    EXPECT_EQ(document.SharedColumns(), current);
    EXPECT_EQ(document.Derived(), (std::vector<DerivedColumn>{{u"P", u"U - I"}, {u"Q", u"P + 1"}}));
  }

  // Removing the first leaves the second naming what is gone.
  EXPECT_THROW(document.RemoveDerived(2), CInvalidArgument);
  document.RemoveDerived(0);
  EXPECT_EQ(document.ColumnNames(), (std::vector<std::u16string>{u"U", u"I", u"Q"}));
  EXPECT_TRUE(std::isnan(document.Column(2)[1]));
  EXPECT_FALSE(document.DerivedFault(0).empty());
}

}  // namespace
}  // namespace vexaplot
