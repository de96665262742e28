// Cutting lines and filled polygons to the drawing surface before they reach
// it. Valid but huge thermal values give ellipsoid outlines and bond
// cylinders millions of units across; a painter handed those spends seconds
// on each although nearly all of it lies off the surface. What lies on the
// surface is drawn exactly where it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plot/DrawingSurface.h"

namespace ovalyx {

// Polygons are cut this far outside the surface, lines further by half the
// pen size, so that neither a cut polygon's new edges nor a cut line's cap
// touch a unit of the surface.
inline constexpr double ClipMargin = 2.0;

// A polygon's cut vertex is a whole-number point; of the points one unit
// apart along the cut edge, from the cut outward, it takes the one nearest
// to the edge among this many more, so the edge keeps its slope on the
// surface to a small fraction of a unit. Cut vertices thus lie at most
// (CutVertexSteps + 1) x sqrt(2) units beyond the cut.
inline constexpr std::int64_t CutVertexSteps = 32;

// A rectangle, edges included, in surface units (y downward).
struct ClipBox {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Cuts the line (x1, y1)-(x2, y2) to the part inside `box` and writes it
// back. An end inside the box keeps its exact value. False when nothing of
// the line lies inside, and for a coordinate or a length that is not finite.
bool ClipSegment(const ClipBox& box, double& x1, double& y1, double& x2, double& y2);

// True when the closed polygon, filled by either rule, covers all of the
// box: no edge reaches into it and the polygon winds an odd number of
// times around it.
bool PolygonCoversBox(std::span<const SurfacePoint> polygon, const ClipBox& box);

// Cuts closed polygons to a box whose edges lie on whole numbers, one edge
// of the box after the other. Every point inside the box keeps the winding
// number it had, so a fill by either rule covers the same part of the box
// (up to the small shift of an edge through a cut vertex, see
// CutVertexSteps); the new edges run on or outside the box. Keeps its
// buffers, so it allocates only when a polygon outgrows them.
class PolygonClipper {
public:
    PolygonClipper();

    // The polygon cut to the box: `polygon` itself when every vertex lies
    // inside; nothing when the polygon lies wholly off one side, or when
    // what is left of it lies on one line and so covers nothing; else a
    // view of the clipper's buffer, valid until the next call.
    std::span<const SurfacePoint> clip(const ClipBox& box, std::span<const SurfacePoint> polygon);

private:
    std::vector<SurfacePoint> a_;
    std::vector<SurfacePoint> b_;
};

// Draws on another surface. Every polygon is cut to that surface's area
// grown by ClipMargin. A line whose ends both lie within the surface grown
// by its own larger side (and half the pen size) is drawn as it is: a
// surface may join lines that continue one another into one polyline and
// thin out its points (the QPainter surface does), and cutting a run that
// merely leaves the surface for a while would start the thinning anew and
// move the line by up to a tenth of a unit. A line reaching further is cut
// to the area grown by ClipMargin and half the pen size. Fills of
// rectangles and texts pass unchanged. The plot engine's drawings draw
// through one, so every surface (screen, printer, picture) gets only what
// can show.
class ClippedSurface final : public DrawingSurface {
public:
    explicit ClippedSurface(DrawingSurface& target);

    double width() const override { return target_.width(); }
    double height() const override { return target_.height(); }
    double penSize() const override { return target_.penSize(); }
    void setColor(Rgb color) override { target_.setColor(color); }
    void setPenSize(double size) override;
    void fillRect(double x, double y, double w, double h) override { target_.fillRect(x, y, w, h); }
    void drawLine(double x1, double y1, double x2, double y2) override;
    // Each segment as drawLine treats it; the segments left whole reach the
    // target as polylines.
    void drawPolyline(std::span<const SurfaceLinePoint> points) override;
    void fillPolygon(std::span<const SurfacePoint> points) override;
    void setFont(const std::string& families, double size) override { target_.setFont(families, size); }
    double textWidth(const std::string& text) const override { return target_.textWidth(text); }
    double textHeight() const override { return target_.textHeight(); }
    void drawText(const std::string& text, double x, double y) override { target_.drawText(text, x, y); }

private:
    void setLineBox();

    DrawingSurface& target_;
    ClipBox polygonBox_;
    ClipBox lineBox_;      // where a line is cut
    ClipBox lineKeepBox_;  // where a line is left whole
    PolygonClipper clipper_;
};

}  // namespace ovalyx
