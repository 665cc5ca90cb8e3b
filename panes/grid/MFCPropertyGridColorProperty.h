#pragma once

#include <QColor>
#include <QList>
#include <cstdint>

#include "MFCPropertyGridProperty.h"

namespace vexaplot {

// A colour item. Its value is an int: a colour as 0x00BBGGRR, or -1 for the automatic colour
// ("Default" in this program). It shows the colour as six lowercase hexadecimal digits red,
// green, blue, or the automatic button's label for -1. Its editor is a colour button whose
// pop-up offers the automatic button (when enabled), a palette and an "Other..." button that
// opens the full colour dialog (when enabled).
class CMFCPropertyGridColorProperty : public CMFCPropertyGridProperty {
 public:
  static constexpr int kAutomatic = -1;

  CMFCPropertyGridColorProperty(const QString& name, int color, const QString& description = {},
                                int id = 0);

  int GetColor() const { return GetValue().toInt(); }
  const QList<QColor>& GetPalette() const { return m_palette; }
  bool HasOtherButton() const { return !m_otherLabel.isEmpty(); }
  const QString& GetOtherLabel() const { return m_otherLabel; }
  bool HasAutomaticButton() const { return !m_autoLabel.isEmpty(); }
  const QString& GetAutomaticLabel() const { return m_autoLabel; }
  const QColor& GetAutomaticColor() const { return m_autoColor; }
  // The colour drawn for a value: the automatic colour for -1.
  QColor ToQColor(int color) const;

  void SetColor(int color) { SetValue(color); }
  void SetPalette(const QList<QColor>& palette) { m_palette = palette; }
  void EnableOtherButton(const QString& label) { m_otherLabel = label; }
  void EnableAutomaticButton(const QString& label, const QColor& color);

  QString FormatProperty() const override;
  bool TextToVar(const QString&) override { return false; }
  Editor GetEditor() const override { return Editor::kColor; }

 private:
  QList<QColor> m_palette;
  QString m_otherLabel;
  QString m_autoLabel;
  QColor m_autoColor;
};

// A colour as 0x00BBGGRR.
int ColorrefOf(const QColor& color);

}  // namespace vexaplot
