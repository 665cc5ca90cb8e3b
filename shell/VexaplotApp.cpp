#include "VexaplotApp.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <cstdio>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "Resource.h"

#ifndef VEXAPLOT_VERSION
#define VEXAPLOT_VERSION "0.0.0"
#endif

namespace vexaplot {

CVexaplotApp::CVexaplotApp() = default;

CVexaplotApp::~CVexaplotApp() = default;

void CVexaplotApp::InitInstance(bool show) {
  m_mainFrame = std::make_unique<CMainFrame>();
  m_mainFrame->SetCommandHandler(res::kIdFileNew, [this] { OnFileNew(); });
  m_mainFrame->SetCommandHandler(res::kIdAppAbout, [this] { OnAppAbout(); });
  m_mainFrame->SetCommandHandler(res::kIdFilePrintSetup, [this] { OnFilePrintSetup(); });
  if (show) m_mainFrame->show();
}

void CVexaplotApp::OnFileNew() {
  CChildFrame* document = m_mainFrame->NewDocumentFrame();
  if (!document) return;
  document->SetFile(u"empty");
  m_mainFrame->AddDocument(document);
}

void CVexaplotApp::OnAppAbout() {
  QDialog dialog(m_mainFrame.get());
  dialog.setObjectName(QStringLiteral("AboutDialog"));
  dialog.setWindowTitle(QObject::tr("About Vexaplot"));
  auto* icon = new QLabel(&dialog);
  icon->setPixmap(QIcon(QStringLiteral(":/icons/vexaplot.svg")).pixmap(48, 48));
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

void CVexaplotApp::OnFilePrintSetup() {
  if (!m_printer) m_printer = std::make_unique<QPrinter>();
  QPageSetupDialog dialog(m_printer.get(), m_mainFrame.get());
  dialog.exec();
}

void CVexaplotApp::OpenFiles(const QStringList& files) {
  CChildFrame* first = nullptr;
  for (const QString& file : files) {
    CChildFrame* document = m_mainFrame->OpenDataFile(file);
    if (!first) first = document;
  }
  if (!m_quitAfterDraw) return;
  if (!first) {
    QMetaObject::invokeMethod(
        qApp, [] { QApplication::exit(2); }, Qt::QueuedConnection);
    return;
  }
  // Ends the program once the first document's graph has been painted with its data; a load
  // that fails (the progress ends without data) ends it too.
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  QObject::connect(first, &CChildFrame::DataApplied, qApp, [first, timer] {
    QApplication::processEvents();  // a replot the graph has queued
    first->GraphPage(0)->repaint();
    std::fprintf(stderr, "vexaplot: first graph drawn after %lld ms\n",
                 static_cast<long long>(timer->elapsed()));
    QApplication::exit(0);
  });
  QObject::connect(first, &CChildFrame::LoadFailed, qApp, [](const QString& message) {
    std::fprintf(stderr, "vexaplot: %s\n", qUtf8Printable(message));
    QApplication::exit(1);
  });
}

}  // namespace vexaplot
