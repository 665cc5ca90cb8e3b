#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

namespace vexaplot {

class CSvgSplitEngine;

// A paint device that writes an SVG document, clipping included. Qt's SVG generator leaves
// every clip out, so that curves of a zoomed graph would run past its axes; here whatever is
// drawn under one clip is written by a generator of its own, and the pieces are joined into
// one document in which each piece is a group with its clip as a clip path.
//
// Use: paint on it with a QPainter, end the painter, then take Document().
class CSvgWriter : public QPaintDevice {
 public:
  // size in pixels at 96 per inch; the view box is (0, 0, size).
  CSvgWriter(const QSize& size, const QString& title, const QString& description);
  ~CSvgWriter() override;
  CSvgWriter(const CSvgWriter&) = delete;
  CSvgWriter& operator=(const CSvgWriter&) = delete;

  // The SVG document of what was drawn; empty before a painter has ended on the device.
  QByteArray Document() const;

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize m_size;
  std::unique_ptr<CSvgSplitEngine> m_engine;
};

}  // namespace vexaplot
