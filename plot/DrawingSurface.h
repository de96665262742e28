// The drawing surface every drawing of the plot engine paints on: a screen
// canvas, a printer page or an off-screen picture. The engine sizes and
// places everything from width() and height(), so one drawing routine serves
// all three. Coordinates are in the surface's units (pixels or device dots),
// x to the right and y downward from the top-left corner.
//
// These are exactly the operations the plot engine uses; a Qt adapter
// implements them on a painter, tests implement them by recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/Model.h"

namespace ovalyx {

// A polygon vertex in whole surface units.
struct SurfacePoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const SurfacePoint&, const SurfacePoint&) = default;
};

// A polyline vertex in real surface units.
struct SurfaceLinePoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const SurfaceLinePoint&, const SurfaceLinePoint&) = default;
};

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Size of the whole surface in its units.
    virtual double width() const = 0;
    virtual double height() const = 0;

    // The colour of every later fill, line and text (opaque).
    virtual void setColor(Rgb color) = 0;
    // Line width in surface units; set by the caller of a drawing, never by
    // the engine's building blocks.
    virtual void setPenSize(double size) = 0;
    // The line width last set; a surface that does not keep it answers 0,
    // the thinnest line.
    virtual double penSize() const { return 0.0; }

    // A filled rectangle with its top-left corner at (x, y).
    virtual void fillRect(double x, double y, double w, double h) = 0;
    // A straight line between two real points.
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // Lines from each point to the next, drawn exactly as that drawLine
    // each would draw them; nothing for fewer than two points. A surface
    // overrides it only to do the same with less work per segment.
    virtual void drawPolyline(std::span<const SurfaceLinePoint> points) {
        for (std::size_t i = 1; i < points.size(); ++i)
            drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
    // A filled polygon through the given vertices, closed back to the first.
    virtual void fillPolygon(std::span<const SurfacePoint> points) = 0;

    // Font for later text: a comma-separated list of family names, the first
    // available one used, and a size in surface units.
    virtual void setFont(const std::string& families, double size) = 0;
    // Width of a UTF-8 text in the current font, in surface units.
    virtual double textWidth(const std::string& text) const = 0;
    // Line height of the current font, in surface units.
    virtual double textHeight() const = 0;
    // A UTF-8 text, unwrapped, its left end at x and its baseline at y.
    virtual void drawText(const std::string& text, double x, double y) = 0;
};

}  // namespace ovalyx
