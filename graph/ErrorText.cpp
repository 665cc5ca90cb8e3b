/*
 * Builds the user's message from an exception: a fixed memory sentence for bad_alloc, a non-empty
 * CInvalidArgument text alone, and otherwise "could not <doing>", with ": <what>" only when what()
 * is non-empty.
 */
#include "ErrorText.h"

#include <new>

#include "Errors.h"

namespace vexaplot {

QString ErrorText(const std::exception& error, const QString& doing) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) {
    return QStringLiteral("not enough memory to %1").arg(doing);
  }
  const QString text = QString::fromUtf8(error.what());
  if (dynamic_cast<const CInvalidArgument*>(&error) && !text.isEmpty()) return text;
  return text.isEmpty() ? QStringLiteral("could not %1").arg(doing)
                        : QStringLiteral("could not %1: %2").arg(doing, text);
}

}  // namespace vexaplot
