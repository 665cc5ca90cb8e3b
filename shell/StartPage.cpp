/*
 * Builds the start page: a title, two command-link buttons whose clicks are passed on as request
 * signals, a recent-files list and a greyed drop hint, centred in a column. SetRecentFiles
 * replaces the recent buttons whenever it is called, and each button emits RecentFileChosen with
 * its own path. The page sizes itself to its parent's rect and follows the parent's resizes
 * through an event filter on the parent. paintEvent lets styled backgrounds apply to this plain
 * widget.
 */
#include "StartPage.h"

#include <QCommandLinkButton>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

namespace vexaplot {

namespace {

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

CStartPage::CStartPage(QWidget* parent)
    : QWidget(parent),
      m_openData(new QCommandLinkButton(tr("Open a CSV file..."), this)),
      m_openWorkspace(new QCommandLinkButton(tr("Open a workspace..."), this)),
      m_recentHeading(Heading(tr("Recent files"), this)),
      m_recentLayout(new QVBoxLayout) {
  setObjectName(QStringLiteral("StartPage"));
  // The page covers its parent, so it fills its own background to hide what lies beneath.
  setAutoFillBackground(true);
  m_openData->setObjectName(QStringLiteral("StartOpenData"));
  m_openData->setDescription(tr("Comma, semicolon or tab separated values"));
  m_openWorkspace->setObjectName(QStringLiteral("StartOpenWorkspace"));
  m_openWorkspace->setDescription(tr("A saved set of documents and graphs (.gph)"));
  connect(m_openData, &QAbstractButton::clicked, this, &CStartPage::OpenDataFileRequested);
  connect(m_openWorkspace, &QAbstractButton::clicked, this, &CStartPage::OpenWorkspaceRequested);

  auto* title = new QLabel(QStringLiteral("Vexaplot"), this);
  QFont titleFont = title->font();
  // Doubles the title's point size relative to the default font.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
  title->setFont(titleFont);
  auto* dropHint = new QLabel(tr("or drop a file here"), this);
  dropHint->setObjectName(QStringLiteral("StartDropHint"));
  // Disabled so the style greys the hint; it is text only.
  dropHint->setEnabled(false);

  auto* column = new QVBoxLayout;
  column->addWidget(title);
  column->addSpacing(12);
  column->addWidget(m_openData);
  column->addWidget(m_openWorkspace);
  column->addSpacing(12);
  column->addWidget(m_recentHeading);
  column->addLayout(m_recentLayout);
  column->addSpacing(12);
  column->addWidget(dropHint);
  column->addStretch(1);

  auto* outer = new QHBoxLayout(this);
  outer->addStretch(1);
  // Stretches of 1, 3 and 1 give the column three fifths of the width and centre it.
  outer->addLayout(column, 3);
  outer->addStretch(1);
  outer->setContentsMargins(24, 48, 24, 24);

  // Starts with no recent buttons, which also hides the heading.
  SetRecentFiles({});
  if (parent) {
    // Without a parent, the page neither sizes itself nor follows any resize.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
}

void CStartPage::SetRecentFiles(const QStringList& files) {
  // Deleting the old buttons also takes them out of the layout before the new ones are added.
  qDeleteAll(m_recentButtons);
  m_recentButtons.clear();
  for (const QString& path : files) {
    const QFileInfo info(path);
    auto* button = new QCommandLinkButton(info.fileName(), this);
    button->setDescription(QDir::toNativeSeparators(info.absolutePath()));
    button->setToolTip(QDir::toNativeSeparators(path));
    // Names are numbered from 1, using the count before this button is appended: "StartRecent1",
    // "StartRecent2" and so on.
    button->setObjectName(QStringLiteral("StartRecent%1").arg(m_recentButtons.size() + 1));
    // The path is captured by value, so each button keeps its own path after the list given here
    // is gone.
    connect(button, &QAbstractButton::clicked, this, [this, path] { emit RecentFileChosen(path); });
    m_recentLayout->addWidget(button);
    m_recentButtons << button;
  }
  m_recentHeading->setVisible(!files.isEmpty());
}

bool CStartPage::eventFilter(QObject* watched, QEvent* event) {
  // Keeps the page covering its parent after every resize of the parent.
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
  }
  return QWidget::eventFilter(watched, event);
}

void CStartPage::paintEvent(QPaintEvent* event) {
  // Style sheets of the application looks reach a plain QWidget only through this.
  QStyleOption option;
  // initFrom copies the widget's state, palette and rect into the option that the style draws
  // with.
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}

}  // namespace vexaplot
