// A drawing surface for tests: records every drawing and state call together
// with the colour, pen size and font current at that call, and measures text
// with fixed metrics so that label positions are exact numbers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plot/DrawingSurface.h"

namespace ovalyx::test {

enum class SurfaceOp { SetColor, SetPenSize, FillRect, DrawLine, FillPolygon, SetFont, DrawText };

struct SurfaceCall {
    SurfaceOp op = SurfaceOp::SetColor;
    // State current at the call (for the setters: after the call).
    Rgb color;
    double pen = 0.0;
    std::string fontFamilies;
    double fontSize = 0.0;
    // FillRect: x, y, w, h in a..d; DrawLine: x1, y1, x2, y2; DrawText: x, y
    // in a, b; SetPenSize: the size in a.
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    std::vector<SurfacePoint> points;  // FillPolygon
    std::string text;                  // DrawText
};

class RecordingSurface : public DrawingSurface {
public:
    RecordingSurface(double w = 800.0, double h = 600.0) : w_(w), h_(h) {}

    // Text metrics: every character (not byte) is charWidth wide, every line
    // lineHeight high, whatever the font.
    double charWidth = 8.0;
    double lineHeight = 12.0;

    std::vector<SurfaceCall> calls;

    // The recorded calls of one kind, in order.
    std::vector<SurfaceCall> callsOf(SurfaceOp op) const;
    std::size_t count(SurfaceOp op) const;
    // The drawing calls only (lines, fills, texts), without the setters.
    std::vector<SurfaceCall> drawingCalls() const;

    double width() const override { return w_; }
    double height() const override { return h_; }
    void setColor(Rgb color) override;
    void setPenSize(double size) override;
    double penSize() const override { return pen_; }
    void fillRect(double x, double y, double w, double h) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void fillPolygon(std::span<const SurfacePoint> points) override;
    void setFont(const std::string& families, double size) override;
    double textWidth(const std::string& text) const override;
    double textHeight() const override { return lineHeight; }
    void drawText(const std::string& text, double x, double y) override;

    Rgb currentColor() const { return color_; }

private:
    SurfaceCall stamp(SurfaceOp op) const;

    double w_, h_;
    Rgb color_;
    double pen_ = 1.0;
    std::string families_;
    double fontSize_ = 12.0;
};

}  // namespace ovalyx::test
