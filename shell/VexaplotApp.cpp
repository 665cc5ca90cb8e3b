/*
 * Application object that links the main window's commands to workspace files, printing, export
 * and the clipboard. InitInstance builds the main frame and wires command ids and start-page
 * signals to the handlers; the recent-file list stays in step with the menu and the start page
 * through its Changed signal. m_workspacePath is the shared state: it is set by an open or a
 * successful save, and it drives the window title, the dialogs' proposals, the export folders and
 * the print job's name. Opening goes through OpenWorkspace, which passes files that are not XML on
 * to data-file opening, and otherwise asks MaybeSave before closing the documents. OpenFiles can
 * also end the program once the first data document has drawn or failed.
 */
#include "VexaplotApp.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

#include "Application.h"
#include "AtomicFile.h"
#include "ChildFrame.h"
#include "ErrorText.h"
#include "Export.h"
#include "ExportData.h"
#include "ExportDialog.h"
#include "ExportFile.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "PrintJob.h"
#include "RecentFileList.h"
#include "Resource.h"
#include "StartPage.h"
#include "WorkspaceHistory.h"
#include "WorkspaceOutput.h"
#include "WorkspacePath.h"
#include "WorkspaceReader.h"

#ifndef VEXAPLOT_VERSION
// Fallback shown in the About box when the build defines no version.
#define VEXAPLOT_VERSION "0.0.0"
#endif

namespace vexaplot {
namespace {

// %1 is replaced by the file name of the workspace path.
constexpr char kWorkspaceTitle[] = "Vexaplot - %1";
constexpr char kWorkspaceSuffix[] = ".gph";
// Data-file filter shared by both Open dialogs.
constexpr char kCsvFilter[] = "CSV files (*.csv *.tsv *.txt *.dat *.dsv *.lvm *.log)";

// Judges by the suffix alone, ignoring case, so "RUN.GPH" counts; the file's contents are not
// read.
bool IsWorkspaceFile(const QString& path) {
  return path.endsWith(QString::fromLatin1(kWorkspaceSuffix), Qt::CaseInsensitive);
}

// Sizes are in device-independent pixels: under a large scale factor, on a small screen or
// with a placement saved on a larger screen the window would reach past the screen's edges.
// Such a window is made to fit the screen's free area, with room for the frame around it,
// and placed on it.
void FitToScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  // A maximized or full-screen window already fits its screen, and without a screen there is
  // nothing to fit to.
  if (!screen || window.isMaximized() || window.isFullScreen()) return;
  const QRect free = screen->availableGeometry();
  if (free.contains(window.frameGeometry())) return;
  // Example: a free area of 1920 x 1040 leaves room for 1824 x 936 of client area, keeping a
  // margin for the frame.
  const QSize room(free.width() * 19 / 20, free.height() * 9 / 10);  // the frame's share
  window.resize(window.size().boundedTo(room));
  // expandedTo keeps the rectangle at least as large as the client area, in case the frame
  // geometry is not yet known.
  QRect placed(window.pos(), window.frameGeometry().size().expandedTo(window.size()));
  // Only a window still past the edges is moved, to the center of the free area; one that now fits
  // keeps its position.
  if (!free.contains(placed)) placed.moveCenter(free.center());
  window.move(placed.topLeft());
}

}  // namespace

CVexaplotApp::CVexaplotApp() = default;

CVexaplotApp::~CVexaplotApp() = default;

