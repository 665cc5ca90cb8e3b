#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

namespace vexaplot {

class CMFCPropertyGridColorProperty;
class CMFCPropertyGridFileProperty;

// The reload symbol of file items: two curved arrows chasing each other, drawn in ink.
QIcon ReloadIcon(const QColor& ink);

// The in-place editor of a choice item. A choice picked from the drop-down list ends editing
// (Picked); the arrow keys only step through the choices, as in Qt's own item views, and Enter,
// Tab or Escape end editing.
class CChoiceEditor : public QComboBox {
  Q_OBJECT

 public:
  explicit CChoiceEditor(QWidget* parent);

  void showPopup() override;
  void hidePopup() override;

 signals:
  void Picked();

 private:
  bool m_listShown = false;
};

// The pop-up of a colour button: the automatic button (when the item has one), the palette and
// "Other..." (when the item has it). Choosing closes the pop-up and emits ColorChosen.
class CColorPopup : public QFrame {
  Q_OBJECT

 public:
  CColorPopup(const CMFCPropertyGridColorProperty& item, QWidget* parent);

 signals:
  void ColorChosen(int color);

 private:
  void Choose(int color);
  void ChooseOther();

  QColor m_current;
};

// The in-place editor of a colour item: a button showing the colour that opens the pop-up when
// clicked (or on Space, Enter or F4). Emits Chosen after the user picked a colour.
class CColorButton : public QToolButton {
  Q_OBJECT

 public:
  CColorButton(const CMFCPropertyGridColorProperty& item, QWidget* parent);

  int GetColor() const { return m_color; }
  void SetColor(int color);
  void ShowPopup();

 signals:
  void Chosen();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const CMFCPropertyGridColorProperty& m_item;
  int m_color = -1;
};

// The in-place editor of a file item: a line edit with the browse button at its right end and,
// for items that have one, the reload button beside it. Emits Chosen after a file was picked.
class CFileEditor : public QLineEdit {
  Q_OBJECT

 public:
  CFileEditor(CMFCPropertyGridFileProperty& item, QWidget* parent);

  QToolButton* GetBrowseButton() const { return m_browse; }
  QToolButton* GetReloadButton() const { return m_reload; }

 signals:
  void Chosen();

 private:
  QToolButton* m_browse = nullptr;
  QToolButton* m_reload = nullptr;
};

}  // namespace vexaplot
