#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "CsvDetect.h"
#include "CsvLoader.h"
#include "TextConv.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace vexaplot {

class CChildFrameData;

// How a CSV file is to be read and what its first graph shows, asked before it is opened: the
// detected settings as controls, a table of the first rows as they read under the settings
// shown (redone on every change, from a sample of the file held in memory), and the X column and
// Y columns of the first graph, preset as the program would choose them.
class CImportDialog : public QDialog {
  Q_OBJECT

 public:
  // Rows the preview table shows at most, and lines of the file the raw text shows at most.
  static constexpr int kPreviewRows = 50;
  static constexpr int kRawTextLines = 200;
  // Date-time formats offered in the format's list; any other can be typed.
  static const QStringList& CommonDateFormats();

  // sample: the file's first bytes (as ReadCsvSample gives them); detected: the settings to
  // start from.
  CImportDialog(const QString& fileName, CsvSample sample, const DetectedSettings& detected,
                QWidget* parent = nullptr);

  // The settings shown.
  std::int32_t Separator() const;
  ImportSettings Import() const;
  std::u16string DataTimeFormat() const;
  // The chosen X column (-1: the row number) and the checked Y columns, in column order.
  int XColumn() const;
  std::vector<int> YColumns() const;
  // Shows or hides the X and Y choices of the first graph (shown by default): a document that
  // is read again keeps its graphs.
  void SetFirstGraphShown(bool shown);
  // Gives doc the settings shown. Throws CInvalidArgument for a date-time format no date takes.
  void ApplyTo(CChildFrameData& doc) const;

  QComboBox* SeparatorBox() const { return m_separator; }
  QLineEdit* OtherSeparatorEdit() const { return m_otherSeparator; }
  QSpinBox* SkipLinesBox() const { return m_skipLines; }
  QComboBox* HeaderBox() const { return m_header; }
  QComboBox* QuoteBox() const { return m_quote; }
  QCheckBox* DecimalCommaBox() const { return m_decimalComma; }
  QComboBox* MissingBox() const { return m_missing; }
  QComboBox* LineEndBox() const { return m_lineEnd; }
  QLineEdit* DateFormatEdit() const { return m_dateFormat; }
  // The editable list that holds DateFormatEdit, offering CommonDateFormats.
  QComboBox* DateFormatBox() const { return m_dateFormatBox; }
  // Under the date-time format: how many sampled fields of the date columns it reads, as a
  // warning when it leaves some unread.
  QLabel* DateReadingLabel() const { return m_dateReading; }
  QTableWidget* Preview() const { return m_preview; }
  // The tabs "Table" (the preview) and "Text" (the file's first lines as they are written).
  QTabWidget* PreviewTabs() const { return m_previewTabs; }
  QPlainTextEdit* RawText() const { return m_rawText; }
  // Under the Y columns: which columns the first graph leaves out for its limits on plots and
  // axes; hidden when it leaves none.
  QLabel* LeftOutLabel() const { return m_leftOut; }
  QComboBox* XColumnBox() const { return m_xColumn; }
  QListWidget* YColumnList() const { return m_yColumns; }
  QDialogButtonBox* Buttons() const { return m_buttons; }
  bool OkButtonEnabled() const;

 private:
  void UpdatePreview();
  // Fills the X and Y choices with the columns read, preset by the first-graph rule.
  void PresetColumns(const LoadResult& result);
  // Counts the sampled fields of the date columns (those detected, and those the format makes
  // date columns) that the format reads, and says so under the format.
  void ShowDateReading(const LoadResult& result, char separator, const std::u16string& format);
  // Detection's text columns while the file is read as detection read it, else none.
  std::vector<bool> TextColumns() const;
  // Shows the words of the text columns in the preview's first rows, as the file writes them.
  void ShowTextCells(const LoadResult& result, char separator, int rows);

  std::string m_text;  // the sample's whole lines
  CodePage m_page;     // of the sample's text where it is no UTF-8
  QComboBox* m_separator;
  QLineEdit* m_otherSeparator;
  QSpinBox* m_skipLines;
  QComboBox* m_header;
  QComboBox* m_quote;
  QCheckBox* m_decimalComma;
  QComboBox* m_missing;
  QComboBox* m_lineEnd;
  QComboBox* m_dateFormatBox;
  QLineEdit* m_dateFormat;
  QComboBox* m_thousands;
  QSpinBox* m_unitRows;
  QLabel* m_formatFault;
  QLabel* m_dateReading;
  QTableWidget* m_preview;
  QTabWidget* m_previewTabs;
  QPlainTextEdit* m_rawText;
  QLabel* m_leftOut;
  QGroupBox* m_firstGraph;
  QComboBox* m_xColumn;
  QListWidget* m_yColumns;
  QDialogButtonBox* m_buttons;
  std::vector<std::size_t> m_detectedDateColumns;
  std::vector<bool> m_detectedText;
  std::int32_t m_detectedSeparator;
  ImportSettings m_detectedImport;
  std::vector<DerivedColumn> m_detectedDerived;  // a date-time over several columns
  std::vector<std::u16string> m_shownNames;      // the columns the X and Y choices were made for
};

}  // namespace vexaplot
