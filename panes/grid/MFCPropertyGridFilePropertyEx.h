#pragma once

#include <functional>

#include "MFCPropertyGridFileProperty.h"

namespace vexaplot {

// The document's file item: an open-file dialog for CSV files, and a reload button left of the
// browse button. A click on the reload button calls the notify function with the item and does
// nothing else (no dialog, the value stays), so that its owner can treat a reload like a change
// of the file. When plain is set the item is a file item like its base.
class CMFCPropertyGridFilePropertyEx : public CMFCPropertyGridFileProperty {
 public:
  using Notify = std::function<void(CMFCPropertyGridProperty*)>;

  static constexpr int kId = 3001;

  CMFCPropertyGridFilePropertyEx(const QString& name, const QString& path);

  bool IsPlain() const { return m_plain; }
  void SetPlain(bool plain) { m_plain = plain; }
  void SetNotify(Notify notify) { m_notify = std::move(notify); }

  // Offers the reload button prominently, for a file that reads differently now; a reload
  // withdraws the offer.
  void SetReloadOffered(bool offered);

  bool HasReloadButton() const override { return !m_plain; }
  void OnClickReload() override;
  bool IsReloadOffered() const override { return m_reloadOffered && !m_plain; }

 private:
  bool m_plain = false;
  bool m_reloadOffered = false;
  Notify m_notify;
};

}  // namespace vexaplot
