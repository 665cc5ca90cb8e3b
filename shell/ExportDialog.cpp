#include "ExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vexaplot {
namespace {

QSpinBox* MakeSpin(int low, int high, int value, const QString& name, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(low, high);
  spin->setValue(value);
  return spin;
}

}  // namespace

CExportDialog::CExportDialog(const QSize& size, const QString& out, QWidget* parent)
    : QDialog(parent),
      m_active(new QRadioButton(tr("&Active graph"), this)),
      m_every(new QRadioButton(tr("&Every graph of every document"), this)),
      m_format(new QComboBox(this)),
      m_width(MakeSpin(16, 20000, size.width(), QStringLiteral("Width"), this)),
      m_height(MakeSpin(16, 20000, size.height(), QStringLiteral("Height"), this)),
      m_dpi(MakeSpin(24, 1200, 96, QStringLiteral("Resolution"), this)),
      m_output(new QLineEdit(out, this)) {
  setObjectName(QStringLiteral("ExportDialog"));
  setWindowTitle(tr("Export"));
  m_active->setObjectName(QStringLiteral("ActiveGraph"));
  m_every->setObjectName(QStringLiteral("EveryGraph"));
  m_active->setChecked(true);
  m_format->setObjectName(QStringLiteral("Format"));
  m_format->addItem(QStringLiteral("PNG image"), static_cast<int>(ExportFormat::Png));
  m_format->addItem(QStringLiteral("SVG drawing"), static_cast<int>(ExportFormat::Svg));
  m_format->addItem(QStringLiteral("PDF document"), static_cast<int>(ExportFormat::Pdf));
  m_dpi->setSuffix(tr(" dpi"));
  m_width->setSuffix(tr(" px"));
  m_height->setSuffix(tr(" px"));
  m_output->setObjectName(QStringLiteral("Output"));
  m_output->setMinimumWidth(m_output->fontMetrics().averageCharWidth() * 40);

  auto* browse = new QPushButton(tr("&Browse..."), this);
  auto* where = new QHBoxLayout;
  where->addWidget(m_output, 1);
  where->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(tr("Graphs:"), m_active);
  form->addRow(QString(), m_every);
  form->addRow(tr("&Format:"), m_format);
  form->addRow(tr("&Width:"), m_width);
  form->addRow(tr("&Height:"), m_height);
  form->addRow(tr("&Resolution (PNG):"), m_dpi);
  auto* outputLabel = new QLabel(tr("&Output:"), this);
  outputLabel->setBuddy(m_output);  // a row of a layout gets no buddy of its own
  form->addRow(outputLabel, where);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  connect(m_format, &QComboBox::currentIndexChanged, this, [this] {
    m_dpi->setEnabled(Options().format == ExportFormat::Png);
    FollowFormat();
  });
  connect(m_every, &QRadioButton::toggled, this, [this] { FollowFormat(); });
  FollowFormat();
}

bool CExportDialog::EveryGraph() const { return m_every->isChecked(); }

ExportOptions CExportDialog::Options() const {
  ExportOptions options;
  options.format = static_cast<ExportFormat>(m_format->currentData().toInt());
  options.size = QSize(m_width->value(), m_height->value());
  options.dpi = m_dpi->value();
  return options;
}

QString CExportDialog::Output() const { return m_output->text().trimmed(); }

void CExportDialog::FollowFormat() {
  const ExportFormat format = Options().format;
  const QString text = Output();
  if (text.isEmpty()) return;
  const QFileInfo info(text);
  static const QStringList kSuffixes = {QStringLiteral("png"), QStringLiteral("svg"),
                                        QStringLiteral("pdf")};
  const bool named = kSuffixes.contains(info.suffix(), Qt::CaseInsensitive);
  // Every graph goes into a folder, except for PDF: one document with a page per graph.
  if (EveryGraph() && format != ExportFormat::Pdf) {
    if (named) m_output->setText(info.dir().filePath(info.completeBaseName()));
    return;
  }
  const QString suffix = format == ExportFormat::Svg   ? QStringLiteral("svg")
                         : format == ExportFormat::Pdf ? QStringLiteral("pdf")
                                                       : QStringLiteral("png");
  const QString base = named ? info.completeBaseName() : info.fileName();
  m_output->setText(info.dir().filePath(base + u'.' + suffix));
}

void CExportDialog::Browse() {
  QFileDialog dialog(this);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const bool folder = EveryGraph() && Options().format != ExportFormat::Pdf;
  dialog.setFileMode(folder ? QFileDialog::Directory : QFileDialog::AnyFile);
  dialog.setAcceptMode(folder ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (!Output().isEmpty()) dialog.selectFile(Output());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    m_output->setText(dialog.selectedFiles().front());
    FollowFormat();
  }
}

}  // namespace vexaplot
