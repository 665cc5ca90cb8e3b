#pragma once

#include "MFCPropertyGridProperty.h"

class QLineEdit;
class QWidget;

namespace vexaplot {

// A file path item: its editor is a line edit with a browse button that opens a file dialog
// starting at the current path.
class CMFCPropertyGridFileProperty : public CMFCPropertyGridProperty {
 public:
  // filter: descriptions and patterns separated by '|', ending with "||", e.g.
  // "CSV File (*.csv)|*.csv|All File (*.*)|*.*||".
  CMFCPropertyGridFileProperty(const QString& name, bool openFileDialog, const QString& path,
                               const QString& defaultExtension, unsigned flags,
                               const QString& filter, const QString& description, int id);

  bool IsOpenFileDialog() const { return m_openFileDialog; }
  const QString& GetDefaultExtension() const { return m_defaultExtension; }
  unsigned GetFlags() const { return m_flags; }
  const QString& GetFilter() const { return m_filter; }
  // The filter as the file dialog's name filters ("CSV File (*.csv)", "All File (*.*)").
  QStringList GetNameFilters() const;

  Editor GetEditor() const override { return Editor::kFile; }
  // Whether the editor shows a reload button left of the browse button.
  virtual bool HasReloadButton() const { return false; }
  // The browse button: a modal file dialog; on OK the chosen path becomes the editor's text and
  // true is returned (the grid then takes it as the new value).
  virtual bool OnClickButton(QLineEdit* editor);
  // The modal file dialog over parent, starting at current: the path chosen, or an empty text.
  QString ChooseFile(QWidget* parent, const QString& current) const;
  // The reload button.
  virtual void OnClickReload() {}
  // Whether the reload button is to be offered prominently (the file reads differently now).
  virtual bool IsReloadOffered() const { return false; }

 private:
  bool m_openFileDialog;
  QString m_defaultExtension;
  unsigned m_flags;
  QString m_filter;
};

}  // namespace vexaplot
