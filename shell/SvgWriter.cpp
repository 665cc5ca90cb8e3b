/*
 * Turns painting on a paint device into one SVG document that keeps clipping. On each state change
 * the engine records the painter's clip in device coordinates. Every drawing call then goes
 * through Out(), which ends the current piece when the clip differs from the one that piece began
 * under, and starts a new QSvgGenerator writing into a buffer. end() closes the last piece, and
 * Join() merges all pieces: their ids get a per-piece prefix, their definitions share one defs
 * element, and each clipped body is wrapped in a group that refers to a clipPath made by
 * ClipPathElement. CSvgWriter supplies size and resolution, and hands out the engine and the
 * finished bytes.
 */
#include "SvgWriter.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTextItem>
#include <optional>
#include <vector>

namespace vexaplot {
namespace {

// Resolution of every generator and of the device metrics; at 96 per inch a width of 960 pixels
// reports qRound(960 * 25.4 / 96) = 254 mm.
constexpr int kSvgDpi = 96;

// Numbers of path data and rectangles: short, and the same in every locale.
QString Number(double v) { return QString::number(v, 'g', 10); }

// The clip path element of one clip, in device coordinates.
QString ClipPathElement(const QString& id, const QPainterPath& clip) {
  QString shape;
  const QRectF box = clip.boundingRect();
  // The clip's bounding rectangle as a path, so the clip can be tested for being nothing more than
  // that rectangle.
  QPainterPath rect;
  rect.addRect(box);
  // An empty clip becomes a zero-sized rectangle, so the group it clips shows nothing.
  if (clip.isEmpty()) {
    shape = QStringLiteral("<rect x=\"0\" y=\"0\" width=\"0\" height=\"0\"/>");
  } else if (clip.elementCount() <= 5 && clip == rect) {
    // addRect makes five elements (a move and four lines back to the start), so a clip with more
    // elements cannot equal rect; a clip of (10, 20, 300, 200) is written as x="10" y="20"
    // width="300" height="200".
    shape = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
                .arg(Number(box.x()), Number(box.y()), Number(box.width()), Number(box.height()));
  } else {
    // Path data in SVG syntax, built element by element from the clip in device coordinates.
    QString d;
    for (int i = 0; i < clip.elementCount(); ++i) {
      const QPainterPath::Element e = clip.elementAt(i);
      switch (e.type) {
        case QPainterPath::MoveToElement:
          d += QStringLiteral("M%1 %2 ").arg(Number(e.x), Number(e.y));
          break;
        case QPainterPath::LineToElement:
          d += QStringLiteral("L%1 %2 ").arg(Number(e.x), Number(e.y));
          break;
        // A cubic curve takes three elements: CurveTo holds the first control point, and the two
        // CurveToData that follow hold the second control point and the end point, so "C x1 y1 "
        // then "x2 y2 " then "x y " form one C command.
        case QPainterPath::CurveToElement:
          d += QStringLiteral("C%1 %2 ").arg(Number(e.x), Number(e.y));
          break;
        case QPainterPath::CurveToDataElement:
          d += QStringLiteral("%1 %2 ").arg(Number(e.x), Number(e.y));
          break;
      }
    }
    // The fill rule becomes clip-rule, so overlapping or self-crossing clips leave the same holes
    // the painter would.
    const char* rule = clip.fillRule() == Qt::OddEvenFill ? "evenodd" : "nonzero";
    shape =
        QStringLiteral("<path clip-rule=\"%1\" d=\"%2\"/>").arg(QLatin1String(rule), d.trimmed());
  }
  // id comes from Join as "clip" and the piece number, e.g. "clip3".
  return QStringLiteral("<clipPath id=\"%1\">%2</clipPath>").arg(id, shape);
}

}  // namespace

// Forwards every drawing call to the generator of the current piece, with the painter's state;
// a change of clip between two drawings starts a new piece.
class CSvgSplitEngine : public QPaintEngine {
 public:
  CSvgSplitEngine(const QSize& size, const QString& title, const QString& description)
      // What Qt's SVG engine can do itself: the painter makes the rest out of it, as it would
      // for that engine.
      : QPaintEngine(PaintEngineFeatures(AllFeatures & ~PatternBrush & ~PerspectiveTransform &
                                         ~ConicalGradientFill & ~PorterDuff)),
        m_size(size),
        m_title(title),
        m_description(description) {}

  // Filled by Join when the painter ends, and cleared again by begin.
  const QByteArray& Document() const { return m_document; }

  // Resets all state, so one engine can serve several painting runs in a row; returning true lets
  // the QPainter begin.
  bool begin(QPaintDevice*) override {
    m_pieces.clear();
    m_document.clear();
    m_clip.reset();
    return true;
  }

  // The last piece must be ended before Join, or its drawings would stay in the buffer and be
  // lost.
  bool end() override {
    EndPiece();
    Join();
    return true;
  }

