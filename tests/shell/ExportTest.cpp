#include <gtest/gtest.h>

#include <QColor>
#include <QMap>
#include <QRectF>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>
#include <vector>

#include "Export.h"
#include "GraphPage.h"
#include "WGraph.h"
#include "XyElem.h"

namespace vexaplot {
namespace {

// What an SVG document draws in one stroke colour, and the clip rectangle each drawing of it
// stands in (none: drawn unclipped).
struct SvgStrokes {
  std::vector<std::optional<QRectF>> clips;
  int texts = 0;
  QString error;
};

SvgStrokes ReadStrokes(const QByteArray& svg, const QString& stroke) {
  SvgStrokes found;
  QMap<QString, QRectF> clipRects;
  QString clipId;
  struct Group {
    QString stroke;
    QString clip;
  };
  std::vector<Group> groups{{}};
  // Clip paths are defined before their use, as the writer puts every definition first.
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QLatin1String("g")) groups.pop_back();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes a = xml.attributes();
    const auto value = [&a](const char* name) { return a.value(QLatin1String(name)).toString(); };
    if (xml.name() == QLatin1String("clipPath")) clipId = value("id");
    if (xml.name() == QLatin1String("rect") && !clipId.isEmpty()) {
      clipRects[clipId] = QRectF(value("x").toDouble(), value("y").toDouble(),
                                 value("width").toDouble(), value("height").toDouble());
      clipId.clear();
    }
    if (xml.name() == QLatin1String("g")) {
      Group group = groups.back();
      if (a.hasAttribute(QLatin1String("stroke"))) group.stroke = value("stroke");
      if (a.hasAttribute(QLatin1String("clip-path"))) {
        group.clip = value("clip-path").mid(5).chopped(1);  // url(#id)
      }
      groups.push_back(group);
    }
    if (xml.name() == QLatin1String("text")) ++found.texts;
    const bool drawing = xml.name() == QLatin1String("polyline") ||
                         xml.name() == QLatin1String("path") || xml.name() == QLatin1String("line");
    if (drawing && clipId.isEmpty() && groups.back().stroke == stroke) {
      const QString clip = groups.back().clip;
      found.clips.push_back(clipRects.contains(clip) ? std::optional<QRectF>(clipRects[clip])
                                                     : std::nullopt);
    }
  }
  if (xml.hasError()) found.error = xml.errorString();
  return found;
}

// A curve that runs far above and below a zoomed view is cut at the plot area in the SVG, as
// it is in the PNG; the axes and their labels stay.
TEST(ExportSvg, CurvesAreClippedToThePlotArea) {
  CGraphPage page;
  page.resize(700, 500);
  CWPlot& plot = *page.Plot(0).plot;
  plot.SetColor(0x0000FF);  // red
  std::vector<XYELMEM> points;
  for (int i = 0; i <= 200; ++i) points.push_back({i * 0.5, 100 * std::sin(i * 0.3)});
  plot.SetPoints(points);
  CWGraph& graph = *page.Graph();
  graph.Axes().Item(1).SetRange(20, 60);  // zoomed in X and Y
  graph.Axes().Item(2).SetRange(-20, 20);

  ExportOptions options;
  options.format = ExportFormat::Svg;
  options.size = QSize(640, 480);
  graph.resize(options.size);
  int left = 0, top = 0, width = 0, height = 0;
  graph.GetPlotArea(left, top, width, height);
  const QRectF area(left, top, width, height);
  ASSERT_FALSE(area.isEmpty());

  const SvgStrokes curve = ReadStrokes(PageSvg(page, options), QColor(Qt::red).name());
  ASSERT_TRUE(curve.error.isEmpty()) << curve.error.toStdString();
  ASSERT_FALSE(curve.clips.empty()) << "no curve drawn";
  for (const std::optional<QRectF>& clip : curve.clips) {
    ASSERT_TRUE(clip.has_value()) << "a part of the curve is drawn without a clip";
    EXPECT_NEAR(clip->left(), area.left(), 1.0);
    EXPECT_NEAR(clip->top(), area.top(), 1.0);
    EXPECT_NEAR(clip->right(), area.right(), 1.0);
    EXPECT_NEAR(clip->bottom(), area.bottom(), 1.0);
  }
  EXPECT_GT(curve.texts, 5) << "tick labels";
}

}  // namespace
}  // namespace vexaplot
