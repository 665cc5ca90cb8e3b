#include "MFCPropertyGridFilePropertyEx.h"

namespace vexaplot {

CMFCPropertyGridFilePropertyEx::CMFCPropertyGridFilePropertyEx(const QString& name,
                                                               const QString& path)
    : CMFCPropertyGridFileProperty(name, true, path, QStringLiteral("*.cvs"), 6,
                                   QStringLiteral("CSV File (*.csv)|*.csv|All File (*.*)|*.*||"),
                                   QStringLiteral("CSV File"), kId) {}

void CMFCPropertyGridFilePropertyEx::OnClickReload() {
  if (!m_plain && m_notify) m_notify(this);
}

}  // namespace vexaplot