void CVexaplotApp::InitInstance(bool show) {
  m_mainFrame = std::make_unique<CMainFrame>();
  // The close guard lets the window close only when MaybeSave allows it.
  m_mainFrame->SetCloseGuard([this] { return MaybeSave(); });
  m_mainFrame->SetCommandHandler(res::kIdFileNew, [this] { OnFileNew(); });
  m_mainFrame->SetCommandHandler(res::kIdFileOpen, [this] { OnFileOpen(); });
  m_mainFrame->SetCommandHandler(res::kIdFileSave, [this] { OnFileSave(); });
  // Save asks for the name every time: Save As is the same command.
  m_mainFrame->SetCommandHandler(res::kIdFileSaveAs, [this] { OnFileSave(); });
  m_mainFrame->SetCommandHandler(res::kIdFileExport, [this] { OnFileExport(); });
  m_mainFrame->SetCommandHandler(res::kIdFileExportData, [this] { OnFileExportData(); });
  m_mainFrame->SetCommandHandler(res::kIdEditCopy, [this] { OnEditCopy(); });
  m_mainFrame->SetCommandHandler(res::kIdAppAbout, [this] { OnAppAbout(); });
  m_mainFrame->SetCommandHandler(res::kIdFilePrintSetup, [this] { OnFilePrintSetup(); });
  m_mainFrame->SetCommandHandler(res::kIdFilePrint, [this] { OnFilePrint(); });
  m_mainFrame->SetCommandHandler(res::kIdFilePrintPreview, [this] { OnFilePrintPreview(); });

  m_recentFiles = std::make_unique<CRecentFileList>(QString::fromLatin1(res::kCompany),
                                                    QString::fromLatin1(res::kAppTitle));
  // Every change to the list rebuilds the menu and the start page's list.
  connect(m_recentFiles.get(), &CRecentFileList::Changed, this, [this] { ShowRecentFiles(); });
  // Data files opened from the frame itself join the recent list too.
  connect(m_mainFrame.get(), &CMainFrame::DataFileOpened, m_recentFiles.get(),
          &CRecentFileList::Add);
  CStartPage* start = m_mainFrame->StartPage();
  connect(start, &CStartPage::OpenDataFileRequested, this, [this] { OnFileOpenData(); });
  connect(start, &CStartPage::OpenWorkspaceRequested, this, [this] { OnFileOpen(); });
  connect(start, &CStartPage::RecentFileChosen, this,
          [this](const QString& path) { OpenRecentFile(path); });
  // Filled once at start, before any change to the list.
  ShowRecentFiles();
  // Without show, the window is built and wired but stays hidden.
  if (!show) return;
  FitToScreen(*m_mainFrame);
  m_mainFrame->show();
}

void CVexaplotApp::ShowRecentFiles() {
  const QStringList& files = m_recentFiles->Files();
  m_mainFrame->StartPage()->SetRecentFiles(files);
  QMenu* menu = m_mainFrame->RecentFilesMenu();
  // The menu is rebuilt from scratch, so its entries always match the list's order.
  menu->clear();
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString path = files[i];
    // "&&" keeps an ampersand of the path from becoming an access key.
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(u'&', QStringLiteral("&&"));
    // Entries are numbered from 1 as access keys; the third file "C:\a&b.csv" is shown as "&3
    // C:\a&&b.csv".
    QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    entry->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    // path is captured by value, so the entry keeps its own path however the list changes later.
    connect(entry, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
  }
  menu->setEnabled(!files.isEmpty());
}

void CVexaplotApp::OpenRecentFile(const QString& path) {
  // askImport stays false below, so a data file opens at once with its detected settings.
  if (!QFileInfo(path).isFile()) {
    m_recentFiles->Remove(path);
    m_mainFrame->ReportError(
        QObject::tr("The file %1 is no longer there; it has been taken off the recent files.")
            .arg(QDir::toNativeSeparators(path)));
    return;
  }
  OpenWorkspace(path);
}

