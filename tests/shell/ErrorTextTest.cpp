// What the user reads when something fails: never a library's bare text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <new>
#include <stdexcept>

#include "ErrorText.h"
#include "Errors.h"

namespace vexaplot {
namespace {

TEST(ErrorTextTest, LibraryTextIsNeverTheWholeMessage) {
  const QString doing = QStringLiteral("open the workspace");
  struct Row {
    const char* name;
    std::exception_ptr error;
    QString text;
  };
  const Row rows[] = {
      {"out of memory", std::make_exception_ptr(std::bad_alloc()),
       "not enough memory to open the workspace"},
      {"array too long", std::make_exception_ptr(std::bad_array_new_length()),
       "not enough memory to open the workspace"},
      {"library", std::make_exception_ptr(std::out_of_range("vector::_M_range_check")),
       "could not open the workspace: vector::_M_range_check"},
      {"library without text", std::make_exception_ptr(std::runtime_error("")),
       "could not open the workspace"},
      {"our own", std::make_exception_ptr(CInvalidArgument("no plot 3 on the page")),
       "no plot 3 on the page"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      std::rethrow_exception(row.error);
    } catch (const std::exception& error) {
      EXPECT_EQ(ErrorText(error, doing), row.text);
    }
  }
}

// A widget whose paint runs out of memory.
class CGreedyWidget : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { throw std::bad_alloc(); }
};

TEST(ErrorTextTest, MemoryRunningOutInAnEventHandlerIsToldAndTheProgramGoesOn) {
  CGreedyWidget widget;
  widget.resize(100, 100);
  widget.show();
  widget.repaint();  // the paint event passes through the application
  QStringList texts;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
        texts << box->text();
        box->close();
      }
    }
    return !texts.isEmpty();
  }));
  widget.hide();
  EXPECT_EQ(texts.value(0), "not enough memory to finish the last action");
}

}  // namespace
}  // namespace vexaplot