  // Dirty flags pile up so Out() copies only what changed, and only when something is drawn; a
  // change of clip with no drawing after it opens no piece.
  void updateState(const QPaintEngineState& changed) override {
    m_dirty |= changed.state();
    if (changed.state().testAnyFlags(DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
      m_clip.reset();
      // clipPath is in logical coordinates, so it is mapped through the painter's full transform
      // into the device pixels the pieces draw in; without clipping, m_clip stays empty and the
      // next piece is unclipped.
      if (painter()->hasClipping()) {
        m_clip = painter()->combinedTransform().map(painter()->clipPath());
      }
    }
  }

  using QPaintEngine::drawEllipse;
  using QPaintEngine::drawLines;
  using QPaintEngine::drawPoints;
  using QPaintEngine::drawPolygon;
  using QPaintEngine::drawRects;

  // Each drawing goes through Out() first, which picks or starts the right piece and brings its
  // painter up to date.
  void drawRects(const QRectF* rects, int count) override { Out().drawRects(rects, count); }
  void drawLines(const QLineF* lines, int count) override { Out().drawLines(lines, count); }
  void drawEllipse(const QRectF& r) override { Out().drawEllipse(r); }
  void drawPath(const QPainterPath& path) override { Out().drawPath(path); }
  void drawPoints(const QPointF* points, int count) override { Out().drawPoints(points, count); }
  // The engine's polygon modes map onto the painter's calls: a polyline draws no fill, and the two
  // fill modes pick Qt's fill rule.
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPainter& out = Out();
    switch (mode) {
      case PolylineMode:
        out.drawPolyline(points, count);
        break;
      case ConvexMode:
        out.drawConvexPolygon(points, count);
        break;
      case OddEvenMode:
      case WindingMode:
        out.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        break;
    }
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    Out().drawPixmap(r, pm, sr);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
    Out().drawTiledPixmap(r, pm, s);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags flags) override {
    Out().drawImage(r, image, sr, flags);
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    QPainter& out = Out();
    // The text item's font is set directly on the piece's painter, since a text item may carry a
    // font other than the painter's.
    out.setFont(item.font());
    out.drawText(p, item.text());
    m_dirty |= DirtyFont;  // the painter's own font again before the next text
  }

  Type type() const override { return User; }

 private:
  // One generator's output with the clip it was drawn under; an empty clip means the body goes out
  // ungrouped.
  struct Piece {
    std::optional<QPainterPath> clip;
    QByteArray svg;
  };

  // The painter of the current piece with the state of the painter drawing on the device.
  QPainter& Out() {
    // Example: drawings A and B under clip X, then C under clip Y: A starts piece 0 with X, B goes
    // into it, and C ends piece 0 and starts piece 1 with Y.
    if (m_out.isActive() && m_outClip != m_clip) EndPiece();
    // BeginPiece sets every dirty flag, so a fresh piece's painter receives the full state below.
    if (!m_out.isActive()) BeginPiece();
    const QPainter& in = *painter();
    if (m_dirty.testFlag(DirtyPen)) m_out.setPen(in.pen());
    if (m_dirty.testFlag(DirtyBrush)) m_out.setBrush(in.brush());
    if (m_dirty.testFlag(DirtyBrushOrigin)) m_out.setBrushOrigin(in.brushOrigin());
    if (m_dirty.testFlag(DirtyFont)) m_out.setFont(in.font());
    if (m_dirty.testFlag(DirtyBackground)) m_out.setBackground(in.background());
    if (m_dirty.testFlag(DirtyBackgroundMode)) m_out.setBackgroundMode(in.backgroundMode());
    // The piece's painter draws without a world transform of its own, so the painter's combined
    // world and view transform is carried over in one step.
    if (m_dirty.testFlag(DirtyTransform)) m_out.setTransform(in.combinedTransform());
    if (m_dirty.testFlag(DirtyHints)) m_out.setRenderHints(in.renderHints(), true);
    if (m_dirty.testFlag(DirtyCompositionMode)) m_out.setCompositionMode(in.compositionMode());
    if (m_dirty.testFlag(DirtyOpacity)) m_out.setOpacity(in.opacity());
    // Cleared only after copying, so changes made between two drawings all reach the next one.
    m_dirty = {};
    return m_out;
  }

  // Every piece gets a generator of the same size, view box, title and description, so the
  // coordinates of all pieces agree and their heads are alike.
  void BeginPiece() {
    m_buffer.setData(QByteArray());
    m_buffer.open(QIODevice::WriteOnly);
    m_generator = std::make_unique<QSvgGenerator>();
    m_generator->setOutputDevice(&m_buffer);
    m_generator->setResolution(kSvgDpi);
    m_generator->setSize(m_size);
    m_generator->setViewBox(QRect(QPoint(0, 0), m_size));
    m_generator->setTitle(m_title);
    m_generator->setDescription(m_description);
    m_out.begin(m_generator.get());
    m_outClip = m_clip;
    m_dirty = AllDirty;
  }

