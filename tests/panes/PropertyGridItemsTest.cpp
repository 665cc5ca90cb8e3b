/*
 * Tests the property-grid item classes: typed text converted into a value item that keeps its
 * type, values formatted as the grid shows them, enum items that map integers to labels and back,
 * the CSV file item with its reload notice, and the colour item. Most checks are table-driven: a
 * local struct array of inputs and expected results is looped over under SCOPED_TRACE, so a
 * failing row names its input. Each row builds its own item, so no state carries from one case to
 * the next.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

#include "MFCPropertyGridColorProperty.h"
#include "MFCPropertyGridEnum.h"
#include "MFCPropertyGridFilePropertyEx.h"
#include "MFCPropertyGridPropertyEx.h"

namespace vexaplot {
namespace {

// Converts text in a value item that starts with initial and returns (accepted, new value).
std::pair<bool, QVariant> Convert(const QVariant& initial, const QString& text) {
  // A fresh item per call: the initial value's type alone decides how TextToVar parses the text,
  // and the name plays no part in any result.
  CMFCPropertyGridPropertyEx item(QStringLiteral("V"), initial);
  // The return only says whether the value's type is handled; unparsable text is still accepted
  // and yields zero, as the tables below expect.
  const bool accepted = item.TextToVar(text);
  return {accepted, item.GetValue()};
}

// The short rows show the cut to the type's width: "70000" becomes 70000 - 65536 = 4464, and "-1"
// as ushort becomes 65535. The int rows read decimal only, so "0x10" stops at the x and gives 0,
// while "99999999999" is clamped to 2147483647 rather than cut.
TEST(PropertyGridPropertyEx, ConvertsTextByTheValueType) {
  // One row: the value the item starts with, the text typed, and the value expected afterwards.
  const struct {
    QVariant initial;
    QString text;
    QVariant expected;
  } cases[] = {
      // short, ushort, uint: ParseInteger, cut to the width of the type
      {QVariant::fromValue<short>(1), QStringLiteral(" 42"), QVariant::fromValue<short>(42)},
      {QVariant::fromValue<short>(1), QStringLiteral("-7"), QVariant::fromValue<short>(-7)},
      {QVariant::fromValue<short>(1), QStringLiteral("0x1F"), QVariant::fromValue<short>(31)},
      {QVariant::fromValue<short>(1), QStringLiteral("0x10"), QVariant::fromValue<short>(16)},
      {QVariant::fromValue<short>(1), QStringLiteral("12abc"), QVariant::fromValue<short>(12)},
      {QVariant::fromValue<short>(1), QStringLiteral("- 5"), QVariant::fromValue<short>(0)},
      {QVariant::fromValue<short>(1), QStringLiteral("0x"), QVariant::fromValue<short>(0)},
      {QVariant::fromValue<short>(1), QStringLiteral("70000"), QVariant::fromValue<short>(4464)},
      {QVariant::fromValue<short>(1), QStringLiteral("abc"), QVariant::fromValue<short>(0)},
      {QVariant::fromValue<ushort>(1), QStringLiteral("0x10"), QVariant::fromValue<ushort>(16)},
      {QVariant::fromValue<ushort>(1), QStringLiteral("-1"), QVariant::fromValue<ushort>(65535)},
      {QVariant(1u), QStringLiteral("0x10"), QVariant(16u)},
      {QVariant(1u), QStringLiteral("0xFFFFFFFF"), QVariant(4294967295u)},
      {QVariant(1u), QStringLiteral("-1"), QVariant(4294967295u)},
      {QVariant(1u), QStringLiteral(""), QVariant(0u)},
      // int: the C library's decimal reading
      {QVariant(1), QStringLiteral(" 42"), QVariant(42)},
      {QVariant(1), QStringLiteral("-7"), QVariant(-7)},
      {QVariant(1), QStringLiteral("+7"), QVariant(7)},
      {QVariant(1), QStringLiteral("0x10"), QVariant(0)},
      {QVariant(1), QStringLiteral("12abc"), QVariant(12)},
      {QVariant(1), QStringLiteral("- 5"), QVariant(0)},
      {QVariant(1), QStringLiteral("abc"), QVariant(0)},
      {QVariant(1), QStringLiteral("40000"), QVariant(40000)},
      {QVariant(1), QStringLiteral("99999999999"), QVariant(2147483647)},
      // float and double
      {QVariant(1.0f), QStringLiteral(" 1.5 "), QVariant(1.5f)},
      {QVariant(1.0f), QStringLiteral(""), QVariant(0.0f)},
      {QVariant(1.0), QStringLiteral("0.01"), QVariant(0.01)},
      {QVariant(1.0), QStringLiteral("  -2.5e3\t"), QVariant(-2500.0)},
      {QVariant(1.0), QStringLiteral(""), QVariant(0.0)},
      {QVariant(1.0), QStringLiteral("   "), QVariant(0.0)},
      {QVariant(1.0), QStringLiteral("3.5xyz"), QVariant(3.5)},
      {QVariant(1.0), QStringLiteral("xyz"), QVariant(0.0)},
      {QVariant(1.0), QStringLiteral("1,5"), QVariant(1.0)},
      // text
      {QVariant(QStringLiteral("a")), QStringLiteral(" %d.%m.%y "),
       QVariant(QStringLiteral(" %d.%m.%y "))},
      // bool: exactly "True", trailing white space ignored
      {QVariant(false), QStringLiteral("True"), QVariant(true)},
      {QVariant(false), QStringLiteral("True  "), QVariant(true)},
      {QVariant(true), QStringLiteral("true"), QVariant(false)},
      {QVariant(true), QStringLiteral(" True"), QVariant(false)},
      {QVariant(true), QStringLiteral("1"), QVariant(false)},
      // byte: the first character's low eight bits
      {QVariant::fromValue<uchar>(44), QStringLiteral(";"), QVariant::fromValue<uchar>(59)},
      {QVariant::fromValue<uchar>(44), QStringLiteral("ab"), QVariant::fromValue<uchar>(97)},
      {QVariant::fromValue<uchar>(44), QStringLiteral(""), QVariant::fromValue<uchar>(0)},
      {QVariant::fromValue<uchar>(44), QString(QChar(0x0141)), QVariant::fromValue<uchar>(0x41)},
  };
  // SCOPED_TRACE labels any failure with the starting type name and the text, because the rows are
  // otherwise indistinguishable in gtest output.
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 <- \"%2\"").arg(c.initial.typeName(), c.text).toStdString());
    const auto [accepted, value] = Convert(c.initial, c.text);
    // Every listed row is accepted, including empty and non-numeric text.
    EXPECT_TRUE(accepted);
    // The type must survive the conversion; a short that overflows stays a short and is not
    // widened.
    EXPECT_EQ(value.typeId(), c.initial.typeId());
    EXPECT_EQ(value, c.expected) << value.toString().toStdString();
  }
}

// qlonglong and QDate are not among the handled types: TextToVar returns false and the item's
// value is left exactly as it started.
TEST(PropertyGridPropertyEx, RefusesOtherTypesAndKeepsTheValue) {
  const QVariant others[] = {QVariant(qlonglong(5)), QVariant(QDate(2020, 1, 2))};
  for (const QVariant& initial : others) {
    SCOPED_TRACE(initial.typeName());
    const auto [accepted, value] = Convert(initial, QStringLiteral("7"));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(value, initial);
  }
}

// FormatVariant prints float and double with six decimals (0.01 gives "0.010000"), bool as "True"
// or "False", a uchar as the character with that code (59 gives ";"), and text unchanged.
TEST(PropertyGridProperty, FormatsValuesAsTheGridShowsThem) {
  const struct {
    QVariant value;
    const char* shown;
  } cases[] = {
      {QVariant::fromValue<short>(-3), "-3"},
      {QVariant(-40000), "-40000"},
      {QVariant::fromValue<ushort>(65535), "65535"},
      {QVariant(4294967295u), "4294967295"},
      {QVariant(0.01), "0.010000"},
      {QVariant(2.5f), "2.500000"},
      {QVariant(true), "True"},
      {QVariant(false), "False"},
      {QVariant::fromValue<uchar>(59), ";"},
      {QVariant(QStringLiteral("%d/%m/%Y")), "%d/%m/%Y"},
  };
  // The expected text is Latin-1, which covers every row in the table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(FormatVariant(c.value), QString::fromLatin1(c.shown));
  }
}

// Builds a fresh enum item whose labels map to the character codes of the separators they name.
// Each test row calls it again, so a value set in one row cannot leak into the next.
std::unique_ptr<CMFCPropertyGridEnum> MakeSeparator() {
  auto item = std::make_unique<CMFCPropertyGridEnum>(QStringLiteral("Separator"),
                                                     QStringLiteral("Separator char"), 3022);
  item->AddChoice(QStringLiteral("space"), 32);
  item->AddChoice(QStringLiteral("tab"), 9);
  item->AddChoice(QStringLiteral(","), 44);
  item->AddChoice(QStringLiteral(";"), 59);
  return item;
}

// An integer value shows its label and reads back as itself; a short works like an int. An integer
// with no label shows empty text. A string is shown exactly as set and is looked up
// case-sensitively, reading back as the default no-match value 0 when no label equals it.
TEST(PropertyGridEnum, ShowsTheLabelOfAnIntegerAndReadsItBack) {
  const struct {
    QVariant set;
    const char* shown;
    int read;
  } cases[] = {
      {QVariant(59), ";", 59},
      {QVariant(32), "space", 32},
      {QVariant::fromValue<short>(9), "tab", 9},
      {QVariant(65), "", 0},  // no label: empty text, read as the no-match value
      {QVariant(QStringLiteral("tab")), "tab", 9},
      {QVariant(QStringLiteral("Tab")), "Tab", 0},  // labels compare case-sensitively
      {QVariant(QStringLiteral("other")), "other", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set.toString().toStdString());
    const auto item = MakeSeparator();
    item->SetValue(c.set);
    EXPECT_EQ(item->GetValue().toString(), QString::fromLatin1(c.shown));
    // GetIntValue always hands back an Int variant, whatever type was set.
    const QVariant read = item->GetIntValue();
    EXPECT_EQ(read.typeId(), QMetaType::Int);
    EXPECT_EQ(read.toInt(), c.read);
  }
}

// Duplicate labels appear only once in GetOptions, here "col0" for both 0 and 2. Lookup by label
// takes the last equal label, so "col0" reads as 2, while lookup by integer takes the first label
// with that integer. The no-match value -1 shows empty text and is also what an unmatched label
// such as "COL1" reads as.
TEST(PropertyGridEnum, NoMatchValueDuplicatesAndReference) {
  CMFCPropertyGridEnum item(QStringLiteral("Data"), QStringLiteral("Plot DATA"), 3012);
  item.SetNoMatchValue(-1);
  item.AddChoice(QStringLiteral("col0"), 0);
  item.AddChoice(QStringLiteral("col1"), 1);
  item.AddChoice(QStringLiteral("col0"), 2);
  EXPECT_EQ(item.GetOptions(), (QStringList{QStringLiteral("col0"), QStringLiteral("col1")}));

  item.SetValue(QStringLiteral("col0"));
  EXPECT_EQ(item.GetIntValue().toInt(), 2) << "the last equal label wins";
  item.SetValue(0);
  EXPECT_EQ(item.GetValue().toString(), QStringLiteral("col0")) << "the first integer's label";
  item.SetValue(-1);
  EXPECT_EQ(item.GetValue().toString(), QString());
  EXPECT_EQ(item.GetIntValue().toInt(), -1);
  item.SetValue(QStringLiteral("COL1"));
  EXPECT_EQ(item.GetIntValue().toInt(), -1);

  // SetOriginalValue turns integers into labels the same way SetValue does, so 7, which has no
  // label, gives empty text. ResetOriginalValue copies the original into the current value, after
  // which the item no longer counts as modified.
  item.SetOriginalValue(1);
  EXPECT_EQ(item.GetOriginalValue().toString(), QStringLiteral("col1"));
  item.SetOriginalValue(7);
  EXPECT_EQ(item.GetOriginalValue().toString(), QString());
  item.SetOriginalValue(1);
  item.ResetOriginalValue();
  EXPECT_EQ(item.GetValue().toString(), QStringLiteral("col1"));
  EXPECT_FALSE(item.IsModified());
}

// The constructor fixes the description, data, dialog kind, default extension, flags and filter;
// only the name and path come from the caller. The filter uses the pipe-separated form ending in
// "||", and GetNameFilters keeps only the display part of each pair, dropping the bare patterns.
// The tooltip repeats the path.
TEST(PropertyGridFilePropertyEx, IsAnOpenFileItemForCsvFiles) {
  CMFCPropertyGridFilePropertyEx item(QStringLiteral("File"), QStringLiteral("/data/a.csv"));
  EXPECT_EQ(item.GetName(), QStringLiteral("File"));
  EXPECT_EQ(item.GetValue().toString(), QStringLiteral("/data/a.csv"));
  EXPECT_EQ(item.GetDescription(), QStringLiteral("CSV File"));
  EXPECT_EQ(item.GetData(), 3001);
  EXPECT_TRUE(item.IsOpenFileDialog());
  EXPECT_EQ(item.GetDefaultExtension(), QStringLiteral("*.cvs"));
  EXPECT_EQ(item.GetFlags(), 6u);
  EXPECT_EQ(item.GetFilter(), QStringLiteral("CSV File (*.csv)|*.csv|All File (*.*)|*.*||"));
  EXPECT_EQ(item.GetNameFilters(),
            (QStringList{QStringLiteral("CSV File (*.csv)"), QStringLiteral("All File (*.*)")}));
  EXPECT_FALSE(item.IsPlain());
  EXPECT_TRUE(item.HasReloadButton());
  EXPECT_EQ(item.GetValueTooltip(), QStringLiteral("/data/a.csv"));
}

// OnClickReload without a notify function does nothing. Once one is set, it is called with the
// item itself. After SetPlain(true), the reload button goes away and reload stops notifying, and
// the value is never touched.
TEST(PropertyGridFilePropertyEx, ReloadCallsTheNotifyFunctionUnlessPlain) {
  CMFCPropertyGridFilePropertyEx item(QStringLiteral("File"), QStringLiteral("a.csv"));
  item.OnClickReload();  // no notify function yet: nothing happens
  std::vector<CMFCPropertyGridProperty*> calls;
  item.SetNotify([&calls](CMFCPropertyGridProperty* p) { calls.push_back(p); });
  item.OnClickReload();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], &item);
  item.SetPlain(true);
  EXPECT_FALSE(item.HasReloadButton());
  item.OnClickReload();
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(item.GetValue().toString(), QStringLiteral("a.csv"));
}

// The colour is stored with red in the low byte, so 0x00332211 is red 0x11, green 0x22, blue 0x33,
// and FormatProperty prints those three bytes as red, green, blue. Setting -1 selects automatic:
// the text becomes the button's label and the colour is the one passed to EnableAutomaticButton.
// ColorrefOf reverses ToQColor.
TEST(PropertyGridColorProperty, ShowsRedGreenBlueOrTheAutomaticLabel) {
  CMFCPropertyGridColorProperty item(QStringLiteral("Line Color"), 0x00332211);
  item.EnableAutomaticButton(QStringLiteral("Default"), QColor(240, 240, 240));
  EXPECT_EQ(item.FormatProperty(), QStringLiteral("112233"));
  EXPECT_EQ(item.ToQColor(item.GetColor()), QColor(0x11, 0x22, 0x33));
  item.SetColor(-1);
  EXPECT_EQ(item.FormatProperty(), QStringLiteral("Default"));
  EXPECT_EQ(item.ToQColor(-1), QColor(240, 240, 240));
  EXPECT_EQ(ColorrefOf(QColor(0x11, 0x22, 0x33)), 0x00332211);
}

}  // namespace
}  // namespace vexaplot
