#pragma once

#include <array>
#include <cstddef>

// The texts of the properties pane: ids 3000 to 3047, each "label" or "label\ndescription".

namespace vexaplot::res {

inline constexpr int kFirstPropertyString = 3000;
inline constexpr std::array<const char*, 48> kPropertyStrings{{
    "Document",                               // 3000
    "CVS FILE",                               // 3001
    "Graph",                                  // 3002
    "Name\nName",                             // 3003
    "Type\nGraph type XY plot or Histogram",  // 3004
    "Plots",                                  // 3005
    "Num\nNumber of Plots",                   // 3006
    "Plot",                                   // 3007
    "Line Width\nLine Width",                 // 3008
    "Line Color\nLine Color",                 // 3009
    "Name\nPlot Name",                        // 3010
    "Y Axis\nUse Y Axis",                     // 3011
    "Data\nPlot DATA",                        // 3012
    "Axes",                                   // 3013
    "Num\nNumber of Axes",                    // 3014
    "Axis",                                   // 3015
    "Axis Format\nNumber:\n.\n.##0\n.###\nScientific:\ne\n.##0e\nDate Time:\nhh:nn:ss\ndd/mm/yy",
    "Axis Log\nAxis Log scale",          // 3017
    "Axis Min\nAxis Min",                // 3018
    "Axis Max\nAxis Max",                // 3019
    "Axis Auto\nAxis Auto scale",        // 3020
    "Axis Right\nAxis Right Side",       // 3021
    "Separator\nSeparator char",         // 3022
    "Histogram",                         // 3023
    "Bin Width\nBin Width",              // 3024
    "Num Bin\nNumber of Bin",            // 3025
    "Offset\nOffset",                    // 3026
    "Fill Base Color\nFill Base Color",  // 3027
    "Line Base Color\nLine Base Color",  // 3028
    "Point\nPoint",                      // 3029
    "Point Color\nPoint Color",          // 3030
    "Start\nStart data line",            // 3031
    "End\nEnd data line",                // 3032
    "Date Time Format\nFormat:\n%d day, %m month, %Y year\n%H hour, %M minute, %S second",
    "PlotXY",                                                        // 3034
    "X Data\nX Plot Data",                                           // 3035
    "Skip Lines\nLines before the header or the data (a preamble)",  // 3036
    "Header\nThe first line read names the columns:\nauto: when it starts with a letter\nyes, "
    "no",  // 3037
    "Quote\nFields written between double quotes keep separators and line ends; \"\" is one "
    "quote",                                                                              // 3038
    "Decimal Comma\nA comma in a number is its decimal point",                            // 3039
    "Missing\nWhat reads no number:\nzero: 0\ngap: not drawn, the line breaks there",     // 3040
    "Line End\nLines end at LF, or also at CR alone (old exports)",                       // 3041
    "Axis Title\nText shown beside the axis: its quantity and unit",                      // 3042
    "Connect Gaps\nThe line runs across rows without a value instead of breaking there",  // 3043
    "Fit Y to Visible\nAutomatic Y axes fit the values in the X range shown",             // 3044
    "Derived Column",                                                                     // 3045
    "Name\nThe name plots and expressions know the column by",                            // 3046
    "Expression\nHow each row is computed from the other columns: [Name], Name or c3 (index "
    "from 0), + - * / ^, comparisons, and, or, c ? a : b, functions, avg(e, n), deriv(y, x), "
    "integ(y, x)",                                                                        // 3047
}};

// The text of string id (3000 to 3047); an empty text for other ids.
constexpr const char* PropertyString(int id) {
  const int at = id - kFirstPropertyString;
  return at >= 0 && at < static_cast<int>(kPropertyStrings.size())
             ? kPropertyStrings[static_cast<std::size_t>(at)]
             : "";
}

// Commands of the properties pane's toolbar.
inline constexpr int kIdSortProperties = 151;
inline constexpr int kIdExpandAllProperties = 154;
inline constexpr char kSortProperties[] = "Alphabetical\nAlphabetical";
inline constexpr char kExpandAllProperties[] = "Expand All\nExpand All";

}  // namespace vexaplot::res
