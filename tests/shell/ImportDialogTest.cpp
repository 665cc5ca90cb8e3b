// The import dialog: its preview follows every setting at once, and its answer decides how the
// file is read and what the first graph shows.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "ChildFrame.h"
#include "CsvDetect.h"
#include "GraphPage.h"
#include "ImportDialog.h"
#include "MainFrame.h"
#include "ShellFixture.h"
#include "StartPage.h"

namespace vexaplot {
namespace {

class ImportDialogTest : public ShellFixture {
 protected:
  // A dialog on content, with the settings detected from it.
  static std::unique_ptr<CImportDialog> DialogOn(const std::string& content) {
    const CsvSample sample = SampleOf(content);
    auto dialog = std::make_unique<CImportDialog>("test.csv", sample, DetectCsvSettings(sample));
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
};

QStringList Labels(const QTableWidget* table) {
  QStringList labels;
  for (int c = 0; c < table->columnCount(); ++c) {
    const QTableWidgetItem* item = table->horizontalHeaderItem(c);
    labels << (item ? item->text() : QString());
  }
  return labels;
}

QStringList Row(const QTableWidget* table, int row) {
  QStringList cells;
  for (int c = 0; c < table->columnCount(); ++c) {
    const QTableWidgetItem* item = table->item(row, c);
    cells << (item ? item->text() : QString());
  }
  return cells;
}

// Chooses the entry of a combo box that holds data value by arrow keys, as a user does.
void ChooseByKeys(QComboBox* box, int value) {
  const int target = box->findData(value);
  ASSERT_GE(target, 0);
  box->setFocus();
  while (box->currentIndex() < target) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > target) QTest::keyClick(box, Qt::Key_Up);
}

// Settings that detection could not choose are the defaults, and the dialog says so.
TEST_F(ImportDialogTest, SaysWhenDetectionCouldNotDecide) {
  CsvSample sample = SampleOf("# comment 1 2 3\n# comment 4 5 6\n");
  sample.headIsWhole = false;
  sample.tableNotReached = true;
  CImportDialog undecided("test.csv", sample, DetectCsvSettings(sample));
  undecided.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&undecided));
  const auto* label = undecided.findChild<QLabel*>(QStringLiteral("ImportUndecided"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(label->text().startsWith(QStringLiteral("Detection could not decide: no table")));
  EXPECT_EQ(undecided.findChild<QComboBox*>(QStringLiteral("ImportSeparator"))->currentData(), 44);

  const auto decided = DialogOn("a;b\n1;2\n3;4\n");
  EXPECT_EQ(decided->findChild<QLabel*>(QStringLiteral("ImportUndecided")), nullptr);
  EXPECT_EQ(decided->findChild<QLabel*>(QStringLiteral("ImportDoubt")), nullptr);
  // A guess the sample did not decide is shown for the user to check.
  const auto guessed = DialogOn("d,v\n03/05/2020 10:00,1\n");
  const auto* doubt = guessed->findChild<QLabel*>(QStringLiteral("ImportDoubt"));
  ASSERT_NE(doubt, nullptr);
  EXPECT_TRUE(doubt->isVisible());
  EXPECT_TRUE(doubt->text().contains(QStringLiteral("day first assumed")));
}

TEST_F(ImportDialogTest, SeparatorChoiceSplitsThePreviewColumns) {
  auto dialog = DialogOn("a;b:c\n1;2:3\n4;5:6\n");
  QTableWidget* preview = dialog->Preview();
  ASSERT_EQ(dialog->Separator(), ';');
  EXPECT_EQ(Labels(preview), QStringList({"a", "b:c"}));
  EXPECT_EQ(preview->rowCount(), 2);

  ChooseByKeys(dialog->SeparatorBox(), ',');
  EXPECT_EQ(Labels(preview), QStringList({"a;b:c"}));

  // Any single character: "Other:" and the character typed.
  ChooseByKeys(dialog->SeparatorBox(), -1);
  EXPECT_FALSE(dialog->OkButtonEnabled());
  dialog->OtherSeparatorEdit()->setFocus();
  QTest::keyClick(dialog->OtherSeparatorEdit(), Qt::Key_Colon);
  EXPECT_EQ(dialog->Separator(), ':');
  EXPECT_EQ(Labels(preview), QStringList({"a;b", "c"}));
  ASSERT_EQ(preview->rowCount(), 2);
  EXPECT_EQ(preview->item(1, 1)->text(), "6");
  EXPECT_TRUE(dialog->OkButtonEnabled());
}

TEST_F(ImportDialogTest, DateColumnsShowAsDatesAndGapsEmpty) {
  auto dialog = DialogOn(
      "time,v,w\n2024-03-01 10:00:00,1,7\n2024-03-01 10:00:05,,8\n2024-03-13 23:59:59,3,\n");
  QTableWidget* preview = dialog->Preview();
  ASSERT_EQ(preview->rowCount(), 3);
  EXPECT_EQ(Row(preview, 0), QStringList({"2024-03-01 10:00:00", "1", "7"}));
  EXPECT_EQ(preview->item(2, 0)->text(), "2024-03-13 23:59:59");

  ChooseByKeys(dialog->MissingBox(), int(MissingMode::kGap));
  EXPECT_EQ(Row(preview, 1), QStringList({"2024-03-01 10:00:05", "", "8"}));
  EXPECT_EQ(Row(preview, 2), QStringList({"2024-03-13 23:59:59", "3", ""}));
  ChooseByKeys(dialog->MissingBox(), int(MissingMode::kZero));
  EXPECT_EQ(Row(preview, 1), QStringList({"2024-03-01 10:00:05", "0", "8"}));
}

// Types text into a line edit over what it holds, as a user does.
void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

// A format that does not fit reads the dates as numbers; the line under the format says how
// many sampled dates it reads, and warns when it leaves some unread.
TEST_F(ImportDialogTest, DateFormatSaysHowManySampledDatesItReads) {
  const std::string iso =
      "time,v\n2024-03-01 10:00:00,1\n2024-03-02 10:00:05,2\n2024-03-13 23:59:59,3\n"
      "2024-03-14 00:00:00,4\n";
  const std::string mixed = "time,v\n01/03/2024,1\n02/03/2024,2\n2024-03-13,3\n2024-03-14,4\n";
  struct Case {
    const std::string* content;
    const char* format;
    const char* says;
    bool warning;
  };
  const Case cases[] = {
      {&iso, "%d/%m/%Y %H:%M:%S", "only 0 of 4 sampled fields of the date column \"time\"", true},
      {&iso, "%Y-%m-%d", "4 of 4 sampled fields of the date column \"time\"", false},
      // The first line makes the column one of dates; the last two lines do not read.
      {&mixed, "%d/%m/%Y", "only 2 of 4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    auto dialog = DialogOn(*c.content);
    QLabel* reading = dialog->DateReadingLabel();
    Retype(dialog->DateFormatEdit(), QString::fromLatin1(c.format));
    EXPECT_TRUE(reading->isVisible());
    EXPECT_TRUE(reading->text().contains(QString::fromLatin1(c.says)))
        << reading->text().toStdString();
    EXPECT_EQ(reading->text().startsWith("Warning"), c.warning);
    EXPECT_TRUE(dialog->OkButtonEnabled());
  }

  // The detected format reads every date; a file without dates has nothing to say.
  auto dialog = DialogOn(iso);
  EXPECT_TRUE(dialog->DateReadingLabel()->isVisible());
  EXPECT_TRUE(dialog->DateReadingLabel()->text().contains("4 of 4"));
  EXPECT_FALSE(dialog->DateReadingLabel()->text().startsWith("Warning"));
  auto plain = DialogOn("t,v\n1,2\n2,3\n");
  EXPECT_FALSE(plain->DateReadingLabel()->isVisible());
}

TEST_F(ImportDialogTest, HeaderChoiceMovesTheFirstLine) {
  auto dialog = DialogOn("t,v\n1,2\n2,3\n");
  QTableWidget* preview = dialog->Preview();
  EXPECT_EQ(Labels(preview), QStringList({"t", "v"}));
  EXPECT_EQ(preview->rowCount(), 2);
  EXPECT_TRUE(preview->horizontalHeader()->font().bold());

  ChooseByKeys(dialog->HeaderBox(), int(HeaderMode::kNo));
  EXPECT_EQ(Labels(preview), QStringList({"col0", "col1"}));
  ASSERT_EQ(preview->rowCount(), 3);
  EXPECT_EQ(Row(preview, 1), QStringList({"1", "2"}));
  EXPECT_FALSE(preview->horizontalHeader()->font().bold());

  // A numeric first line made the header by hand; skipped lines come before it.
  ChooseByKeys(dialog->HeaderBox(), int(HeaderMode::kYes));
  dialog->SkipLinesBox()->setFocus();
  QTest::keyClick(dialog->SkipLinesBox(), Qt::Key_Up);
  EXPECT_EQ(Labels(preview), QStringList({"1", "2"}));
  EXPECT_EQ(Row(preview, 0), QStringList({"2", "3"}));
  EXPECT_EQ(preview->rowCount(), 1);
}

TEST_F(ImportDialogTest, ColumnChoicesStartFromTheFirstGraphRule) {
  auto dialog = DialogOn("time,a,b\n2024-03-01 10:00:00,1,7\n2024-03-01 10:00:05,2,8\n");
  EXPECT_EQ(dialog->XColumn(), 0);
  EXPECT_EQ(dialog->YColumns(), std::vector<int>({1, 2}));
  EXPECT_EQ(dialog->XColumnBox()->itemText(0), "Row number");
}

// A date and a time of day in two columns: the dialog offers their combination, a derived
// column, as X, and the document opened with it draws against it.
TEST_F(ImportDialogTest, DateAndTimeColumnsAreOfferedCombinedAsX) {
  const QString csv =
      WriteFile("split.csv", "Date,Time,T\n12/12/2020,13:08:35,20.5\n13/12/2020,01:08:35,21\n");
  AnswerImportDialog([](CImportDialog& dialog) {
    EXPECT_EQ(dialog.XColumn(), 3);
    EXPECT_EQ(dialog.XColumnBox()->currentText(), "Date Time");
    EXPECT_EQ(dialog.YColumns(), std::vector<int>({2}));
    ClickImportButton(dialog, true);
  });
  CChildFrame* document = Frame()->ImportDataFile(csv);
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(WaitLoaded(document));
  ASSERT_EQ(document->ColumnCount(), 4u);
  EXPECT_TRUE(document->IsDateColumn(3));
  EXPECT_DOUBLE_EQ(document->Column(3)[2], 44178.0 + (1 * 3600 + 8 * 60 + 35) / 86400.0);
  EXPECT_EQ(document->GraphPage(0)->Plot(0).XData, 3);
}

TEST_F(ImportDialogTest, OkOpensTheFileWithTheChosenColumns) {
  const QString csv = WriteFile("chosen.csv", "a;b;c;d\n1;5,5;9;3\n2;6,5;8;4\n3;7,5;7;5\n");
  AnswerImportDialog([](CImportDialog& dialog) {
    EXPECT_TRUE(dialog.DecimalCommaBox()->isChecked());
    EXPECT_EQ(dialog.XColumn(), 0);  // a rises throughout
    EXPECT_EQ(dialog.YColumns(), std::vector<int>({1, 2, 3}));
    ChooseByKeys(dialog.XColumnBox(), -1);
    // Space on an entry of the list turns its check on or off.
    QListWidget* list = dialog.YColumnList();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(dialog.YColumns(), std::vector<int>({0, 1, 3}));
    ClickImportButton(dialog, true);
  });
  CChildFrame* document = Frame()->ImportDataFile(csv);
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(WaitLoaded(document));
  EXPECT_EQ(document->Separator(), ';');
  EXPECT_TRUE(document->Import().decimalComma);
  CGraphPage* page = document->GraphPage(0);
  ASSERT_EQ(page->PlotCount(), 3);
  const int expected[] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(page->Plot(i).Data, expected[i]);
    EXPECT_EQ(page->Plot(i).XData, -1);
  }
  EXPECT_EQ(document->Column(1)[1], 5.5);
}

// Each setting changed in the dialog by keys or clicks reaches the document that OK opens: the
// load reads the file under it. Column choices made before a setting changed stay.
TEST_F(ImportDialogTest, SettingsChangedByTheUserReachTheLoadedDocument) {
  struct Case {
    const char* name;
    const char* content;
    std::function<void(CImportDialog&)> answer;
    std::function<void(CChildFrame&)> check;
  };
  const Case cases[] = {
      {"date format typed; a refused one disables OK", "when,v\n03/04/2024,1\n03/05/2024,2\n",
       [](CImportDialog& dialog) {
         // Detection reads a day's step (March 4th and 5th); the user means April 3rd and May 3rd.
         ASSERT_EQ(dialog.DateFormatEdit()->text(), QStringLiteral("%m/%d/%Y"));
         Retype(dialog.DateFormatEdit(), QStringLiteral("(%d/)+%Y"));
         EXPECT_FALSE(dialog.OkButtonEnabled());
         EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("ImportFormatFault"))->isVisible());
         Retype(dialog.DateFormatEdit(), QStringLiteral("%d/%m/%Y"));
         EXPECT_TRUE(dialog.OkButtonEnabled());
       },
       [](CChildFrame& document) {
         EXPECT_EQ(document.DataTimeFormat(), u"%d/%m/%Y");
         ASSERT_EQ(document.Column(0).size(), 3u);
         EXPECT_EQ(document.Column(0)[2] - document.Column(0)[1], 30.0);
       }},
      {"quotes read as bytes", "name,v\n\"a,b\",1\n\"c,d\",2\n",
       [](CImportDialog& dialog) {
         ASSERT_EQ(dialog.Import().quote, QuoteMode::kDoubleQuote);
         ChooseByKeys(dialog.QuoteBox(), int(QuoteMode::kNone));
       },
       [](CChildFrame& document) {
         EXPECT_EQ(document.Import().quote, QuoteMode::kNone);
         ASSERT_EQ(document.ColumnCount(), 2u);
         EXPECT_NE(document.Column(1)[1], 1.0);  // "b\"" after the comma in "a,b"
       }},
      {"lines end at CR as well", "t,v\n1,2\r5,6\n3,4\n",
       [](CImportDialog& dialog) {
         ASSERT_EQ(dialog.Import().lineEnd, LineEndMode::kLf);
         ChooseByKeys(dialog.LineEndBox(), int(LineEndMode::kCr));
       },
       [](CChildFrame& document) {
         EXPECT_EQ(document.Import().lineEnd, LineEndMode::kCr);
         ASSERT_EQ(document.ColumnCount(), 2u);
         ASSERT_EQ(document.Column(1).size(), 4u);  // "5,6" a line of its own
         EXPECT_EQ(document.Column(1)[2], 6.0);
       }},
      // The separator, the lines to skip and the decimal comma as the user sets them, from
      // whatever detection chose (the box cleared first when it was on).
      {"decimal comma turned on", "a;b\n1;5,5\n2;6,5\n3;7,5\n",
       [](CImportDialog& dialog) {
         ChooseByKeys(dialog.SeparatorBox(), ';');
         dialog.SkipLinesBox()->setFocus();
         while (dialog.SkipLinesBox()->value() > 0) {
           QTest::keyClick(dialog.SkipLinesBox(), Qt::Key_Down);
         }
         QCheckBox* comma = dialog.DecimalCommaBox();
         const QPoint box(6, comma->height() / 2);
         if (comma->isChecked()) QTest::mouseClick(comma, Qt::LeftButton, {}, box);
         ASSERT_FALSE(comma->isChecked());
         QTest::mouseClick(comma, Qt::LeftButton, {}, box);
         EXPECT_TRUE(comma->isChecked());
       },
       [](CChildFrame& document) {
         EXPECT_EQ(document.Separator(), ';');
         EXPECT_TRUE(document.Import().decimalComma);
         ASSERT_EQ(document.ColumnCount(), 2u);
         EXPECT_EQ(document.ColumnName(1), u"b");
         EXPECT_EQ(document.Column(1)[1], 5.5);
       }},
      {"column choices kept when a setting changes", "a;b;c;d\n1;5,5;9;3\n2;6,5;8;4\n3;7,5;7;5\n",
       [](CImportDialog& dialog) {
         ChooseByKeys(dialog.XColumnBox(), -1);
         QListWidget* list = dialog.YColumnList();
         list->setFocus();
         list->setCurrentRow(2);
         QTest::keyClick(list, Qt::Key_Space);
         ASSERT_EQ(dialog.YColumns(), std::vector<int>({1, 3}));
         ChooseByKeys(dialog.MissingBox(), int(MissingMode::kGap));
         EXPECT_EQ(dialog.XColumn(), -1);
         EXPECT_EQ(dialog.YColumns(), std::vector<int>({1, 3}));
       },
       [](CChildFrame& document) {
         EXPECT_EQ(document.Import().missing, MissingMode::kGap);
         CGraphPage* page = document.GraphPage(0);
         ASSERT_EQ(page->PlotCount(), 2);
         EXPECT_EQ(page->Plot(0).Data, 1);
         EXPECT_EQ(page->Plot(1).Data, 3);
         EXPECT_EQ(page->Plot(0).XData, -1);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString csv = WriteFile(QStringLiteral("set%1.csv").arg(++n), c.content);
    AnswerImportDialog([&c](CImportDialog& dialog) {
      c.answer(dialog);
      ClickImportButton(dialog, true);
    });
    CChildFrame* document = Frame()->ImportDataFile(csv);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(WaitLoaded(document));
    c.check(*document);
  }
}

TEST_F(ImportDialogTest, CancelOpensNothing) {
  const QString csv = WriteFile("cancelled.csv", "t,v\n1,2\n");
  AnswerImportDialog([](CImportDialog& dialog) { ClickImportButton(dialog, false); });
  EXPECT_EQ(Frame()->ImportDataFile(csv), nullptr);
  EXPECT_TRUE(Frame()->Documents().empty());
  EXPECT_TRUE(Frame()->StartPage()->isVisible());
}

// The columns the first graph leaves out for its limits are named under the Y columns, with
// where they wait to be added later; ticking one there plots it.
TEST_F(ImportDialogTest, SaysWhichColumnsTheFirstGraphLeavesOut) {
  const std::string many =
      "t,a,b,c,d,e,f,g,h,i,big\n1,1,2,3,4,5,6,7,8,9,1e9\n2,3,4,5,6,7,8,9,10,11,3e9\n"
      "3,2,3,4,5,6,7,8,9,10,2e9\n4,4,5,6,7,8,9,10,11,12,4e9\n";
  auto dialog = DialogOn(many);
  QLabel* leftOut = dialog->LeftOutLabel();
  EXPECT_TRUE(leftOut->isVisible());
  EXPECT_TRUE(leftOut->text().contains(QStringLiteral("not plotted: i, big.")))
      << leftOut->text().toStdString();
  // They wait in the workspace tree, where a double-click adds them.
  EXPECT_TRUE(leftOut->text().contains(QStringLiteral("workspace tree")))
      << leftOut->text().toStdString();
  EXPECT_EQ(dialog->YColumns(), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
  // Space on an entry of the list ticks it.
  QListWidget* list = dialog->YColumnList();
  list->setFocus();
  list->setCurrentRow(9);
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(dialog->YColumns(), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));

  auto few = DialogOn("t,a\n1,5\n2,3\n3,4\n");
  EXPECT_FALSE(few->LeftOutLabel()->isVisible());
}

// Beside the table, a tab shows the first lines of the file as they are written.
TEST_F(ImportDialogTest, TextTabShowsTheFileAsWritten) {
  auto dialog = DialogOn(
      "# logger 7, \xc2\xb0"
      "C\nt;v\n1;2,5\n2;3,5\n");
  QTabWidget* tabs = dialog->PreviewTabs();
  EXPECT_TRUE(dialog->Preview()->isVisible());
  EXPECT_FALSE(dialog->RawText()->isVisible());
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_TRUE(dialog->RawText()->isVisible());
  EXPECT_FALSE(dialog->Preview()->isVisible());
  EXPECT_EQ(dialog->RawText()->toPlainText(), QString::fromUtf8("# logger 7, \xc2\xb0"
                                                                "C\nt;v\n1;2,5\n2;3,5\n"));
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_TRUE(dialog->Preview()->isVisible());

  // Latin-1 bytes that are no UTF-8 show as Latin-1; at most kRawTextLines lines are shown.
  std::string text = "t,\xb5m\n";
  for (int i = 0; i < 300; ++i) text += std::to_string(i) + ",1\n";
  auto latin = DialogOn(text);
  const QStringList lines = latin->RawText()->toPlainText().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), CImportDialog::kRawTextLines);
  EXPECT_EQ(lines.front(), QString::fromLatin1("t,\xb5m"));
}