void CVexaplotApp::OnFileOpenData() {
  QFileDialog dialog(m_mainFrame.get());
  dialog.setObjectName(QStringLiteral("DataFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QString::fromLatin1(kCsvFilter), QStringLiteral("All File (*.*)")});
  if (!m_recentFiles->Files().isEmpty()) {
    // The dialog starts in the folder of the most recent file.
    dialog.setDirectory(QFileInfo(m_recentFiles->Files().front()).absolutePath());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  m_mainFrame->ImportDataFile(dialog.selectedFiles().front());
}

void CVexaplotApp::OnFileNew() {
  CChildFrame* document = m_mainFrame->NewDocumentFrame();
  // No document is made when the frame gives none.
  if (!document) return;
  document->SetFile(u"empty");
  m_mainFrame->AddDocument(document);
  m_mainFrame->DocumentTree().AddDocumentNode(*document);
}

void CVexaplotApp::OnFileOpen() {
  const QString path = AskWorkspaceFile(false);
  // askImport is true, so a data file chosen here goes through the import dialog.
  if (!path.isEmpty()) OpenWorkspace(path, true);
}

void CVexaplotApp::OnFileSave() {
  const QString path = AskSavePath();
  if (!path.isEmpty()) SaveWorkspace(path);
}

QString CVexaplotApp::AskSavePath() {
  QString path = AskWorkspaceFile(true);
  // Example: "run" becomes "run.gph", while "run.xml" is kept as it is.
  if (!path.isEmpty() && !HasExtension(path.toStdU16String())) {
    path += QString::fromLatin1(kWorkspaceSuffix);
  }
  return path;
}

bool CVexaplotApp::MaybeSave() {
  // An unchanged workspace may be left without asking.
  if (!m_mainFrame->History().IsModified()) return true;
  const QString name = m_workspacePath.empty()
                           ? QObject::tr("the workspace")
                           : QString::fromStdU16String(FileNamePart(m_workspacePath));
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(res::kAppTitle),
                  QObject::tr("Save changes to %1?").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                  m_mainFrame.get());
  box.setObjectName(QStringLiteral("SaveChangesBox"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  // Escape and closing the box both count as Cancel, which keeps the workspace.
  switch (box.exec()) {
    case QMessageBox::Discard:
      return true;
    case QMessageBox::Save: {
      // A workspace without a file yet is given a name first.
      const QString path =
          m_workspacePath.empty() ? AskSavePath() : QString::fromStdU16String(m_workspacePath);
      // A cancelled name dialog or a failed save returns false, so the caller keeps what is open.
      return !path.isEmpty() && SaveWorkspace(path);
    }
    default:
      return false;
  }
}

void CVexaplotApp::OpenWorkspace(const QString& path, bool askImport) {
  const std::u16string fullPath = QFileInfo(path).absoluteFilePath().toStdU16String();
  // Returns before MaybeSave, so opening a data file never asks to save and never closes the open
  // documents.
  if (!IsXmlFile(fullPath)) {
    // A data file: opened beside the workspace, which keeps its documents and its name.
    if (askImport) {
      m_mainFrame->ImportDataFile(path);
    } else {
      m_mainFrame->OpenDataFile(path);
    }
    return;
  }
  // The order matters: ask first, close the documents only once allowed, then take the new path,
  // which joins the recent list even when reading fails.
  if (!MaybeSave()) return;
  m_mainFrame->CloseAllDocuments();
  SetWorkspacePath(fullPath);
  m_recentFiles->Add(QString::fromStdU16String(fullPath));
  QString failure;
  // The load runs between BeginDocumentBatch and EndDocumentBatch; a std::exception is caught
  // inside, so EndDocumentBatch still runs.
  m_mainFrame->BeginDocumentBatch();
  try {
    const WorkspaceLoad load = LoadWorkspace(m_mainFrame->WorkspaceFrame(), m_workspacePath);
    // An incomplete load keeps what was read; its error text is reported after the batch ends.
    if (!load.complete) failure = QString::fromStdU16String(load.errorText);
    if (!load.unboundSources.empty()) {
      QStringList plots;
      for (const auto& line : load.unboundSources) plots << QString::fromStdU16String(line);
      m_mainFrame->ReportError(
          QObject::tr("These plots draw the data of a file that the workspace does not open; "
                      "they stay empty until it is opened:\n%1")
              .arg(plots.join(QLatin1Char('\n'))));
    }
  } catch (const std::exception& error) {
    failure = ErrorText(error, QStringLiteral("open the workspace"));
  }
  m_mainFrame->EndDocumentBatch();
  // What was read is the workspace as its file holds it, even a part of it.
  m_mainFrame->History().Reset();
  // The title follows the new path whether or not the load succeeded.
  UpdateWorkspaceTitle();
  if (!failure.isEmpty()) {
    m_mainFrame->ReportError(QObject::tr("The workspace %1 could not be read completely.\n%2")
                                 .arg(QString::fromStdU16String(m_workspacePath), failure));
  }
}

bool CVexaplotApp::SaveWorkspace(const QString& path) {
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  std::string failure;
  try {
    CWorkspaceOutput file(fullPath.toStdU16String());
    m_mainFrame->WriteXml(file);
    // WriteFileAtomically returns an error text, which is empty on success.
    failure = WriteFileAtomically(QFile::encodeName(fullPath).toStdString(), file.Bytes());
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!failure.empty()) {
    // The workspace is still the one it was: its name stays in the title and in the dialogs.
    m_mainFrame->ReportError(QObject::tr("The workspace could not be saved; the file %1 is as it "
                                         "was.\n%2")
                                 .arg(fullPath, QString::fromLocal8Bit(failure)));
    return false;
  }
  // Path, saved mark, title and recent list change only after a successful write.
  SetWorkspacePath(fullPath.toStdU16String());
  m_mainFrame->History().MarkSaved();
  UpdateWorkspaceTitle();
  m_recentFiles->Add(fullPath);
  return true;
}

QString CVexaplotApp::AskWorkspaceFile(bool save) {
  QFileDialog dialog(m_mainFrame.get());
  dialog.setObjectName(QStringLiteral("WorkspaceFileDialog"));
  // Qt's own dialog behaves the same on every desktop and can be driven from the keyboard.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Open takes data files too (a file that is no workspace opens as a data document).
  if (save) {
    dialog.setNameFilters({QStringLiteral("Gph File (*.gph)"), QStringLiteral("All File (*.*)")});
  } else {
    dialog.setNameFilters({QString::fromLatin1(kCsvFilter), QStringLiteral("Gph File (*.gph)"),
                           QStringLiteral("All File (*.*)")});
  }
  // With no workspace path yet, the dialog starts in its default folder with no file proposed.
  if (!m_workspacePath.empty()) {
    QString proposed = QString::fromStdU16String(m_workspacePath);
    // Save proposes a workspace name only: "run.xml" is offered as "run.gph".
    if (save && !IsWorkspaceFile(proposed)) {
      const QFileInfo info(proposed);
      proposed =
          info.dir().filePath(info.completeBaseName() + QString::fromLatin1(kWorkspaceSuffix));
    }
    dialog.selectFile(proposed);
  }
  // Returns empty on cancel or when nothing was selected; callers treat that as "do nothing".
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void CVexaplotApp::UpdateWorkspaceTitle() {
  m_mainFrame->SetTitleText(QString::fromLatin1(kWorkspaceTitle)
                                .arg(QString::fromStdU16String(FileNamePart(m_workspacePath))));
}

void CVexaplotApp::OnAppAbout() {
  QDialog dialog(m_mainFrame.get());
  dialog.setObjectName(QStringLiteral("AboutDialog"));
  dialog.setWindowTitle(QObject::tr("About Vexaplot"));
  // The labels, buttons and layout are parented to the dialog, which frees them when it goes out
  // of scope.
  auto* icon = new QLabel(&dialog);
  icon->setPixmap(ProgramIcon().pixmap(48, 48));
  auto* text = new QLabel(
      QString::fromLatin1(res::kAboutFormat).arg(QString::fromLatin1(VEXAPLOT_VERSION)), &dialog);
  text->setObjectName(QStringLiteral("AboutText1001"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(icon, 0, Qt::AlignHCenter);
  layout->addWidget(text, 0, Qt::AlignHCenter);
  layout->addWidget(buttons);
  dialog.exec();
}

QPrinter& CVexaplotApp::Printer() {
  // Made on first use and kept, so choices from Print Setup carry over to Print and Print Preview.
  if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *m_printer;
}

void CVexaplotApp::OnFilePrintSetup() {
  QPageSetupDialog dialog(&Printer(), m_mainFrame.get());
  dialog.setObjectName(QStringLiteral("PrintSetupDialog"));
  dialog.exec();
}

void CVexaplotApp::OnFilePrint() {
  QPrinter& printer = Printer();
  QPrintDialog dialog(&printer, m_mainFrame.get());
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  // Every graph is printed: no page range, no selection. Printing to a file stays offered: on
  // a machine without printers it is the only way to print.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                    QAbstractPrintDialog::PrintCollateCopies);
  // Nothing is printed when the dialog is cancelled.
  if (dialog.exec() != QDialog::Accepted) return;
  PrintDocuments(printer);
}

void CVexaplotApp::OnFilePrintPreview() {
  QPrintPreviewDialog dialog(&Printer(), m_mainFrame.get());
  dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
  // The preview asks for the sheets each time it needs them, e.g. after its page settings change,
  // and they are printed again each time.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [this](QPrinter* printer) { PrintDocuments(*printer); });
  dialog.exec();
}

void CVexaplotApp::OnFileExport() {
  CGraphPage* active = m_mainFrame->ActiveGraphPage();
  if (!active) return;
  // A page with no size yet is proposed at 800 x 600.
  const QSize shown = active->size().isEmpty() ? QSize(800, 600) : active->size();
  // The graph's own name beside its document's data file.
  const QString folder = m_workspacePath.empty()
                             ? QDir::currentPath()
                             : QFileInfo(QString::fromStdU16String(m_workspacePath)).path();
  // A fresh proposal each time, from the active document's file, the graph's name and the
  // workspace folder; it is replaced by the dialog's output on accept.
  m_exportPath = ProposedExportFile(
      QString::fromStdU16String(m_mainFrame->ActiveDocument()->File()), active->Name(), folder);
  CExportDialog dialog(shown, m_exportPath, m_mainFrame.get());
  if (dialog.exec() != QDialog::Accepted || dialog.Output().isEmpty()) return;
  m_exportPath = dialog.Output();
  const ExportOptions options = dialog.Options();
  QString error;
  try {
    if (dialog.EveryGraph()) {
      // ExportPages fills error itself; for the single page, WritePageFile returns the reason for
      // a failure, or empty on success.
      ExportPages(PagesToExport(*m_mainFrame), m_exportPath, options, error);
    } else if (const QString why = WritePageFile({active, active->Name()}, m_exportPath, options);
               !why.isEmpty()) {
      error = QObject::tr("%1 could not be written: %2").arg(m_exportPath, why);
    }
  } catch (const std::exception& failure) {
    error = ErrorText(failure, QStringLiteral("export the graphs"));
  }
  if (!error.isEmpty()) m_mainFrame->ReportError(QObject::tr("Export failed: %1.").arg(error));
}

void CVexaplotApp::OnFileExportData() {
  CGraphPage* page = m_mainFrame->ActiveGraphPage();
  CChildFrame* document = m_mainFrame->ActiveDocument();
  if (!page || !document) return;
  QString error;
  try {
    // The CSV text is built before any dialog, so a failure while building it shows no dialog at
    // all.
    const std::string text = VisibleDataCsv(*page, *document);
    const QString folder = m_workspacePath.empty()
                               ? QDir::currentPath()
                               : QFileInfo(QString::fromStdU16String(m_workspacePath)).path();
    const QString proposed = ProposedExportFile(QString::fromStdU16String(document->File()),
                                                page->Name(), folder, QStringLiteral("csv"));
    QFileDialog dialog(m_mainFrame.get(), QObject::tr("Export Data"));
    dialog.setObjectName(QStringLiteral("ExportDataDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QObject::tr("CSV files (*.csv)"), QObject::tr("All files (*)")});
    // A name typed without a suffix gets ".csv" added.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QFileInfo(proposed).path());
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().front();
    CExportFile file(path);
    // A short write counts as a failure just like a failed open or commit, and the file's
    // Failure() gives the reason.
    if (!file.Open() || file.write(text.data(), static_cast<qint64>(text.size())) !=
                            static_cast<qint64>(text.size()) ||
        !file.Commit()) {
      error = QObject::tr("%1 could not be written: %2").arg(path, file.Failure());
    }
  } catch (const std::exception& failure) {
    error = ErrorText(failure, QStringLiteral("export the data"));
  }
  if (!error.isEmpty()) m_mainFrame->ReportError(QObject::tr("Export Data failed: %1.").arg(error));
}

void CVexaplotApp::OnEditCopy() {
  CGraphPage* page = m_mainFrame->ActiveGraphPage();
  if (!page) return;
  ExportOptions options;
  // An empty page size leaves the options' default size.
  if (!page->size().isEmpty()) options.size = page->size();
  // The clipboard takes ownership of the mime data once it is set.
  auto* data = new QMimeData;
  data->setImageData(PageImage(*page, options));
  // SVG goes under its own mime type next to the image, so a receiver can pick either one.
  data->setData(QStringLiteral("image/svg+xml"), PageSvg(*page, options));
  QApplication::clipboard()->setMimeData(data);
}

void CVexaplotApp::PrintDocuments(QPrinter& printer) {
  // The job is named after the workspace path, which is empty when there is none.
  printer.setDocName(QString::fromStdU16String(m_workspacePath));
  int sheets = 0;
  try {
    sheets = vexaplot::PrintDocuments(m_mainFrame->WorkspaceFrame(), printer);
  } catch (const std::exception& error) {
    m_mainFrame->ReportError(ErrorText(error, QStringLiteral("print the graphs")));
    return;
  }
  // A negative count means the printer could not start; the message names the output file when
  // printing to one, else the printer.
  if (sheets < 0) {
    const QString where =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    m_mainFrame->ReportError(QObject::tr("Printing could not start on %1.").arg(where));
  }
}

void CVexaplotApp::OpenFiles(const QStringList& files, bool askImport, bool follow) {
  // A workspace replaces the documents that are open: it opens first, and the data files given
  // with it, before or after, open beside it.
  for (const QString& file : files) {
    // Each workspace opens in turn, replacing the one before it, so with several workspaces the
    // last one stays open.
    if (IsWorkspaceFile(file)) OpenWorkspace(file);
  }
  CChildFrame* first = nullptr;
  for (const QString& file : files) {
    if (IsWorkspaceFile(file)) continue;
    CChildFrame* document =
        askImport ? m_mainFrame->ImportDataFile(file) : m_mainFrame->OpenDataFile(file);
    if (document && follow) document->SetFollows(true);
    // first is the first data file that yields a document; a file that gives none is skipped.
    if (!first) first = document;
  }
  if (!m_quitAfterDraw) return;
  if (!first) {
    // Queued, so the exit takes effect once the event loop runs; exit code 2 means no data
    // document was opened.
    QMetaObject::invokeMethod(
        qApp, [] { QApplication::exit(2); }, Qt::QueuedConnection);
    return;
  }
  // Ends the program once the first document's graph has been painted with its data; a load
  // that fails (the progress ends without data) ends it too.
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  QObject::connect(first, &CChildFrame::DataApplied, qApp, [first, timer] {
    // Runs the queued replot first, so that repaint() draws the graph with its data before the
    // time is taken.
    QApplication::processEvents();  // a replot the graph has queued
    first->GraphPage(0)->repaint();
    std::fprintf(stderr, "vexaplot: first graph drawn after %lld ms\n",
                 static_cast<long long>(timer->elapsed()));
    QApplication::exit(0);
  });
  QObject::connect(first, &CChildFrame::LoadFailed, qApp, [](const QString& message) {
    std::fprintf(stderr, "vexaplot: %s\n", qUtf8Printable(message));
    // A failed load ends the program with code 1 after printing its message.
    QApplication::exit(1);
  });
}

}  // namespace vexaplot
