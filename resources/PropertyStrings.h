/*
 * Keeps the label and description texts of the properties pane in one array indexed by id minus
 * 3000, plus the ids and texts of the pane's two toolbar commands. PropertyString turns an id into
 * its text and returns an empty string, never nullptr, for any id outside the table. Each text is
 * a label alone or a label, a newline and a description, and a description may hold further
 * newlines of its own, as the Type and Axis Format entries do.
 */
#pragma once

#include <array>
#include <cstddef>

// The texts of the properties pane: ids 3000 to 3057, each "label" or "label\ndescription".

namespace vexaplot::res {

// The id of element 0; every id becomes an index by subtracting it, so the last id is 3000 + 58 -
// 1 = 3057.
inline constexpr int kFirstPropertyString = 3000;
// An entry's position is its id, so the trailing id comments must match its place: inserting a
// text in the middle shifts every later id by one. Adding one at the end means raising the size 58
// too; more initializers than the size do not compile, and fewer would leave null entries that
// PropertyString would hand back. Entries sharing a label, such as the three Name texts at 3003,
// 3010 and 3046, are told apart only by their id.
inline constexpr std::array<const char*, 58> kPropertyStrings{{
    "Document",  // 3000
    // 3001: the label shown is "File"
    "CVS FILE\nThe CSV file the document reads: the ... button chooses another, Reload reads it "
    "again after it changed",
    "Graph",  // 3002
    "Name\nThe graph's name on its tab and in the tree; exported files are named after it",
    "Type\nXY Plot: each plot draws its Data column against X Data\nHistogram: each plot counts "
    "its Data values in bins\nSpectrum: each plot shows the frequencies in its Data column, "
    "sampled at the steps of X Data",
    "Plots",                                                                                 // 3005
    "Num\nHow many plots the graph has: Add Plot and Delete Item above the tree change it",  // 3006
    "Plot",                                                                                  // 3007
    "Line Width\nThickness of the line in pixels, e.g. 2; 0 draws the thinnest line",
    "Line Color\nColour of the line and of the plot's legend text; Default: a colour of its own",
    "Name\nThe plot's name in the legend and the tree, e.g. \"Temperature (C)\"",
    "Y Axis\nThe Y axis whose scale the plot is drawn on; values of another unit get an axis "
    "of their own",
    "Data\nThe column whose values the plot draws as Y (a histogram counts them)",  // 3012
    "Axes",                                                                         // 3013
    "Num\nHow many axes the graph has (the X axis and the Y axes): Add Axis and Delete Item "
    "above the tree change it",  // 3014
    "Axis",                      // 3015
    "Axis Format\nHow the tick labels are written:\nNumbers: empty (as many decimals as needed), "
    ".00 two decimals, .##0 one to three\nScientific: e, .00e\nDate Time: dd/mm/yy hh:nn:ss, "
    "yyyy-mm-dd, hh:nn",
    "Axis Log\nTrue: logarithmic scale, each power of ten the same length; only values above 0 "
    "are shown",
    "Axis Min\nThe lowest value shown; typing one turns Axis Auto off. A date axis takes "
    "\"16 Dec 2026 10:30\"",
    "Axis Max\nThe highest value shown; typing one turns Axis Auto off. A date axis takes "
    "\"16 Dec 2026 18:00\"",
    "Axis Auto\nTrue: Min and Max follow the values of the plots on the axis",
    "Axis Right\nTrue: the axis stands on the opposite side, right of the graph (the X axis "
    "above it)",
    "Separator\nThe character between the fields of a line: space, tab, \",\" or \";\" (another "
    "can be typed)",
    "Histogram",  // 3023
    "Bin Width\nThe width of each bar in the unit of the values, e.g. 0.5 for bars of half a "
    "degree",
    "Num Bin\nHow many bars are counted, e.g. 100; values beyond the last bar are counted "
    "apart",
    "Offset\nThe value at the centre of the first bar; the bars follow it at Bin Width steps",
    "Fill Base Color\nColour that fills the bars; Default: the plot's own colour",
    "Line Base Color\nColour of the base line under the bars; Default: dark grey",
    "Point\nThe marker drawn at each value, shown where the points are far enough apart; None: "
    "no markers",
    "Point Color\nColour of the markers; Default: the colour of the line",
    "Start\nThe first row plotted, counted from 0 (the first row of data), e.g. 100 leaves out "
    "rows 0 to 99",
    "End\nThe row after the last one plotted; -1: to the end of the column. Start 0, End 100: "
    "the first 100 rows",
    "Date Time Format\nHow the file's time stamps read, e.g. %d/%m/%Y %H:%M:%S for 16/12/2026 "
    "10:30:05\n%d day, %m month, %Y year\n%H hour, %M minute, %S second",
    "PlotXY",                                                                   // 3034
    "X Data\nThe column of the X values; none: the row number is the X value",  // 3035
    "Skip Lines\nLines before the header or the data (a preamble), e.g. 3 for a logger's "
    "three lines of title",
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
    "integ(y, x)",  // 3047
    "Spectrum",     // 3048
    "Window\nHow each segment is weighted before its transform:\nflat top: exact amplitudes\n"
    "Hann: the usual choice\nBlackman-Harris: weak lines beside strong ones\nrectangular: no "
    "weighting",  // 3049
    "Segment\nValues per transform, a power of two, e.g. 4096; longer segments resolve finer "
    "frequencies, shorter ones average more of them (half overlapping)",  // 3050
    "Remove Mean\nTrue: each segment's mean is taken off, so that the offset of the values "
    "does not show at 0 Hz",  // 3051
    "Scale\nWhat the values show:\nAmplitude: a sine of amplitude A peaks at A\nAmplitude "
    "Density: per root hertz, for noise\nPSD: power per hertz, the square of the density",  // 3052
    "Source\nThe open document whose columns the plot draws, to compare runs on one graph: "
    "Data and X Data are then its columns",  // 3053
    "Align at Start\nThe X of each point counted from the X of the first row the plot shows, "
    "so that runs recorded at different times line up by elapsed time",    // 3054
    "X Offset\nA number added to every X value (days for a date-time X)",  // 3055
    "Axis Span\nThe X range that Follow the End shows, ending at the newest row: a number of X "
    "units (500: the last 500 rows by row number), on a date-time axis seconds or a time with "
    "its unit: 30 s, 10 min, 2 h, 1 d (also ms)",  // 3056
    "Axis Follow End\nTrue: while automatic, the X range is the span ending at the newest row; "
    "zooming by hand leaves it, Zoom All returns to it while the file is followed",  // 3057
}};

// The text of string id (3000 to 3057); an empty text for other ids.
constexpr const char* PropertyString(int id) {
  // Traced: 3004 gives at 4 and the Type text, 3057 gives 57, the last entry; 2999 gives -1 and
  // 3058 gives 58, both outside and so the empty string. Being constexpr, a constant id can be
  // looked up at compile time.
  const int at = id - kFirstPropertyString;
  return at >= 0 && at < static_cast<int>(kPropertyStrings.size())
             ? kPropertyStrings[static_cast<std::size_t>(at)]
             : "";
}

// Commands of the properties pane's toolbar.
inline constexpr int kIdSortProperties = 151;
inline constexpr int kIdExpandAllProperties = 154;
// Like the other two-part command texts, each is a text, a newline and a short name; here both
// parts are the same word.
inline constexpr char kSortProperties[] = "Alphabetical\nAlphabetical";
inline constexpr char kExpandAllProperties[] = "Expand All\nExpand All";

}  // namespace vexaplot::res
