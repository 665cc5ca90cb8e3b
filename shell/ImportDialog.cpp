/*
 * Builds the import dialog from a sample of the file and from the settings detection chose, and
 * re-parses the sample on every change of a setting. UpdatePreview() checks the separator and the
 * date-time format, runs ParseCsv on the sample and fills the table. It then overlays text cells,
 * reports how many date fields the format reads and proposes the first graph. Detection's text
 * columns, column formats and derived columns carry over only while the settings they depend on
 * are as detection had them.
 */
#include "ImportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "AutoPlot.h"
#include "ChildFrameData.h"
#include "CsvGeneralReader.h"
#include "DateTime.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

// A separator choice's label and the byte stored as its item data; -1 marks the entry whose byte
// is typed in the line edit beside it.
struct SeparatorChoice {
  const char* text;
  std::int32_t code;
};
constexpr SeparatorChoice kSeparators[] = {
    {"Comma ( , )", ','}, {"Semicolon ( ; )", ';'}, {"Tab", '\t'},
    {"Space", ' '},       {"Pipe ( | )", '|'},      {"Other:", -1},
};

// The sample's text up to its last line end, so that a line cut by the end of the sample does
// not show as a short line. A sample that holds the whole file is kept whole.
std::string WholeLines(const CsvSample& sample) {
  std::string text = sample.head;
  // Three leading bytes matching this mark are dropped before the whole-sample check, so they
  // neither reach the parse nor count as text.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  if (sample.headIsWhole) return text;
  // A cut sample "a,b\r\n1,2\r\n3," keeps everything up to and including its last line end
  // character, which drops the partial "3,".
  const std::size_t end = text.find_last_of("\r\n");
  if (end != std::string::npos) text.resize(end + 1);
  return text;
}

// An OLE day number as the date and time it stands for.
QString DateText(double day) {
  // Day 0 is 1899-12-30, so day 2.25 gives 1900-01-01 06:00:00. Day 2.0 falls at midnight and
  // shows as just "1900-01-01".
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  const QDateTime at = epoch.addMSecs(static_cast<qint64>(std::llround(day * 86400000.0)));
  return at.toString(at.time().msecsSinceStartOfDay() == 0 ? QStringLiteral("yyyy-MM-dd")
                                                           : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The first lines of text as a person reads them: UTF-8, or where that is not valid in the code
// page of the file.
QString FirstLines(const std::string& text, int lines, CodePage page) {
  // end moves past the n-th line feed. For two lines of "a\nb\nc" it stops at 4, just past the
  // second line feed. A text with fewer lines is taken whole.
  std::size_t end = 0;
  for (int n = 0; n < lines && end < text.size(); ++n) {
    const std::size_t next = text.find('\n', end);
    end = next == std::string::npos ? text.size() : next + 1;
  }
  return QString::fromStdU16String(DecodeBytes(std::string_view(text.data(), end), page));
}

QComboBox* ChoiceBox(QWidget* parent, const QString& name,
                     std::initializer_list<std::pair<const char*, int>> items, int current) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const auto& [text, value] : items) box->addItem(QObject::tr(text), value);
  // findData gives -1 for a value that is not listed, and max turns that into the first item.
  box->setCurrentIndex(std::max(0, box->findData(current)));
  return box;
}

}  // namespace

