#include "AutoPlot.h"

#include <string>

#include "ChildFrameData.h"
#include "GraphPage.h"

namespace vexaplot {

namespace {

// Columns are named "col0", "col1", ... only when the file has no header line.
bool HasHeaderLine(const CChildFrameData& doc) {
  for (std::size_t i = 0; i < doc.ColumnCount(); ++i) {
    const std::string generated = "col" + std::to_string(i);
    if (doc.ColumnName(i) != std::u16string(generated.begin(), generated.end())) return true;
  }
  return false;
}

}  // namespace

void BindAllColumns(CGraphPage& page, CChildFrameData& doc) {
  const std::size_t count = doc.ColumnCount();
  const bool dateX = count > 1 && doc.IsDateColumn(0);
  const int start = HasHeaderLine(doc) && doc.Column(0).size() > 1 ? 1 : 0;
  int plot = 0;
  for (std::size_t i = dateX ? 1 : 0; i < count && plot < kMaxAutoPlots; ++i) {
    if (doc.IsDateColumn(i)) continue;
    if (plot >= page.PlotCount()) page.AddPlot();
    _PlotData& data = page.Plot(plot++);
    data.document = &doc;
    data.Data = static_cast<int>(i);
    data.XData = dateX ? 0 : -1;
    data.Start = start;
    // The legend names the column.
    const QString name = QString::fromStdU16String(doc.ColumnName(i));
    if (data.plot && !name.isEmpty()) {
      data.plot->SetName(name);
      page.Graph()->Labels().Item(QStringLiteral("L%1").arg(plot - 1)).Text().SetValue(name);
    }
  }
  if (dateX && plot > 0) page.Graph()->Axes().Item(1).SetFormat(kDateTimeAxisFormat);
}

}  // namespace vexaplot
