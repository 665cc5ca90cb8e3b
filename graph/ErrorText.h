#pragma once

#include <QString>
#include <exception>

namespace vexaplot {

// What the user reads when doing (an action in the infinitive, "open the workspace a.gph")
// failed with error: "not enough memory to <doing>" when memory ran out; the program's own
// message for its own errors; otherwise "could not <doing>: " and the library's text, which is
// never the whole message.
QString ErrorText(const std::exception& error, const QString& doing);

}  // namespace vexaplot
