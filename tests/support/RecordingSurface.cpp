/*
 * Appends one SurfaceCall to calls for each setter or drawing call, so the list keeps the order in
 * which they were made. Setters update the current colour, pen or font, and stamp() copies that
 * state into every later entry. The query methods return filtered copies or counts and leave the
 * log as it is, and measuring text records nothing.
 */
#include "support/RecordingSurface.h"

namespace ovalyx::test {

// Only builds the entry: the caller fills in the coordinates, points or text, which start at their
// defaults, and must append it to calls itself.
SurfaceCall RecordingSurface::stamp(SurfaceOp op) const {
    SurfaceCall c;
    c.op = op;
    c.color = color_;
    c.pen = pen_;
    c.fontFamilies = families_;
    c.fontSize = fontSize_;
    return c;
}

std::vector<SurfaceCall> RecordingSurface::callsOf(SurfaceOp op) const {
    std::vector<SurfaceCall> out;
    for (const auto& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

std::size_t RecordingSurface::count(SurfaceOp op) const {
    std::size_t n = 0;
    for (const auto& c : calls)
        if (c.op == op) ++n;
    return n;
}

std::vector<SurfaceCall> RecordingSurface::drawingCalls() const {
    std::vector<SurfaceCall> out;
    for (const auto& c : calls)
        if (c.op == SurfaceOp::FillRect || c.op == SurfaceOp::DrawLine || c.op == SurfaceOp::FillPolygon ||
            c.op == SurfaceOp::DrawText)
            out.push_back(c);
    return out;
}

void RecordingSurface::setColor(Rgb color) {
    // Set before stamp() so that the entry carries the new colour, not the previous one.
    color_ = color;
    calls.push_back(stamp(SurfaceOp::SetColor));
}

void RecordingSurface::setPenSize(double size) {
    pen_ = size;
    auto c = stamp(SurfaceOp::SetPenSize);
    c.a = size;
    calls.push_back(c);
}

void RecordingSurface::fillRect(double x, double y, double w, double h) {
    auto c = stamp(SurfaceOp::FillRect);
    c.a = x;
    c.b = y;
    c.c = w;
    c.d = h;
    calls.push_back(c);
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2) {
    auto c = stamp(SurfaceOp::DrawLine);
    c.a = x1;
    c.b = y1;
    c.c = x2;
    c.d = y2;
    calls.push_back(c);
}

void RecordingSurface::fillPolygon(std::span<const SurfacePoint> points) {
    auto c = stamp(SurfaceOp::FillPolygon);
    // The span only views the caller's points, so they are copied to outlive the call.
    c.points.assign(points.begin(), points.end());
    calls.push_back(c);
}

void RecordingSurface::setFont(const std::string& families, double size) {
    families_ = families;
    fontSize_ = size;
    calls.push_back(stamp(SurfaceOp::SetFont));
}

// Ignores the current font. "Å" is the bytes C3 85: the first counts, the second masks to 80 and
// is skipped, giving 8.0 at the default charWidth.
double RecordingSurface::textWidth(const std::string& text) const {
    std::size_t chars = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++chars;  // count UTF-8 lead bytes only
    return charWidth * static_cast<double>(chars);
}

void RecordingSurface::drawText(const std::string& text, double x, double y) {
    auto c = stamp(SurfaceOp::DrawText);
    c.a = x;
    c.b = y;
    c.text = text;
    calls.push_back(c);
}

}  // namespace ovalyx::test
