/*
 * Holds the fixed tables of menu and toolbar commands and of application looks, and hands them out
 * as read-only spans or by id lookup. Both arrays are constexpr with static storage, so the spans
 * and pointers returned stay valid for the whole run.
 */
#include "CommandTable.h"

#include <algorithm>

#include "Resource.h"

namespace vexaplot::res {

namespace {

// One entry per command in menu order. The menu text marks its mnemonic with & and puts its
// shortcut after a tab; each prompt is a sentence, a newline, then a short name. An empty icon
// string means no icon.
constexpr CommandInfo kCommands[] = {
    {kIdFileNew, "&New\tCtrl+N", "Create a new document\nNew", ":/icons/new.svg"},
    {kIdFileOpen, "&Open...\tCtrl+O", "Open an existing workspace\nOpen", ":/icons/open.svg"},
    {kIdFileClose, "&Close", "Close the active document\nClose", ""},
    {kIdFileSave, "&Save\tCtrl+S", "Save the workspace\nSave", ":/icons/save.svg"},
    {kIdFileSaveAs, "Save &As...", "Save the workspace with a new name\nSave As", ""},
    {kIdFileExport, "&Export...", "Write graphs to PNG, SVG or PDF files\nExport", ""},
    {kIdFileExportData, "Export &Data...",
     "Write the rows the active graph shows to a CSV file\nExport Data", ""},
    {kIdFileReload, "&Reload\tF5", "Read the active document's file again\nReload", ""},
    {kIdFileFollow, "F&ollow",
     "Add the lines written to the active document's file as they come\nFollow",
     ":/icons/follow.svg"},
    {kIdFilePrint, "&Print...\tCtrl+P", "Print every graph\nPrint", ":/icons/print.svg"},
    {kIdFilePrintPreview, "Print Pre&view", "Display full pages\nPrint Preview", ""},
    {kIdFilePrintSetup, "P&rint Setup...", "Change the printer and printing options\nPrint Setup",
     ""},
    {kIdAppExit, "E&xit", "Quit the application\nExit", ""},
    {kIdEditUndo, "&Undo\tCtrl+Z", "Undo the last action\nUndo", ""},
    {kIdEditRedo, "&Redo\tCtrl+Y", "Redo the previously undone action\nRedo", ""},
    {kIdEditCut, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard\nCut",
     ":/icons/cut.svg"},
    {kIdEditCopy, "&Copy\tCtrl+C", "Copy the active graph and put it on the Clipboard\nCopy",
     ":/icons/copy.svg"},
    {kIdEditPaste, "&Paste\tCtrl+V", "Insert Clipboard contents\nPaste", ":/icons/paste.svg"},
    {kIdWindowNew, "&New Window", "Open another window for the active document\nNew Window", ""},
    {kIdWindowManager, "&Windows...", "Activate or close the document windows\nWindows", ""},
    {kIdAppAbout, "&About Vexaplot...", "Display program information and version\nAbout",
     ":/icons/about.svg"},
    {kIdViewCustomize, "&Customize...", "Customize toolbars\nCustomize", ""},
    {kIdViewFollowEnd, "Follow the &End\tCtrl+E",
     "Keep the active graph's X range at its span ending at the newest row; zooming or panning "
     "by hand leaves it, Zoom All returns to it while the file is followed\nFollow the End",
     ""},
    {kIdViewMeasurements, "&Measurements",
     "Show or hide the values and statistics of the plots at the X cursors\nMeasurements",
     ":/icons/measure.svg"},
};

// Looks in menu order. The entries 211 to 214 and kIdViewAppLookWindows7 carry nullptr text, so
// they are listed but get no menu entry; 211 to 214 appear as bare numbers.
constexpr LookInfo kLooks[] = {
    {kIdViewAppLookWin2000, "Windows &2000"},
    {kIdViewAppLookOffXp, "Office &XP"},
    {kIdViewAppLookWinXp, "&Windows XP"},
    {kIdViewAppLookOff2003, "Office 200&3"},
    {kIdViewAppLookVs2005, "Visual Studio 200&5"},
    {kIdViewAppLookVs2008, "Visual Studio 200&8"},
    {211, nullptr},
    {212, nullptr},
    {213, nullptr},
    {214, nullptr},
    {kIdViewAppLookOff2007Blue, "&Blue Style"},
    {kIdViewAppLookOff2007Black, "B&lack Style"},
    {kIdViewAppLookOff2007Silver, "&Silver Style"},
    {kIdViewAppLookOff2007Aqua, "&Aqua Style"},
    {kIdViewAppLookWindows7, nullptr},
};

}  // namespace

// The span covers the whole array in table order.
std::span<const CommandInfo> Commands() { return kCommands; }

const CommandInfo* FindCommand(int id) {
  // Linear search comparing only the id field: kIdFileSave gives the Save entry, while
  // kIdViewToolbar, which has no entry, gives nullptr.
  auto it = std::ranges::find(kCommands, id, &CommandInfo::id);
  return it == std::end(kCommands) ? nullptr : &*it;
}

std::span<const LookInfo> Looks() { return kLooks; }

}  // namespace vexaplot::res
