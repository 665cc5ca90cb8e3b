#pragma once

#include <span>

namespace vexaplot::res {

// One command of the menus and toolbars: its id, menu text ("&New\tCtrl+N": the text after the
// tab names the key), the status-bar prompt and the icon resource (empty: none).
struct CommandInfo {
  int id;
  const char* menuText;
  const char* prompt;
  const char* icon;
};

// Every command in menu order; the customisation dialog offers these for toolbars.
std::span<const CommandInfo> Commands();
// The command with that id, or nullptr.
const CommandInfo* FindCommand(int id);

// Application looks in menu order. Ids 211 to 214 and 219 have no menu entry.
struct LookInfo {
  int id;
  const char* menuText;  // nullptr: not in a menu
};
std::span<const LookInfo> Looks();

}  // namespace vexaplot::res
