/*
 * Sets up the CSV file item and handles its reload button. A reload withdraws the prominent offer,
 * then calls the owner's notify function.
 */
#include "MFCPropertyGridFilePropertyEx.h"

namespace vexaplot {

CMFCPropertyGridFilePropertyEx::CMFCPropertyGridFilePropertyEx(const QString& name,
                                                               const QString& path)
    : CMFCPropertyGridFileProperty(name, true, path, QStringLiteral("*.cvs"), 6,
                                   QStringLiteral("CSV File (*.csv)|*.csv|All File (*.*)|*.*||"),
                                   QStringLiteral("CSV File"), kId) {}

void CMFCPropertyGridFilePropertyEx::SetReloadOffered(bool offered) {
  m_reloadOffered = offered;
  // Redraw lets the grid repaint the editor's reload button for the new state.
  Redraw();
}

void CMFCPropertyGridFilePropertyEx::OnClickReload() {
  // A plain item has no reload button, so a click is ignored.
  if (m_plain) return;
  SetReloadOffered(false);
  if (m_notify) m_notify(this);
}

}  // namespace vexaplot
