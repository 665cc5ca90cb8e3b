/*
 * Turns a file item's '|'-separated filter into file-dialog name filters. It also runs a modal
 * open or save dialog for the browse button and writes the chosen path into the line editor. The
 * value itself is not set here; the caller takes the text from the editor.
 */
#include "MFCPropertyGridFileProperty.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace vexaplot {

CMFCPropertyGridFileProperty::CMFCPropertyGridFileProperty(const QString& name, bool openFileDialog,
                                                           const QString& path,
                                                           const QString& defaultExtension,
                                                           unsigned flags, const QString& filter,
                                                           const QString& description, int id)
    : CMFCPropertyGridProperty(name, QVariant(path), description, id),
      m_openFileDialog(openFileDialog),
      m_defaultExtension(defaultExtension),
      m_flags(flags),
      m_filter(filter) {}

QStringList CMFCPropertyGridFileProperty::GetNameFilters() const {
  // Empty parts are skipped, so the trailing "||" adds nothing. Parts pair up as a description
  // followed by its patterns, and an odd last part is ignored. For example "CSV File|*.csv;*.txt"
  // gives "CSV File (*.csv *.txt)".
  const QStringList parts = m_filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // A description that already holds '(' is assumed to list its patterns and is used as it is.
    filters.append(parts[i].contains(QLatin1Char('('))
                       ? parts[i]
                       : QStringLiteral("%1 (%2)").arg(parts[i], patterns));
  }
  return filters;
}

bool CMFCPropertyGridFileProperty::OnClickButton(QLineEdit* editor) {
  // With an editor, the dialog opens at the text typed so far rather than at the stored value.
  const QString chosen =
      ChooseFile(editor, editor != nullptr ? editor->text() : GetValue().toString());
  if (chosen.isEmpty()) return false;
  if (editor != nullptr) editor->setText(chosen);
  return true;
}

QString CMFCPropertyGridFileProperty::ChooseFile(QWidget* parent, const QString& current) const {
  QFileDialog dialog(parent, QString(), current);
  dialog.setAcceptMode(m_openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // An open dialog accepts only an existing file, while a save dialog accepts any name.
  dialog.setFileMode(m_openFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(GetNameFilters());
  if (!current.isEmpty()) dialog.selectFile(current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // Only the first selected file is used, with its separators converted to the platform's form.
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace vexaplot
