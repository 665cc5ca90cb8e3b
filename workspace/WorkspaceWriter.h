#pragma once

#include <cstdint>
#include <string>

namespace vexaplot {

struct _PlotData;
class CGraphPage;
class CWAxis;
class CWorkspaceDocument;
class CWorkspaceFrame;
class CWorkspaceOutput;

// The writers of a workspace file, one per level. Each appends its element to the output,
// reading every setting from the document, the page's records and its graph control at the
// time of writing, and returns 1. They throw CInvalidArgument when a plot of the control has no
// record at the same position on its page, and whatever the control throws.

// The whole file: the declaration, <Documents> with one <Document> per document of the frame's
// list in order, </Documents>.
int WriteXml(CWorkspaceFrame& frame, CWorkspaceOutput& file);
// One <Document> with its file (relative to the folder of the output), separator, date format
// and every graph page in tab order.
int WriteXml(CWorkspaceDocument& document, CWorkspaceOutput& file);
// One <Graph> with its axes and plots.
int WriteXml(CGraphPage& page, CWorkspaceOutput& file);
// One <Axis>, and one <Plot> of a record and its control plot, as they stand in a <Graph>.
int WriteXml(CWAxis& axis, CWorkspaceOutput& file);
int WriteXml(const _PlotData& record, CWorkspaceOutput& file);

// Number forms of the file, independent of the process locale.
// "%f": six digits after the point, no exponent (2048 gives "2048.000000").
std::u16string FormatFixed(double value);
// "0x%06X" (255 gives "0x0000FF", 0xFFFFFFFF gives "0xFFFFFFFF").
std::u16string FormatColor(std::uint32_t color);

}  // namespace vexaplot