// A column of words (a machine's mode) shows its words in the preview, and is not offered for
// the first graph; in a file of an 8-bit code page the names, the words and the text tab read
// in that page.
TEST_F(ImportDialogTest, TextColumnsShowTheirWordsInTheFilesCodePage) {
  auto modes = DialogOn("t,mode,v\n0,IDLE,1.5\n1,RUN,2\n2,RUN,4\n3,IDLE,3\n4,RUN,5\n");
  EXPECT_EQ(Row(modes->Preview(), 0), QStringList({"0", "IDLE", "1.5"}));
  EXPECT_EQ(Row(modes->Preview(), 4), QStringList({"4", "RUN", "5"}));
  EXPECT_EQ(modes->YColumns(), std::vector<int>({2}));
  // Read otherwise than detection read it, the column is numbers again.
  ChooseByKeys(modes->MissingBox(), int(MissingMode::kGap));
  EXPECT_EQ(Row(modes->Preview(), 0), QStringList({"0", "", "1.5"}));

  std::string central =
      "\"Teplota ve\xb0"
      "C\",\"Re\x9eim\",\"Tlak \xe8"
      "erpadla\"\r\n";
  for (int i = 0; i < 6; ++i)
    central += "\"2" + std::to_string(i) + ".5\",\"" + (i % 2 ? "Stop" : "B\xec\x9e\xed") +
               "\",\"1." + std::to_string(i) + "\"\r\n";
  auto dialog = DialogOn(central);
  EXPECT_EQ(Labels(dialog->Preview()),
            QStringList({u"Teplota ve\u00b0C"_qs, u"Re\u017eim"_qs, u"Tlak \u010derpadla"_qs}));
  EXPECT_EQ(Row(dialog->Preview(), 0), QStringList({"20.5", u"B\u011b\u017e\u00ed"_qs, "1"}));
  EXPECT_EQ(Row(dialog->Preview(), 1), QStringList({"21.5", "Stop", "1.1"}));
  EXPECT_TRUE(dialog->RawText()->toPlainText().startsWith(
      u"\"Teplota ve\u00b0C\",\"Re\u017eim\",\"Tlak \u010derpadla\""_qs));
}

