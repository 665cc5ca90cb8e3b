/*
 * Builds the in-place editors and their icons. CChoiceEditor reports a pick from its list as
 * Picked. CColorButton opens a CColorPopup; the popup's ColorChosen sets the button's colour and
 * emits Chosen. CFileEditor adds browse and reload actions that call into its file item, and the
 * delegate turns Picked and Chosen into a commit.
 */
#include "PropertyGridEditors.h"

#include <QAction>
#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "MFCPropertyGridColorProperty.h"
#include "MFCPropertyGridFileProperty.h"

namespace vexaplot {
namespace {

// The pixel size of the swatch and reload icons.
constexpr int kSwatch = 14;
constexpr int kPaletteColumns = 8;

QIcon Swatch(const QColor& color) {
  QPixmap pixmap(kSwatch, kSwatch);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(Qt::gray);
  // The outline is drawn to kSwatch - 1 so its right and bottom edges stay inside the pixmap.
  painter.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
  return QIcon(pixmap);
}

}  // namespace

QIcon ReloadIcon(const QColor& ink) {
  QPixmap pixmap(kSwatch, kSwatch);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ink, 1.5));
  const QRectF ring(2.5, 2.5, 9, 9);
  // Angles are in sixteenths of a degree. Two 140-degree arcs on opposite sides of the ring leave
  // two gaps, and the triangles below sit in them as arrowheads.
  painter.drawArc(ring, 30 * 16, 140 * 16);
  painter.drawArc(ring, 210 * 16, 140 * 16);
  painter.setBrush(ink);
  painter.drawPolygon(QPolygonF({{1, 5}, {5, 5}, {3, 8}}));
  painter.drawPolygon(QPolygonF({{13, 9}, {9, 9}, {11, 6}}));
  return QIcon(pixmap);
}

CChoiceEditor::CChoiceEditor(QWidget* parent) : QComboBox(parent) {
  // A pick from the list sends activated right after the list has been hidden.
  connect(this, &QComboBox::activated, this, [this] {
    // activated also fires when the arrow keys change the choice while the list is closed. The
    // flag makes only a pick from the list end editing.
    if (m_listShown) emit Picked();
  });
}

void CChoiceEditor::showPopup() {
  m_listShown = true;
  QComboBox::showPopup();
}

void CChoiceEditor::hidePopup() {
  QComboBox::hidePopup();
  // Still set while the pick that hid the list is reported.
  QTimer::singleShot(0, this, [this] { m_listShown = false; });
}

CColorPopup::CColorPopup(const CMFCPropertyGridColorProperty& item, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_current(item.ToQColor(item.GetColor())) {
  // Each pop-up is a new window and frees itself on close; being Qt::Popup, it also closes on a
  // click outside it.
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  if (item.HasAutomaticButton()) {
    auto* automatic = new QPushButton(Swatch(item.GetAutomaticColor()), item.GetAutomaticLabel());
    automatic->setObjectName(QStringLiteral("automatic"));
    connect(automatic, &QPushButton::clicked, this,
            [this] { Choose(CMFCPropertyGridColorProperty::kAutomatic); });
    layout->addWidget(automatic);
  }
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const QList<QColor>& palette = item.GetPalette();
  for (qsizetype i = 0; i < palette.size(); ++i) {
    auto* swatch = new QToolButton;
    swatch->setAutoRaise(true);
    swatch->setIcon(Swatch(palette[i]));
    swatch->setToolTip(palette[i].name());
    swatch->setObjectName(QStringLiteral("color%1").arg(i));
    const int color = ColorrefOf(palette[i]);
    connect(swatch, &QToolButton::clicked, this, [this, color] { Choose(color); });
    // The palette is laid out row by row in 8 columns: entry 10 goes to row 1, column 2.
    grid->addWidget(swatch, static_cast<int>(i / kPaletteColumns),
                    static_cast<int>(i % kPaletteColumns));
  }
  layout->addLayout(grid);
  if (item.HasOtherButton()) {
    auto* other = new QPushButton(item.GetOtherLabel());
    other->setObjectName(QStringLiteral("other"));
    connect(other, &QPushButton::clicked, this, &CColorPopup::ChooseOther);
    layout->addWidget(other);
  }
}

void CColorPopup::Choose(int color) {
  emit ColorChosen(color);
  close();
}

void CColorPopup::ChooseOther() {
  // The pop-up is hidden before the modal dialog opens and closed afterwards in either case. A
  // cancelled dialog emits nothing.
  hide();
  QColorDialog dialog(m_current, parentWidget());
  if (dialog.exec() == QDialog::Accepted) emit ColorChosen(ColorrefOf(dialog.selectedColor()));
  close();
}

CColorButton::CColorButton(const CMFCPropertyGridColorProperty& item, QWidget* parent)
    : QToolButton(parent), m_item(item) {
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QToolButton::clicked, this, &CColorButton::ShowPopup);
  SetColor(item.GetColor());
}

void CColorButton::SetColor(int color) {
  m_color = color;
  setIcon(Swatch(m_item.ToQColor(color)));
  setText(color == CMFCPropertyGridColorProperty::kAutomatic
              ? m_item.GetAutomaticLabel()
              : QString::asprintf("%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                                  (color >> 16) & 0xFF));
}

void CColorButton::ShowPopup() {
  // A new pop-up is made on each opening and placed just below the button.
  auto* popup = new CColorPopup(m_item, this);
  connect(popup, &CColorPopup::ColorChosen, this, [this](int color) {
    SetColor(color);
    setFocus();  // so that the grid takes the focus back when the editor closes
    emit Chosen();
  });
  popup->adjustSize();
  popup->move(mapToGlobal(QPoint(0, height())));
  popup->show();
}

void CColorButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Return ||
      event->key() == Qt::Key_Enter) {
    ShowPopup();
    return;
  }
  // Space is not handled here: QToolButton turns it into clicked, which also calls ShowPopup.
  QToolButton::keyPressEvent(event);
}

CFileEditor::CFileEditor(CMFCPropertyGridFileProperty& item, QWidget* parent) : QLineEdit(parent) {
  auto* browse = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), TrailingPosition);
  browse->setToolTip(QStringLiteral("..."));
  // The lambdas keep a reference to the item, so the item must outlive the editor. Chosen is
  // emitted only when OnClickButton reports a file was picked.
  connect(browse, &QAction::triggered, this, [this, &item] {
    if (item.OnClickButton(this)) emit Chosen();
  });
  if (item.HasReloadButton()) {
    auto* reload = addAction(ReloadIcon(palette().color(QPalette::Text)), TrailingPosition);
    reload->setToolTip(QStringLiteral("Reload"));
    connect(reload, &QAction::triggered, this, [&item] { item.OnClickReload(); });
    // QLineEdit makes a tool button for each action; the one whose default action is reload or
    // browse is kept for the getters.
    const auto buttons = findChildren<QToolButton*>();
    for (QToolButton* button : buttons) {
      if (button->defaultAction() == reload) m_reload = button;
    }
  }
  const auto buttons = findChildren<QToolButton*>();
  for (QToolButton* button : buttons) {
    if (button->defaultAction() == browse) m_browse = button;
  }
}

}  // namespace vexaplot
