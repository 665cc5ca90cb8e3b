#include "ProgStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

#include "Resource.h"

namespace vexaplot {

CProgStatusBar::CProgStatusBar(QWidget* parent)
    : QStatusBar(parent),
      m_messagePane(new QWidget(this)),
      m_message(new QLabel(QString::fromLatin1(res::kReady), m_messagePane)),
      m_progress(new QProgressBar(m_messagePane)) {
  setObjectName(QStringLiteral("StatusBar%1").arg(res::kIdStatusBar));
  m_messagePane->setMinimumWidth(kMessageWidth);
  m_messagePane->setMinimumHeight(m_message->sizeHint().height() + 4);
  m_messagePane->installEventFilter(this);
  m_message->setObjectName(QStringLiteral("MessagePane"));
  addWidget(m_messagePane, 1);

  m_progress->setObjectName(QStringLiteral("ProgressBar%1").arg(res::kIdProgressBar));
  m_progress->setRange(0, 100);
  m_progress->setTextVisible(false);
  m_progress->hide();

  // Caps, num and scroll lock: the panes exist for their place; X11 offers Qt no portable
  // reading of the lock states, so they stay greyed.
  for (const char* text : {"CAP", "NUM", "SCRL"}) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setEnabled(false);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(label->text()) + 10);
    addPermanentWidget(label);
    m_indicators.push_back(label);
  }
}

QString CProgStatusBar::MessageText() const { return m_message->text(); }

void CProgStatusBar::SetMessageText(const QString& text) { m_message->setText(text); }

QColor CProgStatusBar::ProgressColour(int value) const {
  QColor colour(0, 0, 255);
  for (const _TRHCOLOT& entry : m_thresholds) {
    if (entry.threshold < static_cast<std::uint32_t>(value)) colour = entry.colour;
  }
  return colour;
}

void CProgStatusBar::ShowProgress(int value) {
  QPalette palette = m_progress->palette();
  palette.setColor(QPalette::Highlight, ProgressColour(value));
  m_progress->setPalette(palette);
  m_progress->setValue(std::clamp(value, 0, 100));

  // isHidden, not isVisible: while a menu prompt covers the message pane the bar is not
  // visible, but it must still be hidden at the end of the load.
  const bool visible = value != 0;
  if (visible == m_progress->isHidden()) {
    if (visible) {
      m_message->setText(tr("Loading"));
      PlaceProgressBar();
    }
    m_progress->setVisible(visible);
    update();
  }
  if (value == 0) {
    // After what is already queued, as a posted status-text message would be.
    QTimer::singleShot(0, this, [this] {
      if (m_progress->isHidden()) m_message->setText(QString::fromLatin1(res::kReady));
    });
  }
}

void CProgStatusBar::ShowLoadProgress(const void* load, int value) {
  if (value != 0) {
    m_loads.insert(load);
    ShowProgress(value);
    return;
  }
  // A load that never showed anything (or already ended) changes nothing.
  if (m_loads.erase(load) == 0) return;
  if (m_loads.empty()) ShowProgress(0);
}

bool CProgStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_messagePane && event->type() == QEvent::Resize) PlaceProgressBar();
  return QStatusBar::eventFilter(watched, event);
}

void CProgStatusBar::PlaceProgressBar() {
  const QRect pane = m_messagePane->rect();
  m_message->setGeometry(pane);
  const int barHeight = std::max(4, pane.height() - 4);
  m_progress->setGeometry(pane.left() + kMessageWidth, pane.top() + (pane.height() - barHeight) / 2,
                          std::max(0, pane.width() - kMessageWidth), barHeight);
}

}  // namespace vexaplot