// The date-time format offers the common formats in its list, and any other can be typed.
TEST_F(ImportDialogTest, DateFormatIsChosenFromAListOrTyped) {
  auto dialog =
      DialogOn("time,v\n2024-03-01 10:00:00,1\n2024-03-02 10:00:05,2\n2024-03-13 23:59:59,3\n");
  QComboBox* box = dialog->DateFormatBox();
  ASSERT_TRUE(box->isEditable());
  QStringList offered;
  for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
  EXPECT_EQ(offered, CImportDialog::CommonDateFormats());
  EXPECT_TRUE(offered.contains(QStringLiteral("%Y-%m-%d %H:%M:%S")));
  EXPECT_TRUE(offered.contains(QStringLiteral("%m/%d/%Y %H:%M:%S")));

  Retype(dialog->DateFormatEdit(), QStringLiteral("%d/%m/%Y"));
  EXPECT_TRUE(dialog->DateReadingLabel()->text().startsWith("Warning"));
  // Arrow keys walk the list; the format chosen is the format read.
  const int target = box->findText(QStringLiteral("%Y-%m-%d %H:%M:%S"));
  ASSERT_GE(target, 0);
  box->setFocus();
  for (int n = 0; box->currentIndex() != target && n < 40; ++n) {
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  }
  EXPECT_EQ(dialog->DataTimeFormat(), u"%Y-%m-%d %H:%M:%S");
  EXPECT_TRUE(dialog->DateReadingLabel()->text().contains("3 of 3"))
      << dialog->DateReadingLabel()->text().toStdString();
  EXPECT_EQ(dialog->Preview()->item(0, 0)->text(), QStringLiteral("2024-03-01 10:00:00"));
}

