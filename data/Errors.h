#pragma once

#include <stdexcept>
#include <string>

namespace vexaplot {

// The error that abandons the running command: an index outside its range or an argument the
// operation cannot take. Caught once at the command boundary, where the user is told.
class CInvalidArgument : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace vexaplot