  // Does nothing when no piece is open; ending the painter makes the generator finish its output
  // into the buffer, whose bytes are then stored with the piece's clip.
  void EndPiece() {
    if (!m_out.isActive()) return;
    m_out.end();
    m_buffer.close();
    m_pieces.push_back({m_outClip, m_buffer.data()});
    m_generator.reset();
  }

  // One document: the head of the first piece, the definitions of all with the clip paths,
  // then the body of each piece, in a group with its clip where it has one. Names defined in
  // a piece are made unique by the piece's number.
  void Join() {
    // With nothing drawn there would be no head or defs to copy, so one piece is drawn holding an
    // invisible empty rectangle.
    if (m_pieces.empty()) {
      // Nothing drawn: an empty document of the size.
      BeginPiece();
      m_out.setPen(Qt::NoPen);
      m_out.drawRect(QRectF());
      EndPiece();
    }
    QString head, definitions, bodies;
    // Matches the three places where the generator's names appear: a definition, a url reference
    // and an href reference. The replacement keeps the match and adds the prefix, so id="g" in
    // piece 2 becomes id="p2_g" and url(#g) becomes url(#p2_g).
    static const QRegularExpression kIds(QStringLiteral("(id=\"|url\\(#|href=\"#)"));
    for (std::size_t k = 0; k < m_pieces.size(); ++k) {
      QString svg = QString::fromUtf8(m_pieces[k].svg);
      const QString prefix = QStringLiteral("p%1_").arg(k);
      svg.replace(kIds, QStringLiteral("\\1") + prefix);
      const qsizetype defsStart = svg.indexOf(QStringLiteral("<defs>"));
      const qsizetype defsEnd = svg.indexOf(QStringLiteral("</defs>"));
      const qsizetype svgEnd = svg.lastIndexOf(QStringLiteral("</svg>"));
      // A piece without a defs element, or whose markers come out of order, is left out of the
      // document entirely.
      if (defsStart < 0 || defsEnd < defsStart || svgEnd < defsEnd) continue;
      // Everything before the first usable piece's defs, including the svg start tag, serves as
      // the head of the whole document.
      if (head.isEmpty()) head = svg.left(defsStart);
      // 6 is the length of "<defs>", and 7 below is the length of "</defs>".
      definitions += svg.mid(defsStart + 6, defsEnd - defsStart - 6).trimmed();
      const QString body = svg.mid(defsEnd + 7, svgEnd - defsEnd - 7).trimmed();
      if (!m_pieces[k].clip) {
        bodies += body + u'\n';
        continue;
      }
      // The prefixes were added before this point, so clip ids stay as "clip" and the piece
      // number, and are unique by that number.
      const QString id = QStringLiteral("clip%1").arg(k);
      definitions += u'\n' + ClipPathElement(id, *m_pieces[k].clip);
      bodies += QStringLiteral("<g clip-path=\"url(#%1)\">\n%2\n</g>\n").arg(id, body);
    }
    // Head, one defs element holding every piece's definitions and clip paths, the bodies in
    // drawing order, then the closing tag.
    m_document = (head + QStringLiteral("<defs>\n") + definitions.trimmed() +
                  QStringLiteral("\n</defs>\n") + bodies + QStringLiteral("</svg>\n"))
                     .toUtf8();
    m_pieces.clear();
  }

  QSize m_size;
  QString m_title;
  QString m_description;
  std::vector<Piece> m_pieces;
  QByteArray m_document;
  std::optional<QPainterPath> m_clip;     // the clip of the painter, in device pixels
  std::optional<QPainterPath> m_outClip;  // the clip of the current piece
  // Starts fully dirty, so the first piece takes the whole state.
  DirtyFlags m_dirty = AllDirty;
  QBuffer m_buffer;
  std::unique_ptr<QSvgGenerator> m_generator;
  // Painter on the current piece's generator; active only between BeginPiece and EndPiece.
  QPainter m_out;
};

CSvgWriter::CSvgWriter(const QSize& size, const QString& title, const QString& description)
    : m_size(size), m_engine(std::make_unique<CSvgSplitEngine>(size, title, description)) {}

CSvgWriter::~CSvgWriter() = default;

QByteArray CSvgWriter::Document() const { return m_engine->Document(); }

QPaintEngine* CSvgWriter::paintEngine() const { return m_engine.get(); }

// A pixel device at 96 per inch: logical and physical resolution agree, and the device pixel ratio
// is 1.
int CSvgWriter::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return m_size.width();
    case PdmHeight:
      return m_size.height();
    case PdmWidthMM:
      return qRound(m_size.width() * 25.4 / kSvgDpi);
    case PdmHeightMM:
      return qRound(m_size.height() * 25.4 / kSvgDpi);
    case PdmNumColors:
      return 0xFFFFFF;
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return kSvgDpi;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(devicePixelRatioFScale());
  }
  // Any metric not listed reports 0.
  return 0;
}

}  // namespace vexaplot
