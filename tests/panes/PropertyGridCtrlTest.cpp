/*
 * Drives CMFCPropertyGridCtrl through real key presses and mouse clicks. It checks editing and
 * committing, the bold mark of a changed value, choice, bool, colour and file editors, ordering,
 * collapsing and the description area. The fixture builds a shown grid of two groups, and each
 * test finds items through FindItemByData with their numbers. Helpers send keys to whichever
 * widget has the focus and then run queued events and deferred deletes, so an editor that has
 * closed is really gone before the next check. OnNextDialog queues work that runs inside a modal
 * dialog's own event loop.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "MFCPropertyGridColorProperty.h"
#include "MFCPropertyGridCtrl.h"
#include "MFCPropertyGridEnum.h"
#include "MFCPropertyGridFilePropertyEx.h"
#include "MFCPropertyGridPropertyEx.h"
#include "PropertyGridEditors.h"
#include "PropertyGridModel.h"

namespace vexaplot {
namespace {

// A shown grid with two groups:
//   "Plot" (3007): "Name" 3010 text, "Line Width" 3008 short, "Line Color" 3009 colour,
//                  "Point" 3029 choice, "Axis Log" 3017 bool
//   "Document" (3000): "File" 3001, "End" 3032 int
class PropertyGridCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Items are created with new and handed to AddSubItem and AddProperty; the test keeps raw
    // pointers only through m_file and FindItemByData.
    auto* plot = new CMFCPropertyGridProperty(QStringLiteral("Plot"), 3007);
    plot->AddSubItem(new CMFCPropertyGridPropertyEx(
        QStringLiteral("Name"), QStringLiteral("Plot-1"), QStringLiteral("Plot Name"), 3010));
    plot->AddSubItem(new CMFCPropertyGridPropertyEx(QStringLiteral("Line Width"),
                                                    QVariant::fromValue<short>(1),
                                                    QStringLiteral("Line Width"), 3008));
    // The colour int holds red in its low byte, so 0x0000FF shows as "ff0000". QColor(0x12, 0x34,
    // 0x56) later reads back as 0x563412.
    auto* color = new CMFCPropertyGridColorProperty(QStringLiteral("Line Color"), 0x0000FF,
                                                    QStringLiteral("Line Color"), 3009);
    color->EnableOtherButton(QStringLiteral("Other..."));
    color->EnableAutomaticButton(QStringLiteral("Default"), QColor(240, 240, 240));
    plot->AddSubItem(color);
    auto* point = new CMFCPropertyGridEnum(QStringLiteral("Point"), QStringLiteral("Point"), 3029);
    point->AddChoice(QStringLiteral("None"), 0);
    point->AddChoice(QStringLiteral("EmptySquare"), 1);
    point->AddChoice(QStringLiteral("SolidSquare"), 2);
    // Setting the value and the original value to the same choice makes the item start unchanged,
    // not bold.
    point->SetValue(1);
    point->SetOriginalValue(1);
    plot->AddSubItem(point);
    plot->AddSubItem(new CMFCPropertyGridPropertyEx(QStringLiteral("Axis Log"), QVariant(false),
                                                    QStringLiteral("Axis Log scale"), 3017));
    auto* document = new CMFCPropertyGridProperty(QStringLiteral("Document"), 3000);
    m_file = new CMFCPropertyGridFilePropertyEx(QStringLiteral("File"), QStringLiteral("a.csv"));
    document->AddSubItem(m_file);
    document->AddSubItem(new CMFCPropertyGridPropertyEx(QStringLiteral("End"), QVariant(-1),
                                                        QStringLiteral("End data line"), 3032));
    m_grid.AddProperty(plot);
    m_grid.AddProperty(document);
    m_grid.resize(320, 480);
    m_grid.show();
    // The grid must be the active window with the focus, or the key clicks sent to the focused
    // widget would land nowhere.
    QApplication::setActiveWindow(&m_grid);
    m_grid.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
  }

  CPropertyGridView* View() { return m_grid.GetView(); }
  CMFCPropertyGridProperty* Item(int id) { return m_grid.FindItemByData(id); }
  // Maps an item and a column (0 is the name, 1 is the value) to its rectangle in the view, so
  // clicks hit that cell.
  QRect Cell(int id, int column) {
    return View()->visualRect(m_grid.GetModel()->IndexOf(Item(id), column));
  }
  void Click(int id, int column) {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, Cell(id, column).center());
  }
  // Presses a key on the focused widget and lets the queued commit and editor removal run.
  static void Key(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    Settle();
  }

 public:
  // processEvents alone leaves deleteLater requests of the closed editors pending. Sending the
  // DeferredDelete events removes those editors, so findChild and focus checks see the state after
  // editing ends.
  static void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Types each character into whatever has the focus at that moment, as a keyboard does.
  static void Type(const QString& text) {
    // The focus is read again for each character: the first one typed on a row opens the editor,
    // and the rest then go into it.
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Settle();
  }
  // Empties the text of the open editor.
  static void ClearEditor() {
    QWidget* focus = QApplication::focusWidget();
    // Only one of the casts can succeed; a line edit is cleared, and an editable combo loses its
    // edit text.
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->clear();
    if (auto* combo = qobject_cast<QComboBox*>(focus)) combo->clearEditText();
  }
  QString Shown(int id) {
    // The text the model shows in the value column, which may differ from the stored value, as
    // with colours.
    return m_grid.GetModel()->IndexOf(Item(id), 1).data(Qt::DisplayRole).toString();
  }
  // The model reports a bold font for a value that differs from its original.
  bool Bold(int id) {
    return m_grid.GetModel()->IndexOf(Item(id), 1).data(Qt::FontRole).value<QFont>().bold();
  }
  QStringList RowNames() {
    QStringList names;
    // indexBelow walks only rows that are visible, so collapsed children are left out.
    for (QModelIndex at = m_grid.GetModel()->index(0, 0); at.isValid();
         at = View()->indexBelow(at)) {
      names.append(at.data().toString());
    }
    return names;
  }
  // Runs action once the next modal dialog is shown.

 protected:
  static void OnNextDialog(std::function<void(QWidget*)> action) {
    // A zero-time single shot runs in the modal dialog's event loop once it has started, which is
    // when activeModalWidget returns it. The ASSERT inside only leaves the lambda.
    QTimer::singleShot(0, [action] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      action(dialog);
    });
  }

  CMFCPropertyGridCtrl m_grid;
  CMFCPropertyGridFilePropertyEx* m_file = nullptr;
};

TEST_F(PropertyGridCtrlTest, EnterEditsTheValueCommitsAndMarksItChanged) {
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  Click(3008, 0);
  // A click on the name column selects the row without opening an editor; Return then opens one.
  EXPECT_EQ(m_grid.GetCurSel(), Item(3008));
  Key(Qt::Key_Return);
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("1"));
  edit->selectAll();
  // "0x10" is accepted as hexadecimal and stored as the short 16.
  Type(QStringLiteral("0x10"));
  Key(Qt::Key_Return);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<CMFCPropertyGridProperty*>(), Item(3008));
  EXPECT_EQ(Item(3008)->GetValue(), QVariant::fromValue<short>(16));
  EXPECT_EQ(Shown(3008), QStringLiteral("16"));
  EXPECT_TRUE(Item(3008)->IsModified());
  EXPECT_TRUE(Bold(3008));
  // Only the edited item turns bold; the untouched End stays plain.
  EXPECT_FALSE(Bold(3032));
  EXPECT_EQ(QApplication::focusWidget(), View()) << "no editor open";

  // Applying the value (new reference, mark cleared) draws it plain again.
  Item(3008)->SetOriginalValue(Item(3008)->GetValue());
  Item(3008)->ResetOriginalValue();
  EXPECT_FALSE(Item(3008)->IsModified());
  EXPECT_FALSE(Bold(3008));
  EXPECT_EQ(Shown(3008), QStringLiteral("16"));
}

TEST_F(PropertyGridCtrlTest, EscapeCancelsAndF2OrTypingStartsEditing) {
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  Click(3010, 1);
  Key(Qt::Key_F2);
  ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  Type(QStringLiteral("xyz"));
  // Escape drops the typed text: no signal, and the value and its mark stay as they were.
  Key(Qt::Key_Escape);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(Item(3010)->GetValue().toString(), QStringLiteral("Plot-1"));
  EXPECT_FALSE(Item(3010)->IsModified());

  // Typing on a selected row opens the editor with the typed text in it.
  Click(3032, 0);
  // Typing on a selected row, with no editor open, starts editing with the typed text; Enter of
  // the keypad commits like Return.
  Type(QStringLiteral("40000"));
  Key(Qt::Key_Enter);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(Item(3032)->GetValue(), QVariant(40000));
  EXPECT_EQ(Shown(3032), QStringLiteral("40000"));
}

TEST_F(PropertyGridCtrlTest, ArrowsMoveAndTabCommitsAndMovesOn) {
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  Click(3010, 0);
  Key(Qt::Key_Down);
  EXPECT_EQ(m_grid.GetCurSel(), Item(3008));
  EXPECT_EQ(m_grid.GetDescriptionName(), QStringLiteral("Line Width"));
  Key(Qt::Key_Up);
  EXPECT_EQ(m_grid.GetCurSel(), Item(3010));
  EXPECT_EQ(m_grid.GetDescriptionText(), QStringLiteral("Plot Name"));
  Key(Qt::Key_F2);
  ClearEditor();
  Type(QStringLiteral("Temperature"));
  // Tab commits the open edit, like Return.
  Key(Qt::Key_Tab);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(Item(3010)->GetValue().toString(), QStringLiteral("Temperature"));
  EXPECT_TRUE(Item(3010)->IsModified());
}

TEST_F(PropertyGridCtrlTest, EditingBackToTheReferenceClearsTheMark) {
  Click(3032, 1);
  Key(Qt::Key_F2);
  ClearEditor();
  Type(QStringLiteral("5"));
  Key(Qt::Key_Return);
  EXPECT_TRUE(Bold(3032));
  Key(Qt::Key_F2);
  ClearEditor();
  // Typing the original -1 again makes the value equal its reference, so the mark and the bold go.
  Type(QStringLiteral("-1"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(Item(3032)->IsModified());
  EXPECT_FALSE(Bold(3032));
}

TEST_F(PropertyGridCtrlTest, ChoiceIsPickedOrTypedAndBoolOnlyPicked) {
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  Click(3029, 1);
  Key(Qt::Key_F2);
  auto* combo = View()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  // The choice editor is an editable combo that lists the three labels and starts at the current
  // one.
  EXPECT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), QStringLiteral("EmptySquare"));
  // Sent straight to the combo without settling: Down picks the next choice.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // the next choice
  Key(Qt::Key_Return);
  ASSERT_GE(changed.count(), 1);
  auto* point = static_cast<CMFCPropertyGridEnum*>(Item(3029));
  EXPECT_EQ(point->GetValue().toString(), QStringLiteral("SolidSquare"));
  EXPECT_EQ(point->GetIntValue().toInt(), 2);

  Key(Qt::Key_F2);
  ASSERT_NE(View()->findChild<QComboBox*>(), nullptr);
  ClearEditor();
  // Labels match case-sensitively, so "solidsquare" is kept as text but matches no label.
  Type(QStringLiteral("solidsquare"));
  Key(Qt::Key_Return);
  EXPECT_EQ(point->GetValue().toString(), QStringLiteral("solidsquare"));
  EXPECT_EQ(point->GetIntValue().toInt(), 0) << "no label matches: the no-match value";

  Click(3017, 1);
  Key(Qt::Key_F2);
  auto* boolCombo = View()->findChild<QComboBox*>();
  ASSERT_NE(boolCombo, nullptr);
  // A bool is not editable as text; its list holds True before False.
  EXPECT_FALSE(boolCombo->isEditable());
  EXPECT_EQ(boolCombo->itemText(0), QStringLiteral("True"));
  EXPECT_EQ(boolCombo->itemText(1), QStringLiteral("False"));
  EXPECT_EQ(boolCombo->currentText(), QStringLiteral("False"));
  Key(Qt::Key_Up);
  Key(Qt::Key_Return);
  EXPECT_EQ(Item(3017)->GetValue(), QVariant(true));
  EXPECT_EQ(Shown(3017), QStringLiteral("True"));
}

// A label typed into a choice just opened by F2 or Enter replaces the shown one; typing on the
// row opens the editor with that character.
TEST_F(PropertyGridCtrlTest, TypedChoiceReplacesTheShownOne) {
  auto* point = static_cast<CMFCPropertyGridEnum*>(Item(3029));
  // F2 and Return each open the editor with the shown label selected, so the typed label replaces
  // it instead of being appended.
  for (const Qt::Key opener : {Qt::Key_F2, Qt::Key_Return}) {
    m_grid.SetCurSel(point);
    View()->setFocus();
    Key(opener);
    ASSERT_NE(View()->findChild<QComboBox*>(), nullptr);
    Type(QStringLiteral("None"));
    Key(Qt::Key_Return);
    EXPECT_EQ(point->GetValue().toString(), QStringLiteral("None")) << "opened by " << opener;
    EXPECT_EQ(point->GetIntValue().toInt(), 0);
    // Puts the choice back to EmptySquare so that the next opener starts from the same state.
    point->SetValue(1);
  }
  // No editor is open and the row is still selected, so the first typed character opens the editor
  // with that character in it.
  Type(QStringLiteral("SolidSquare"));
  Key(Qt::Key_Return);
  EXPECT_EQ(point->GetValue().toString(), QStringLiteral("SolidSquare"));
  EXPECT_EQ(point->GetIntValue().toInt(), 2);
}

// The arrow keys step through the choices without ending editing; Enter applies the choice
// reached, once. A pick from the list ends editing at once.
TEST_F(PropertyGridCtrlTest, ArrowsStepThroughChoicesUntilEnterAndAListPickEndsEditing) {
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  auto* point = static_cast<CMFCPropertyGridEnum*>(Item(3029));
  point->SetValue(0);
  m_grid.SetCurSel(point);
  View()->setFocus();
  Key(Qt::Key_F2);
  auto* combo = View()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  // Arrow keys change the combo's current item without committing; the PropertyChanged count stays
  // 0 until Return.
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  ASSERT_EQ(View()->findChild<QComboBox*>(), combo) << "the editor is still open";
  EXPECT_EQ(combo->currentText(), QStringLiteral("SolidSquare"));
  EXPECT_EQ(changed.count(), 0);
  Key(Qt::Key_Return);
  EXPECT_EQ(View()->findChild<QComboBox*>(), nullptr);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(point->GetIntValue().toInt(), 2);

  Key(Qt::Key_F2);
  combo = View()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  // A click in the open list picks a choice, which commits at once and closes the editor, with no
  // Return.
  combo->showPopup();
  Settle();
  QAbstractItemView* list = combo->view();
  const QRect first = list->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
  Settle();
  EXPECT_EQ(View()->findChild<QComboBox*>(), nullptr) << "the pick ended editing";
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(point->GetIntValue().toInt(), 0);
}

TEST_F(PropertyGridCtrlTest, GroupedAndAlphabeticalOrder) {
  const QStringList grouped{
      QStringLiteral("Plot"),       QStringLiteral("Name"),  QStringLiteral("Line Width"),
      QStringLiteral("Line Color"), QStringLiteral("Point"), QStringLiteral("Axis Log"),
      QStringLiteral("Document"),   QStringLiteral("File"),  QStringLiteral("End")};
  EXPECT_EQ(RowNames(), grouped);
  // Alphabetical mode lists only the leaf items by name, with no group rows.
  m_grid.SetAlphabeticMode(true);
  EXPECT_TRUE(m_grid.IsAlphabeticMode());
  EXPECT_EQ(RowNames(),
            (QStringList{QStringLiteral("Axis Log"), QStringLiteral("End"), QStringLiteral("File"),
                         QStringLiteral("Line Color"), QStringLiteral("Line Width"),
                         QStringLiteral("Name"), QStringLiteral("Point")}));
  // Items keep working in alphabetical order.
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  // Editing still works in alphabetical mode, through the same item and signal.
  Click(3032, 0);
  Key(Qt::Key_F2);
  ClearEditor();
  Type(QStringLiteral("12"));
  Key(Qt::Key_Return);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(Item(3032)->GetValue(), QVariant(12));
  m_grid.SetAlphabeticMode(false);
  EXPECT_EQ(RowNames(), grouped);
}

TEST_F(PropertyGridCtrlTest, GroupsCollapseByKeyAndMouseAndExpandAll) {
  Click(3000, 0);
  // Return on a group row toggles its children instead of opening an editor.
  Key(Qt::Key_Return);
  EXPECT_FALSE(Item(3000)->IsExpanded());
  EXPECT_FALSE(RowNames().contains(QStringLiteral("File")));
  Key(Qt::Key_Return);
  EXPECT_TRUE(Item(3000)->IsExpanded());

  Key(Qt::Key_Left);
  EXPECT_FALSE(Item(3000)->IsExpanded());
  // The first click selects Plot; the double click then toggles it closed.
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, Cell(3007, 0).center());
  QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, Cell(3007, 0).center());
  EXPECT_FALSE(Item(3007)->IsExpanded());
  EXPECT_EQ(RowNames(), (QStringList{QStringLiteral("Plot"), QStringLiteral("Document")}));

  m_grid.SetAlphabeticMode(true);
  // With no groups shown in alphabetical mode, ExpandAll leaves the groups as they were: both are
  // still collapsed after going back.
  m_grid.ExpandAll();  // nothing in alphabetical order
  m_grid.SetAlphabeticMode(false);
  EXPECT_EQ(RowNames(), (QStringList{QStringLiteral("Plot"), QStringLiteral("Document")}));
  m_grid.ExpandAll();
  // Both groups open again show all nine rows.
  EXPECT_EQ(RowNames().size(), 9);
  EXPECT_TRUE(Item(3007)->IsExpanded());
  EXPECT_TRUE(Item(3000)->IsExpanded());
}

TEST_F(PropertyGridCtrlTest, DescriptionAreaShowsTheSelectedItem) {
  EXPECT_TRUE(m_grid.IsDescriptionArea());
  Click(3017, 0);
  EXPECT_EQ(m_grid.GetDescriptionName(), QStringLiteral("Axis Log"));
  EXPECT_EQ(m_grid.GetDescriptionText(), QStringLiteral("Axis Log scale"));
  Click(3001, 0);
  EXPECT_EQ(m_grid.GetDescriptionName(), QStringLiteral("File"));
  // The File item's description was not passed to its constructor, so "CSV File" comes from the
  // file property itself.
  EXPECT_EQ(m_grid.GetDescriptionText(), QStringLiteral("CSV File"));
}

TEST_F(PropertyGridCtrlTest, DisabledItemIsNotEdited) {
  Item(3008)->Enable(false);
  Click(3008, 1);
  Key(Qt::Key_F2);
  Type(QStringLiteral("5"));
  // A disabled item opens no editor on F2 or typing, so the focus stays on the view and the value
  // stays 1.
  EXPECT_EQ(QApplication::focusWidget(), View()) << "no editor open";
  EXPECT_EQ(Item(3008)->GetValue(), QVariant::fromValue<short>(1));
}

// Opens the colour item's editor and its pop-up; returns the pop-up.
QWidget* OpenColorPopup(PropertyGridCtrlTest& test, CPropertyGridView* view) {
  (void)test;
  // The colour editor is a button inside the view; clicking it opens the pop-up as its child.
  auto* button = view->findChild<CColorButton*>();
  if (button == nullptr) return nullptr;
  QTest::mouseClick(button, Qt::LeftButton);
  PropertyGridCtrlTest::Settle();
  return button->findChild<CColorPopup*>();
}

TEST_F(PropertyGridCtrlTest, ColorItemOffersPaletteDefaultAndOther) {
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  EXPECT_EQ(Shown(3009), QStringLiteral("ff0000"));
  Click(3009, 1);
  Key(Qt::Key_F2);
  QWidget* popup = OpenColorPopup(*this, View());
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  // The pop-up's palette has 40 swatch buttons, found by their object names.
  EXPECT_EQ(popup->findChildren<QToolButton*>().size(), 40);
  auto* green = popup->findChild<QToolButton*>(QStringLiteral("color11"));  // #008000
  ASSERT_NE(green, nullptr);
  QTest::mouseClick(green, Qt::LeftButton);
  Settle();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(Item(3009)->GetValue().toInt(), 0x008000);
  EXPECT_EQ(Shown(3009), QStringLiteral("008000"));
  EXPECT_TRUE(Bold(3009));

  Key(Qt::Key_F2);
  popup = OpenColorPopup(*this, View());
  ASSERT_NE(popup, nullptr);
  auto* automatic = popup->findChild<QPushButton*>(QStringLiteral("automatic"));
  ASSERT_NE(automatic, nullptr);
  EXPECT_EQ(automatic->text(), QStringLiteral("Default"));
  QTest::mouseClick(automatic, Qt::LeftButton);
  Settle();
  ASSERT_EQ(changed.count(), 2);
  // The Default button stores -1 and shows its own label, not a colour.
  EXPECT_EQ(Item(3009)->GetValue().toInt(), -1);
  EXPECT_EQ(Shown(3009), QStringLiteral("Default"));

  Key(Qt::Key_F2);
  popup = OpenColorPopup(*this, View());
  ASSERT_NE(popup, nullptr);
  auto* other = popup->findChild<QPushButton*>(QStringLiteral("other"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->text(), QStringLiteral("Other..."));
  bool sawDialog = false;
  // The colour dialog is modal, so the answer is queued to run inside its loop before the button
  // is clicked.
  OnNextDialog([&sawDialog](QWidget* dialog) {
    auto* colors = qobject_cast<QColorDialog*>(dialog);
    ASSERT_NE(colors, nullptr);
    sawDialog = true;
    colors->setCurrentColor(QColor(0x12, 0x34, 0x56));
    colors->accept();
  });
  QTest::mouseClick(other, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(sawDialog);
  ASSERT_EQ(changed.count(), 3);
  EXPECT_EQ(Item(3009)->GetValue().toInt(), 0x563412);
  EXPECT_EQ(Shown(3009), QStringLiteral("123456"));
}

TEST_F(PropertyGridCtrlTest, FileItemReloadButtonNotifiesWithoutDialog) {
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  std::vector<CMFCPropertyGridProperty*> reloads;
  // The reload button calls this notify with the item. It opens no dialog, leaves the value as it
  // is and emits no PropertyChanged.
  m_file->SetNotify([&reloads](CMFCPropertyGridProperty* p) { reloads.push_back(p); });
  Click(3001, 1);
  Key(Qt::Key_F2);
  auto* editor = View()->findChild<CFileEditor*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->GetReloadButton(), nullptr);
  ASSERT_NE(editor->GetBrowseButton(), nullptr);
  // Also checks the order of the buttons inside the editor.
  EXPECT_LT(editor->GetReloadButton()->x(), editor->GetBrowseButton()->x())
      << "the reload button sits left of the browse button";
  QTest::mouseClick(editor->GetReloadButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(reloads.size(), 1u);
  EXPECT_EQ(reloads[0], m_file);
  EXPECT_EQ(m_file->GetValue().toString(), QStringLiteral("a.csv"));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(m_grid.GetModel()->IndexOf(m_file, 1).data(Qt::ToolTipRole).toString(),
            QStringLiteral("a.csv"));
}

// In a grid as narrow as the pane of the program's first layout, the columns fit the width and
// the buttons of the file editor are in sight, where a click reaches them.
TEST_F(PropertyGridCtrlTest, NarrowGridKeepsTheValueAndItsButtonsInSight) {
  // At each width the header's columns must fit inside the viewport, and both editor buttons must
  // lie fully inside it.
  for (const int width : {200, 150}) {
    m_grid.resize(width, 480);
    Settle();
    const QRect viewport = View()->viewport()->rect();
    EXPECT_LE(View()->header()->length(), viewport.width()) << "width " << width;
    m_grid.SetCurSel(m_file);
    View()->setFocus();
    Key(Qt::Key_F2);
    auto* editor = View()->findChild<CFileEditor*>();
    ASSERT_NE(editor, nullptr);
    for (const QToolButton* button : {editor->GetReloadButton(), editor->GetBrowseButton()}) {
      const QRect at(button->mapTo(View()->viewport(), QPoint(0, 0)), button->size());
      EXPECT_TRUE(viewport.contains(at)) << "width " << width << ": button at " << at.x() << ","
                                         << at.y() << " " << at.width() << "x" << at.height();
    }
    // Escape closes the editor before the next width opens it again.
    Key(Qt::Key_Escape);
  }
}

// A file chosen in the browse dialog ends the editor while the grid's window is not active; the
// grid is then the widget that the window gives the focus back to, not none (which would leave
// it to the window's first widget).
TEST_F(PropertyGridCtrlTest, GridHasTheFocusAgainAfterTheBrowseDialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString chosen = dir.filePath(QStringLiteral("other.csv"));
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  m_grid.SetCurSel(m_file);
  View()->setFocus();
  Key(Qt::Key_F2);
  auto* editor = View()->findChild<CFileEditor*>();
  ASSERT_NE(editor, nullptr);
  // The grid's window is not active yet when the dialog has gone (the window manager gives it
  // the focus back later): another window is active meanwhile.
  QWidget elsewhere;
  OnNextDialog([&chosen, &elsewhere](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(chosen);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    static_cast<QDialog*>(files)->accept();
  });
  QTest::mouseClick(editor->GetBrowseButton(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(m_file->GetValue().toString(), chosen);
  EXPECT_EQ(View()->findChild<CFileEditor*>(), nullptr) << "the editor has closed";
  // The focus the window gives back when it is active again.
  EXPECT_EQ(m_grid.focusWidget(), View());
}

TEST_F(PropertyGridCtrlTest, FileItemBrowseButtonOpensTheCsvDialog) {
  QSignalSpy changed(&m_grid, &CMFCPropertyGridCtrl::PropertyChanged);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString chosen = dir.filePath(QStringLiteral("miniclima.csv"));
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  Click(3001, 1);
  Key(Qt::Key_F2);
  auto* editor = View()->findChild<CFileEditor*>();
  ASSERT_NE(editor, nullptr);
  QStringList filters;
  OnNextDialog([&filters](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    // The filters are read, and the dialog is cancelled, which must leave the value and signals as
    // they were.
    filters = files->nameFilters();
    files->reject();
  });
  QTest::mouseClick(editor->GetBrowseButton(), Qt::LeftButton);
  EXPECT_EQ(filters,
            (QStringList{QStringLiteral("CSV File (*.csv)"), QStringLiteral("All File (*.*)")}));
  EXPECT_EQ(changed.count(), 0) << "cancelled: no change";

  OnNextDialog([&chosen](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(chosen);
    static_cast<QDialog*>(files)->accept();
  });
  // mouseClick returns only after the modal dialog's loop ends, so the accepted file is already
  // committed here.
  QTest::mouseClick(editor->GetBrowseButton(), Qt::LeftButton);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(m_file->GetValue().toString(), chosen);
  // The tooltip of the value cell shows the full chosen path.
  EXPECT_EQ(m_grid.GetModel()->IndexOf(m_file, 1).data(Qt::ToolTipRole).toString(), chosen);
}

}  // namespace
}  // namespace vexaplot
