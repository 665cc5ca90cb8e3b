#pragma once

#include <QDialog>

#include "Export.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vexaplot {

// File > Export...: which graphs (the active one, or every graph of every document), the
// format (PNG, SVG, PDF), the size of each graph in pixels, the resolution of PNG images and
// where to write: a file for the active graph; a folder, or one PDF file, for every graph.
class CExportDialog : public QDialog {
  Q_OBJECT

 public:
  // size: the graph size the dialog proposes; out: the file or folder it proposes.
  CExportDialog(const QSize& size, const QString& out, QWidget* parent = nullptr);

  bool EveryGraph() const;
  ExportOptions Options() const;
  QString Output() const;

 private:
  void Browse();
  // Gives the output the extension of the format, where it names a file.
  void FollowFormat();

  QRadioButton* m_active;
  QRadioButton* m_every;
  QComboBox* m_format;
  QSpinBox* m_width;
  QSpinBox* m_height;
  QSpinBox* m_dpi;
  QLineEdit* m_output;
};

}  // namespace vexaplot