// An empty file, or one with NUL bytes that is not UTF-16 text, says so instead of opening an
// empty document, whether it is opened through the import dialog or directly.
TEST_F(ImportDialogTest, EmptyAndBinaryFilesSaySoAndOpenNothing) {
  struct Row {
    const char* name;
    QByteArray bytes;
    const char* says;  // nullptr: the file opens
  };
  const Row rows[] = {
      {"empty.csv", QByteArray(), "The file empty.csv is empty"},
      {"image.dat", QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010"),
       "The file image.dat is not a text file"},
      {"late.log", QByteArray(2000, 'a') + QByteArray("\0\0", 2), nullptr},
      // UTF-16 text without a byte-order mark: NUL bytes, but text.
      {"wide.csv", QByteArray::fromHex("74002c0076000a0031002c0032000a00"), nullptr},
  };
  for (const Row& row : rows) {
    for (const bool import : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (import ? " imported" : " opened"));
      const QString path = WriteFile(QString::fromLatin1(row.name), row.bytes);
      if (import && !row.says) {
        AnswerImportDialog([](CImportDialog& dialog) { ClickImportButton(dialog, true); });
      }
      CChildFrame* document = import ? Frame()->ImportDataFile(path) : Frame()->OpenDataFile(path);
      const QStringList told = TakeMessageBoxes();
      if (row.says) {
        EXPECT_EQ(document, nullptr);
        EXPECT_TRUE(Frame()->Documents().empty());
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.front().contains(QString::fromLatin1(row.says)))
            << told.front().toStdString();
      } else {
        EXPECT_NE(document, nullptr);
        EXPECT_FALSE(told.join(u'\n').contains(QStringLiteral("nothing to plot")));
      }
      Frame()->CloseAllDocuments();
    }
  }
}

}  // namespace
}  // namespace vexaplot
