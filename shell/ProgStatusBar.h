#pragma once

#include <QColor>
#include <QStatusBar>
#include <cstdint>
#include <set>
#include <vector>

class QLabel;
class QProgressBar;

namespace vexaplot {

// A colour threshold of the progress bar: values above threshold take colour.
struct _TRHCOLOT {
  std::uint32_t threshold;
  QColor colour;
};

// The main window's status bar: the message pane, whose first 100 pixels keep the message
// while the rest shows the loading progress, then the keyboard lock indicators.
class CProgStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kMessageWidth = 100;

  explicit CProgStatusBar(QWidget* parent = nullptr);

  QString MessageText() const;
  QProgressBar* ProgressBar() const { return m_progress; }
  const std::vector<_TRHCOLOT>& Thresholds() const { return m_thresholds; }
  // Loads that have shown a value other than 0 and not yet 0.
  int RunningLoads() const { return static_cast<int>(m_loads.size()); }

  void SetMessageText(const QString& text);
  void SetThresholds(std::vector<_TRHCOLOT> thresholds) { m_thresholds = std::move(thresholds); }

  // Loading progress, 0 to 100: shows the bar at that value; 0 hides it and, once the events
  // already queued have been handled, sets the message to "Ready".
  void ShowProgress(int value);
  // Progress of one of several loads that may run at once, told apart by load (an identity
  // that stays unique until that load has sent 0). The bar shows the last value that arrived
  // and stays until every running load has sent 0; then it is hidden as ShowProgress(0) does.
  void ShowLoadProgress(const void* load, int value);

  // The bar's colour for a value: blue, or the colour of the last threshold below the value.
  QColor ProgressColour(int value) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceProgressBar();

  std::vector<_TRHCOLOT> m_thresholds;
  std::set<const void*> m_loads;
  QWidget* m_messagePane;
  QLabel* m_message;
  QProgressBar* m_progress;
  std::vector<QLabel*> m_indicators;
};

}  // namespace vexaplot