CImportDialog::CImportDialog(const QString& fileName, CsvSample sample,
                             const DetectedSettings& detected, QWidget* parent)
    : QDialog(parent),
      m_text(WholeLines(sample)),
      m_page(GuessCodePage(m_text)),
      m_detectedDateColumns(detected.dateColumns),
      m_detectedText(detected.textColumns),
      m_detectedSeparator(detected.separator),
      m_detectedImport(detected.import),
      m_detectedDerived(detected.derived) {
  setObjectName(QStringLiteral("ImportDialog"));
  setWindowTitle(tr("Import %1").arg(fileName));
  const ImportSettings& import = detected.import;

  m_separator = new QComboBox(this);
  m_separator->setObjectName(QStringLiteral("ImportSeparator"));
  for (const SeparatorChoice& choice : kSeparators)
    m_separator->addItem(tr(choice.text), choice.code);
  m_otherSeparator = new QLineEdit(this);
  m_otherSeparator->setObjectName(QStringLiteral("ImportOtherSeparator"));
  m_otherSeparator->setMaxLength(1);
  m_otherSeparator->setMaximumWidth(40);
  // A detected separator that is not one of the listed bytes selects the last entry, Other:, and
  // shows there as its character.
  const int known = m_separator->findData(detected.separator);
  if (known >= 0) {
    m_separator->setCurrentIndex(known);
  } else {
    m_separator->setCurrentIndex(m_separator->count() - 1);
    m_otherSeparator->setText(QString(QChar(char16_t(detected.separator))));
  }
  // The line edit is active only while Other: (code -1) is chosen. The handler connected below
  // keeps it that way.
  m_otherSeparator->setEnabled(m_separator->currentData().toInt() < 0);

  m_skipLines = new QSpinBox(this);
  m_skipLines->setObjectName(QStringLiteral("ImportSkipLines"));
  m_skipLines->setRange(0, kMaxSkipLines);
  m_skipLines->setValue(import.skipLines);
  m_header = ChoiceBox(this, QStringLiteral("ImportHeader"),
                       {{"Auto", int(HeaderMode::kAuto)},
                        {"Yes", int(HeaderMode::kYes)},
                        {"No", int(HeaderMode::kNo)}},
                       int(import.header));
  m_quote = ChoiceBox(this, QStringLiteral("ImportQuote"),
                      {{"None", int(QuoteMode::kNone)}, {"\"", int(QuoteMode::kDoubleQuote)}},
                      int(import.quote));
  m_decimalComma = new QCheckBox(tr("Decimal comma"), this);
  m_decimalComma->setObjectName(QStringLiteral("ImportDecimalComma"));
  m_decimalComma->setChecked(import.decimalComma);
  m_missing = ChoiceBox(this, QStringLiteral("ImportMissing"),
                        {{"Zero", int(MissingMode::kZero)}, {"Gap", int(MissingMode::kGap)}},
                        int(import.missing));
  m_lineEnd = ChoiceBox(this, QStringLiteral("ImportLineEnd"),
                        {{"LF", int(LineEndMode::kLf)}, {"CR", int(LineEndMode::kCr)}},
                        int(import.lineEnd));
  m_thousands = ChoiceBox(this, QStringLiteral("ImportThousands"),
                          {{"None", int(ThousandsMode::kNone)},
                           {"1,459.75", int(ThousandsMode::kComma)},
                           {"1.459,75", int(ThousandsMode::kPoint)}},
                          int(import.thousands));
  m_unitRows = new QSpinBox(this);
  m_unitRows->setObjectName(QStringLiteral("ImportUnitRows"));
  m_unitRows->setRange(0, kMaxUnitRows);
  m_unitRows->setValue(import.unitRows);
  m_dateFormatBox = new QComboBox(this);
  m_dateFormatBox->setObjectName(QStringLiteral("ImportDateFormatBox"));
  m_dateFormatBox->setEditable(true);
  m_dateFormatBox->setInsertPolicy(QComboBox::NoInsert);
  m_dateFormatBox->setCompleter(nullptr);  // a format typed is taken as typed
  m_dateFormatBox->addItems(CommonDateFormats());
  // The editable box's own line edit carries the format, so typing a format and choosing an item
  // both reach the preview through its textChanged.
  m_dateFormat = m_dateFormatBox->lineEdit();
  m_dateFormat->setObjectName(QStringLiteral("ImportDateFormat"));
  m_dateFormat->setText(QString::fromStdU16String(detected.dataTimeFormat.empty()
                                                      ? std::u16string(kDefaultDataTimeFormat)
                                                      : detected.dataTimeFormat));
  m_formatFault = new QLabel(this);
  m_formatFault->setObjectName(QStringLiteral("ImportFormatFault"));
  m_formatFault->setWordWrap(true);
  m_formatFault->hide();
  m_dateReading = new QLabel(this);
  m_dateReading->setObjectName(QStringLiteral("ImportDateReading"));
  m_dateReading->setWordWrap(true);
  m_dateReading->hide();

  auto* separatorRow = new QHBoxLayout;
  separatorRow->addWidget(m_separator, 1);
  separatorRow->addWidget(m_otherSeparator);
  auto* settings = new QGroupBox(tr("Reading"), this);
  auto* form = new QFormLayout(settings);
  auto* separatorLabel = new QLabel(tr("&Separator:"), settings);
  separatorLabel->setBuddy(m_separator);
  form->addRow(separatorLabel, separatorRow);
  form->addRow(tr("S&kip lines:"), m_skipLines);
  form->addRow(tr("&Header line:"), m_header);
  form->addRow(tr("&Quotes:"), m_quote);
  form->addRow(QString(), m_decimalComma);
  form->addRow(tr("&Missing values:"), m_missing);
  form->addRow(tr("&Line end:"), m_lineEnd);
  form->addRow(tr("&Thousands:"), m_thousands);
  form->addRow(tr("&Unit rows:"), m_unitRows);
  form->addRow(tr("&Date-time format:"), m_dateFormatBox);
  form->addRow(QString(), m_dateReading);
  form->addRow(QString(), m_formatFault);

  m_xColumn = new QComboBox(this);
  m_xColumn->setObjectName(QStringLiteral("ImportXColumn"));
  m_yColumns = new QListWidget(this);
  m_yColumns->setObjectName(QStringLiteral("ImportYColumns"));
  auto* graph = new QGroupBox(tr("First graph"), this);
  graph->setObjectName(QStringLiteral("ImportFirstGraph"));
  m_firstGraph = graph;
  auto* graphForm = new QFormLayout(graph);
  graphForm->addRow(tr("&X:"), m_xColumn);
  graphForm->addRow(tr("&Y:"), m_yColumns);
  m_leftOut = new QLabel(this);
  m_leftOut->setObjectName(QStringLiteral("ImportLeftOut"));
  m_leftOut->setWordWrap(true);
  m_leftOut->hide();
  graphForm->addRow(m_leftOut);

  m_preview = new QTableWidget(this);
  m_preview->setObjectName(QStringLiteral("ImportPreview"));
  m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_preview->setMinimumWidth(420);
  m_rawText = new QPlainTextEdit(this);
  m_rawText->setObjectName(QStringLiteral("ImportRawText"));
  m_rawText->setReadOnly(true);
  m_rawText->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_rawText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The raw text shows the first kRawTextLines lines in the guessed code page and is set only
  // once; changes of a setting do not refresh it.
  m_rawText->setPlainText(FirstLines(m_text, kRawTextLines, m_page));
  m_previewTabs = new QTabWidget(this);
  m_previewTabs->setObjectName(QStringLiteral("ImportPreviewTabs"));
  m_previewTabs->addTab(m_preview, tr("Table"));
  m_previewTabs->addTab(m_rawText, tr("Text"));

  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(settings);
  left->addWidget(graph, 1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(m_previewTabs, 1);
  auto* layout = new QVBoxLayout(this);
  if (!detected.undecided.empty()) {
    // Settings that detection could not choose say so before the user relies on them.
    auto* undecided = new QLabel(
        tr("Detection could not decide: %1.").arg(QString::fromStdString(detected.undecided)),
        this);
    undecided->setObjectName(QStringLiteral("ImportUndecided"));
    undecided->setWordWrap(true);
    undecided->setStyleSheet(QStringLiteral("color: #a04000; font-weight: bold"));
    layout->addWidget(undecided);
  }
  if (!detected.doubt.empty()) {
    auto* doubt =
        new QLabel(tr("Please check: %1.").arg(QString::fromStdString(detected.doubt)), this);
    doubt->setObjectName(QStringLiteral("ImportDoubt"));
    doubt->setWordWrap(true);
    doubt->setStyleSheet(QStringLiteral("color: #a04000"));
    layout->addWidget(doubt);
  }
  layout->addLayout(columns, 1);
  layout->addWidget(m_buttons);
  resize(900, 560);

  // Every setting re-parses the sample. A separator change first enables or disables the typed
  // field, so that Separator() reads the state the user sees.
  auto refresh = [this] { UpdatePreview(); };
  connect(m_separator, &QComboBox::currentIndexChanged, this, [this] {
    m_otherSeparator->setEnabled(m_separator->currentData().toInt() < 0);
    UpdatePreview();
  });
  connect(m_otherSeparator, &QLineEdit::textChanged, this, refresh);
  connect(m_skipLines, &QSpinBox::valueChanged, this, refresh);
  connect(m_unitRows, &QSpinBox::valueChanged, this, refresh);
  for (QComboBox* box : {m_header, m_quote, m_missing, m_lineEnd, m_thousands})
    connect(box, &QComboBox::currentIndexChanged, this, refresh);
  connect(m_decimalComma, &QCheckBox::toggled, this, refresh);
  connect(m_dateFormat, &QLineEdit::textChanged, this, refresh);
  // The first preview runs only once every widget exists, because UpdatePreview reads them all and
  // sets the OK button.
  UpdatePreview();
}

// These formats are offered in the date-time box; the list is built on first use and shared by
// every dialog.
const QStringList& CImportDialog::CommonDateFormats() {
  static const QStringList formats{
      QStringLiteral("%d/%m/%Y %H:%M:%S"), QStringLiteral("%m/%d/%Y %H:%M:%S"),
      QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("%Y-%m-%dT%H:%M:%S"),
      QStringLiteral("%d.%m.%Y %H:%M:%S"), QStringLiteral("%Y/%m/%d %H:%M:%S"),
      QStringLiteral("%d-%m-%Y %H:%M:%S"), QStringLiteral("%d/%m/%Y %H:%M"),
      QStringLiteral("%m/%d/%Y %H:%M"),    QStringLiteral("%Y-%m-%d %H:%M"),
      QStringLiteral("%d/%m/%Y"),          QStringLiteral("%m/%d/%Y"),
      QStringLiteral("%Y-%m-%d"),          QStringLiteral("%d.%m.%Y"),
      QStringLiteral("%H:%M:%S"),
  };
  return formats;
}

std::int32_t CImportDialog::Separator() const {
  const int code = m_separator->currentData().toInt();
  // A listed choice returns its byte. Other: reads the typed character, so "é" gives 0xE9 while
  // "€" or an empty field gives -1, which UpdatePreview reports before disabling OK.
  if (code >= 0) return code;
  const QString other = m_otherSeparator->text();
  // Only one byte separates fields: a character beyond Latin-1 cannot be one.
  if (other.size() != 1 || other[0].unicode() > 0xFF) return -1;
  return other[0].unicode();
}

bool CImportDialog::OkButtonEnabled() const {
  return m_buttons->button(QDialogButtonBox::Ok)->isEnabled();
}

ImportSettings CImportDialog::Import() const {
  // The settings come from the widgets alone; the column formats are the only part taken from
  // detection.
  ImportSettings import;
  import.skipLines = m_skipLines->value();
  import.header = HeaderMode(m_header->currentData().toInt());
  import.quote = QuoteMode(m_quote->currentData().toInt());
  import.decimalComma = m_decimalComma->isChecked();
  import.missing = MissingMode(m_missing->currentData().toInt());
  import.lineEnd = LineEndMode(m_lineEnd->currentData().toInt());
  import.thousands = ThousandsMode(m_thousands->currentData().toInt());
  import.unitRows = m_unitRows->value();
  // Columns with date-time formats of their own keep them while the fields split as detected.
  if (Separator() == m_detectedSeparator && import.skipLines == m_detectedImport.skipLines)
    import.columnFormats = m_detectedImport.columnFormats;
  return import;
}

std::u16string CImportDialog::DataTimeFormat() const {
  return m_dateFormat->text().toStdU16String();
}

int CImportDialog::XColumn() const { return m_xColumn->currentData().toInt(); }

// Row i of the list is document column i, since PresetColumns adds the rows in column order.
std::vector<int> CImportDialog::YColumns() const {
  std::vector<int> columns;
  for (int i = 0; i < m_yColumns->count(); ++i) {
    if (m_yColumns->item(i)->checkState() == Qt::Checked) columns.push_back(i);
  }
  return columns;
}

void CImportDialog::SetFirstGraphShown(bool shown) { m_firstGraph->setVisible(shown); }

// An empty format leaves the document's own. Detection's derived columns are added only when the
// document has none and the fields still split on the detected separator.
void CImportDialog::ApplyTo(CChildFrameData& doc) const {
  const std::u16string format = DataTimeFormat();
  if (!format.empty()) doc.SetDataTimeFormat(format);
  doc.SetImport(Import());
  doc.SetSeparator(Separator());
  doc.SetTextColumnHint(TextColumns());
  if (doc.Derived().empty() && Separator() == m_detectedSeparator)
    doc.SetDerived(m_detectedDerived);
}

// Detection's text columns hold while the file is read as detection read it.
std::vector<bool> CImportDialog::TextColumns() const {
  const bool asDetected = Separator() == m_detectedSeparator && Import() == m_detectedImport;
  // An empty vector hints no column as text.
  return asDetected ? m_detectedText : std::vector<bool>();
}

// Re-reads the sample line by line with the parse's skip and header handling, so row r of the
// table meets data line r. In a text column, a non-empty field replaces the numeric cell and an
// empty field clears it.
void CImportDialog::ShowTextCells(const LoadResult& result, char separator, int rows) {
  const std::vector<bool> text = TextColumns();
  // Returns at once when no column is flagged as text, which includes the case where detection's
  // flags no longer hold.
  if (std::find(text.begin(), text.end(), true) == text.end()) return;
  const ImportSettings import = Import();
  CLineReader lines(m_text, separator, import);
  for (std::int32_t i = 0; i < import.skipLines && lines.HasLine(); ++i) lines.SkipLine();
  // The header line is consumed here because the table starts at the first data line.
  if (result.hasHeader && lines.HasLine()) lines.ReadLine();
  for (int r = 0; r < rows && lines.HasLine(); ++r) {
    const std::vector<std::string_view>& fields = lines.ReadLine();
    for (std::size_t c = 0; c < fields.size() && c < text.size(); ++c) {
      // Fields beyond the flags or beyond the table's columns are left alone.
      if (!text[c] || int(c) >= m_preview->columnCount()) continue;
      // Text fields are decoded in the guessed code page and trimmed before they show.
      const QString word = QString::fromStdU16String(DecodeBytes(fields[c], m_page)).trimmed();
      if (word.isEmpty()) {
        delete m_preview->takeItem(r, int(c));
      } else {
        m_preview->setItem(r, int(c), new QTableWidgetItem(word));
      }
    }
  }
}

void CImportDialog::UpdatePreview() {
  const std::int32_t separator = Separator();
  const std::u16string format = DataTimeFormat();
  QString fault = DataTimeFormatFault(format).empty()
                      ? QString()
                      : QString::fromStdU16String(DataTimeFormatFault(format));
  // A missing separator replaces any format fault, since without a separator nothing can be
  // parsed.
  if (separator < 0) fault = tr("Type the character that separates the fields.");
  m_formatFault->setText(fault);
  m_formatFault->setVisible(!fault.isEmpty());
  // While a fault shows, the table keeps its last contents and OK stays disabled.
  if (!fault.isEmpty()) {
    m_dateReading->hide();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    return;
  }

  ParseOptions options;
  options.separator = static_cast<char>(separator);
  options.dataTimeFormat = format;
  options.datePattern = MakeDatePattern(format);
  options.threads = 1;
  options.import = Import();
  LoadResult result;
  ParseCsv(m_text, options, result);

  const int columns = static_cast<int>(result.columns.size());
  // With a header line each column's first value belongs to it, so data starts at index 1. Columns
  // of 51 values with a header give 50 rows, capped at kPreviewRows.
  const int first = result.hasHeader ? 1 : 0;
  int rows = 0;
  for (const XyColumn& column : result.columns)
    rows = std::max(rows, static_cast<int>(column.size()) - first);
  rows = std::min(rows, kPreviewRows);

  // clear() also deletes the items, including the text cells of the previous preview.
  m_preview->clear();
  m_preview->setColumnCount(columns);
  m_preview->setRowCount(rows);
  QStringList labels;
  for (int c = 0; c < columns; ++c) {
    // Columns beyond the names that were read get an empty label.
    const std::u16string& name = std::size_t(c) < result.names.size() ? result.names[c] : u"";
    labels << QString::fromStdU16String(name);
  }
  m_preview->setHorizontalHeaderLabels(labels);
  // The header line, when there is one, shows as the column labels, in bold.
  QFont labelFont = m_preview->horizontalHeader()->font();
  labelFont.setBold(result.hasHeader);
  m_preview->horizontalHeader()->setFont(labelFont);
  for (int c = 0; c < columns; ++c) {
    const XyColumn& column = result.columns[std::size_t(c)];
    const bool date = std::size_t(c) < result.dateColumns.size() && result.dateColumns[c];
    for (int r = 0; r < rows; ++r) {
      const std::size_t at = std::size_t(r + first);
      if (at >= column.size()) continue;
      const double y = column[at];
      // A NaN marks a gap and leaves its cell empty.
      if (std::isnan(y)) continue;  // a gap
      // Date columns show their day numbers as dates. Other columns show up to 12 significant
      // digits, so 0.1 shows as "0.1".
      QString text = date ? DateText(y) : QString::number(y, 'g', 12);
      m_preview->setItem(r, c, new QTableWidgetItem(text));
    }
  }
  // Text cells come after the numeric fill so they overwrite the cells of text columns.
  ShowTextCells(result, static_cast<char>(separator), rows);
  ShowDateReading(result, static_cast<char>(separator), format);
  PresetColumns(result);
  // OK is enabled only after a preview that passed both checks above.
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
}

// A column is read as dates only when the format's pattern recognises its field on the first
// data line; a format that does not fit reads the dates as numbers (a year, or a day, alone).
// So the count goes over the columns detection found dates in, whatever the format now says.
void CImportDialog::ShowDateReading(const LoadResult& result, char separator,
                                    const std::u16string& format) {
  std::vector<std::size_t> columns;
  // Detection's date columns come first, then any that the current parse also reads as dates. Each
  // is listed once, and the sort puts them in column order.
  for (std::size_t c : m_detectedDateColumns) {
    if (c < result.columns.size()) columns.push_back(c);
  }
  for (std::size_t c = 0; c < result.dateColumns.size(); ++c) {
    if (result.dateColumns[c] && std::find(columns.begin(), columns.end(), c) == columns.end())
      columns.push_back(c);
  }
  std::sort(columns.begin(), columns.end());
  if (columns.empty()) {
    m_dateReading->hide();
    return;
  }

  const ImportSettings import = Import();
  CLineReader lines(m_text, separator, import);
  for (std::int32_t i = 0; i < import.skipLines && lines.HasLine(); ++i) lines.SkipLine();
  if (result.hasHeader && lines.HasLine()) lines.ReadLine();
  const CDateReader reader(format);
  // Columns with a format of their own from Import() get their own reader; the others use the
  // typed format.
  std::vector<std::optional<CDateReader>> own(result.columns.size());
  for (const ColumnFormat& c : import.columnFormats) {
    if (c.column < own.size()) own[c.column].emplace(c.format);
  }
  std::size_t total = 0;
  std::size_t read = 0;
  while (lines.HasLine()) {
    const std::vector<std::string_view>& fields = lines.ReadLine();
    for (std::size_t c : columns) {
      if (c >= fields.size()) continue;
      const QString text = QString::fromLatin1(fields[c].data(), qsizetype(fields[c].size()));
      // Empty fields count neither way, so a column with gaps is not reported as short.
      if (text.trimmed().isEmpty()) continue;
      ++total;
      const CDateReader& columnReader = c < own.size() && own[c] ? *own[c] : reader;
      // A field counts as read only when the parse also took its column as dates. A detected date
      // column that the format no longer recognises adds to total but never to read, and the
      // warning reports that gap.
      if (c < result.dateColumns.size() && result.dateColumns[c] && columnReader.Read(fields[c]))
        ++read;
    }
  }
  // With no non-empty field in any date column there is nothing to report.
  if (total == 0) {
    m_dateReading->hide();
    return;
  }

  QStringList names;
  for (std::size_t c : columns) {
    names << QStringLiteral("\"%1\"").arg(
        c < result.names.size() ? QString::fromStdU16String(result.names[c]) : QString::number(c));
  }
  const QString where = columns.size() == 1 ? tr("the date column %1").arg(names.front())
                                            : tr("the date columns %1").arg(names.join(", "));
  // When read is below total, for example 7 of 10, the text becomes a warning in red-brown and the
  // label's "warning" property is set to true.
  const bool few = read < total;
  m_dateReading->setProperty("warning", few);
  QPalette colors = palette();
  if (few) colors.setColor(QPalette::WindowText, QColor(0xC0, 0x30, 0x00));
  m_dateReading->setPalette(colors);
  m_dateReading->setText(
      few ? tr("Warning: the format reads only %1 of %2 sampled fields of %3; the others will "
               "not read as dates.")
                .arg(read)
                .arg(total)
                .arg(where)
          : tr("The format reads %1 of %2 sampled fields of %3.").arg(read).arg(total).arg(where));
  m_dateReading->show();
}

void CImportDialog::PresetColumns(const LoadResult& result) {
  // The rebuild is skipped while the names are unchanged and the list is full, so the user's ticks
  // survive changes that leave the columns as they were.
  if (result.names == m_shownNames && m_yColumns->count() >= int(result.names.size())) return;
  m_shownNames = result.names;
  // The document as it will be, with the date-time that detection combines from several
  // columns, which the first graph then takes for X.
  CChildFrameData doc;
  if (Separator() == m_detectedSeparator) doc.SetDerived(m_detectedDerived);
  doc.SetTextColumnHint(TextColumns());
  // AcceptLoad takes the result by move, and result is const, so a copy goes in.
  LoadResult copy = result;
  doc.AcceptLoad(std::move(copy));
  // start is 1 only when there is a header line and the first column holds more than one value,
  // otherwise 0.
  const int start = result.hasHeader && doc.ColumnCount() > 0 && doc.Column(0).size() > 1;
  const FirstGraph graph = ChooseFirstGraph(doc, start);

  // Blocking signals keeps the rebuild of both lists from notifying anything connected to them.
  const QSignalBlocker blockX(m_xColumn);
  const QSignalBlocker blockY(m_yColumns);
  m_xColumn->clear();
  // Row number carries -1, so XColumn() gives -1 when no column is chosen for X.
  m_xColumn->addItem(tr("Row number"), -1);
  m_yColumns->clear();
  for (std::size_t c = 0; c < doc.ColumnCount(); ++c) {
    const QString name = QString::fromStdU16String(doc.ColumnName(c));
    m_xColumn->addItem(name, int(c));
    auto* item = new QListWidgetItem(name, m_yColumns);
    // Items can be checked and selected but not edited, so a column name cannot be changed here.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    const bool plotted =
        std::find(graph.yColumns.begin(), graph.yColumns.end(), int(c)) != graph.yColumns.end();
    item->setCheckState(plotted ? Qt::Checked : Qt::Unchecked);
  }
  // An X column from the chooser that is not listed falls back to Row number.
  m_xColumn->setCurrentIndex(std::max(0, m_xColumn->findData(graph.xColumn)));

  QStringList leftOut;
  for (const int c : graph.leftOut)
    leftOut << QString::fromStdU16String(doc.ColumnName(std::size_t(c)));
  m_leftOut->setText(
      tr("The first graph shows at most %1 plots on %2 Y axes; not plotted: %3. Tick them above "
         "to plot them too. They are listed under the document in the workspace tree (Columns), "
         "ready to add: double-click one to add its plot to the graph.")
          .arg(kMaxAutoPlots)
          .arg(kMaxAutoYAxes)
          .arg(leftOut.join(QStringLiteral(", "))));
  // The note shows only when the chooser left some columns out.
  m_leftOut->setVisible(!leftOut.isEmpty());
}

}  // namespace vexaplot
