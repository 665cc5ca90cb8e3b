#pragma once

// Command, window and string ids of the program. The numbers are kept so that saved settings,
// workspace files and the other layers agree on them.

namespace vexaplot::res {

// File commands.
inline constexpr int kIdFileNew = 57600;
inline constexpr int kIdFileOpen = 57601;
inline constexpr int kIdFileClose = 57602;
inline constexpr int kIdFileSave = 57603;
inline constexpr int kIdFileSaveAs = 57604;
inline constexpr int kIdFilePrintSetup = 57606;
inline constexpr int kIdFilePrint = 57607;
inline constexpr int kIdFilePrintPreview = 57609;
inline constexpr int kIdFileExport = 32800;  // the graphs as PNG, SVG or PDF files
inline constexpr int kIdFileReload = 32801;  // the active document's file read again
inline constexpr int kIdFileFollow = 32802;  // the active document follows its file as it grows
inline constexpr int kIdFileExportData = 32803;  // the rows the active graph shows, as CSV
inline constexpr int kIdViewFollowEnd = 32804;   // the active graph's X shows the newest rows
inline constexpr int kIdAppAbout = 57664;
inline constexpr int kIdAppExit = 57665;

// Edit commands (listed in the document menu; Copy copies the active graph's picture).
inline constexpr int kIdEditCopy = 57634;
inline constexpr int kIdEditCut = 57635;
inline constexpr int kIdEditPaste = 57637;
inline constexpr int kIdEditUndo = 57643;
inline constexpr int kIdEditRedo = 57644;

// Window and view commands.
inline constexpr int kIdWindowNew = 57648;
inline constexpr int kIdWindowManager = 131;
inline constexpr int kIdViewCustomize = 126;
inline constexpr int kIdViewToolbar = 59392;
inline constexpr int kIdViewStatusBar = 59393;
inline constexpr int kIdViewClassView = 134;
inline constexpr int kIdViewProperties = 150;
inline constexpr int kIdViewMeasurements = 151;

// Commands of the workspace tree's toolbar.
inline constexpr int kIdAddNewGraph = 500;
inline constexpr int kIdAddNewPlot = 501;
inline constexpr int kIdAddNewAxis = 502;
inline constexpr int kIdDeleteSelectedItem = 503;

// Application looks.
inline constexpr int kIdViewAppLookWin2000 = 205;
inline constexpr int kIdViewAppLookOffXp = 206;
inline constexpr int kIdViewAppLookWinXp = 207;
inline constexpr int kIdViewAppLookOff2003 = 208;
inline constexpr int kIdViewAppLookVs2005 = 209;
inline constexpr int kIdViewAppLookVs2008 = 210;
inline constexpr int kIdViewAppLookOff2007First = 211;
inline constexpr int kIdViewAppLookOff2007Blue = 215;
inline constexpr int kIdViewAppLookOff2007Black = 216;
inline constexpr int kIdViewAppLookOff2007Silver = 217;
inline constexpr int kIdViewAppLookOff2007Aqua = 218;
inline constexpr int kIdViewAppLookWindows7 = 219;
inline constexpr int kDefaultApplicationLook = kIdViewAppLookVs2008;

// The data-loaded command that a document window receives.
inline constexpr int kIdDataLoaded = 32771;

// Windows and bars.
inline constexpr int kIdMenuBar = 59398;
inline constexpr int kIdToolbarStandard = 59392;
inline constexpr int kIdStatusBar = 59393;
inline constexpr int kIdFirstUserToolbar = 59432;
inline constexpr int kIdLastUserToolbar = 59441;
inline constexpr int kMaxUserToolbars = kIdLastUserToolbar - kIdFirstUserToolbar + 1;
inline constexpr int kIdTabStrip = 59648;
inline constexpr int kIdProgressBar = 1;

// Strings.
inline constexpr char kAppTitle[] = "Vexaplot";              // 57344
inline constexpr char kReady[] = "Ready";                    // 57345
inline constexpr char kToolbarStandard[] = "Standard";       // 124
inline constexpr char kToolbarCustomize[] = "Customize...";  // 125
inline constexpr char kWindowManager[] = "&Windows...";      // 131
inline constexpr char kClassViewCaption[] = "Class View";    // 156
inline constexpr char kPropertiesCaption[] = "Properties";   // 158
inline constexpr char kEmptyDocumentTitle[] = "empty";
inline constexpr char kAddNewGraph[] = "Add New Graph\nAdd Graph";                  // 500
inline constexpr char kAddNewPlot[] = "Add New Plot\nAdd Plot";                     // 501
inline constexpr char kAddNewAxis[] = "Add New Axis\nAdd Axis";                     // 502
inline constexpr char kDeleteSelectedItem[] = "Delete Selected Item\nDelete Item";  // 503
inline constexpr char kAxesNode[] = "Axes";
inline constexpr char kPlotsNode[] = "Plots";
inline constexpr char kGraphNameFormat[] = "Graph-%1";
inline constexpr char kFileNotFoundFormat[] = "ERROR File %1 not found";
inline constexpr char kAboutFormat[] = "Vexaplot %1";

// Settings: QSettings(kCompany, kAppTitle), section kSettingsSection.
inline constexpr char kCompany[] = "Quorvant";
inline constexpr char kSettingsSection[] = "Workspace";
inline constexpr char kApplicationLookKey[] = "ApplicationLook";

}  // namespace vexaplot::res
