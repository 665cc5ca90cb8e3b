/*
 * Turns each cursor drag a graph page reports into one undoable history step. RecordCursorMoves
 * connects the page's CursorMoveMade signal to a lambda that pushes a CCursorMoveCommand holding
 * the cursor index and both positions. undo and Redo both go through Place, which moves the cursor
 * on the page and passes any error text to the report callback.
 */
#include "CursorMoves.h"

#include <QPointer>
#include <utility>

#include "ErrorText.h"
#include "GraphPage.h"
#include "WorkspaceHistory.h"

namespace vexaplot {
namespace {

// A cursor the user has dragged; the drag has been made when the command is pushed.
class CCursorMoveCommand : public CMadeCommand {
 public:
  CCursorMoveCommand(CGraphPage& page, int cursor, QPointF from, QPointF to,
                     std::function<void(const QString&)> report)
      : CMadeCommand(QObject::tr("Move Cursor")),
        m_page(&page),
        m_cursor(cursor),
        m_from(from),
        m_to(to),
        m_report(std::move(report)) {}
  void undo() override { Place(m_from); }
  void Redo() override { Place(m_to); }

 private:
  void Place(QPointF position) {
    // The page is held by QPointer, so a page that has been deleted reads as null and the step
    // does nothing; a cursor index above the page's cursor count is skipped the same way.
    if (!m_page || m_cursor > m_page->Graph()->Cursors().Count()) return;
    try {
      m_page->MoveCursor(m_cursor, position);
    } catch (const std::exception& error) {
      if (m_report) {
        m_report(ErrorText(error, QStringLiteral("move the cursor of %1").arg(m_page->Name())));
      }
    }
  }

  QPointer<CGraphPage> m_page;
  int m_cursor;
  QPointF m_from;
  QPointF m_to;
  std::function<void(const QString&)> m_report;
};

}  // namespace

void RecordCursorMoves(CGraphPage& page, CWorkspaceHistory& history,
                       std::function<void(const QString&)> report) {
  QObject::connect(
      &page, &CGraphPage::CursorMoveMade, &history,
      [&page, &history, report = std::move(report)](int cursor, QPointF from, QPointF to) {
        history.Push(new CCursorMoveCommand(page, cursor, from, to, report));
      });
}

}  // namespace vexaplot
