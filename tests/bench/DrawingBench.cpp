// How long a capacity-size thermal-ellipsoid plot takes to draw into an
// 800 x 600 picture (1000 selected entries, 1200 bonds, shaded-quadrant
// atoms with names), against drawing the same count of raw primitives
// straight with QPainter: one filled 129-point polygon per atom, and per
// bond one filled 34-point polygon and its 25 lines. Prints both times and
// their ratio, antialiased (as the surface draws by default) and aliased.
// Also times a plot whose thermal values are huge but valid (400 atoms with
// U of 1e9 Å², ellipsoids some 10^6 pixels across, and their bonds), in
// parallel and in perspective, and prints each against the capacity plot:
// it must take at most twice as long. The like-for-like baseline: the
// painter calls of the capacity plot, recorded once, replayed on a bare
// QPainter; prints the plot's time against that replay.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/ADC.h"
#include "core/Cell.h"
#include "core/Model.h"
#include "plot/StructurePlot.h"
#include "plot/ThermalEllipsoids.h"
#include "plot/ViewRotation.h"
#include "render/QPainterSurface.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

// A side x side layer of atoms 1.5 Å apart in a square cell 1.5 Å deep,
// listed in `layers` cells along c and joined by five-line cylinders from 0.9
// to 1.7 Å; every atom has the thermal values `u` (type in u[6]).
std::unique_ptr<ovalyx::Model> LayerModel(std::int64_t side, std::int64_t layers, const float (&u)[7]) {
    auto mp = std::make_unique<ovalyx::Model>();
    ovalyx::Model& m = *mp;
    m.resetToStartup();
    m.CellParams(1) = 1.5f * static_cast<float>(side);
    m.CellParams(2) = 1.5f * static_cast<float>(side);
    m.CellParams(3) = 1.5f;
    for (int i = 7; i <= 9; ++i) m.CellParams(i) = 90.0f;
    ovalyx::ComputeCellMetric(m);
    m.SymCount = 1;
    for (int i = 1; i <= 3; ++i) m.SymRot(i, i, 1) = 1.0f;

    const std::int64_t atoms = side * side;
    const float step = 1.0f / static_cast<float>(side);
    m.AtomCount = atoms;
    for (std::int64_t n = 1; n <= atoms; ++n) {
        m.AtomName(n) = "C" + std::to_string(n);
        m.AtomXYZ(1, n) = static_cast<float>((n - 1) % side) * step;
        m.AtomXYZ(2, n) = static_cast<float>((n - 1) / side) * step;
        m.AtomXYZ(3, n) = 0.0f;
        for (int k = 1; k <= 7; ++k) m.AtomThermal(k, n) = u[k - 1];
        m.AtomKind(n) = static_cast<float>(10 * (1 + n % 19) + 1);  // shaded quadrant, every colour
    }
    ovalyx::ComputeThermalEllipsoids(m);

    m.ListCount = 0;
    for (std::int64_t c = 0; c < layers; ++c)
        for (std::int64_t n = 1; n <= atoms; ++n) {
            const std::int64_t i = ++m.ListCount;
            m.ListADC(i) = ovalyx::MakeADC(n, 5, 5, c, 1);
            ovalyx::Vec3 xyz{};
            ovalyx::ADCToFractional(m, m.ListADC(i), xyz);
            for (int k = 1; k <= 3; ++k) m.ListXYZ(k, i) = xyz[k];
        }
    m.BondInstrCount = 1;
    const float bond[9] = {1, static_cast<float>(atoms), 1, static_cast<float>(atoms), 1.7f, 0.9f, 0.04f, 5, 1};
    for (int k = 1; k <= 9; ++k) m.BondInstr(1, k) = bond[k - 1];

    ovalyx::RotateOrientation(m, 1, 0.6f);
    ovalyx::RotateOrientation(m, 2, 0.4f);
    ovalyx::SetViewOrigin(m, 0);
    return mp;
}

// 100 atoms in ten cells along c: 1000 entries and 2700 candidate bonds, so
// the bond list fills to its capacity.
std::unique_ptr<ovalyx::Model> CapacityModel() {
    return LayerModel(10, 10, {0.10f, 0.12f, 0.15f, 0.01f, 0.005f, -0.01f, 8.0f});
}

// 400 atoms, each with an anisotropic U of about 1e9 Å²: the ellipsoids and
// the bonds cut at them reach millions of pixels past the picture.
std::unique_ptr<ovalyx::Model> HugeEllipsoidModel() {
    return LayerModel(20, 1, {1.0e9f, 1.2e9f, 1.5e9f, 1.0e8f, 5.0e7f, -1.0e8f, 8.0f});
}

void PaintPlot(ovalyx::Model& m, QImage& image, bool antialias = true, bool perspective = false) {
    QPainter painter(&image);
    ovalyx::QPainterSurface g(painter, antialias);
    g.setPenSize(m.LineWidth);
    benchmark::DoNotOptimize(ovalyx::DrawStructurePlot(m, g, {.names = true, .perspective = perspective}));
}

void StructurePlot(benchmark::State& state, bool antialias) {
    auto m = CapacityModel();
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) PaintPlot(*m, image, antialias);
    state.counters["bonds"] = static_cast<double>(m->BondCount);
    state.counters["atoms"] = static_cast<double>(m->ListCount);
}
void BM_StructurePlot(benchmark::State& state) { StructurePlot(state, true); }
void HugeEllipsoidPlot(benchmark::State& state, bool perspective) {
    auto m = HugeEllipsoidModel();
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) PaintPlot(*m, image, true, perspective);
    state.counters["bonds"] = static_cast<double>(m->BondCount);
    state.counters["atoms"] = static_cast<double>(m->ListCount);
}
void BM_HugeEllipsoidPlot(benchmark::State& state) { HugeEllipsoidPlot(state, false); }
BENCHMARK(BM_HugeEllipsoidPlot)->Unit(benchmark::kMillisecond);
// In perspective the eye lies inside every ellipsoid: no outline covers the
// picture, and all the cut lines are drawn.
void BM_HugeEllipsoidPlotPerspective(benchmark::State& state) { HugeEllipsoidPlot(state, true); }
BENCHMARK(BM_HugeEllipsoidPlotPerspective)->Unit(benchmark::kMillisecond);
// Without antialiasing (the surface's other setting), against raw
// primitives drawn the same way.
void BM_StructurePlotAliased(benchmark::State& state) { StructurePlot(state, false); }
BENCHMARK(BM_StructurePlotAliased)->Unit(benchmark::kMillisecond);

// The engine alone, on a surface that draws nothing: how much of the plot's
// time is geometry rather than painting.
class NullSurface final : public ovalyx::DrawingSurface {
public:
    double width() const override { return Width; }
    double height() const override { return Height; }
    void setColor(ovalyx::Rgb) override {}
    void setPenSize(double) override {}
    void fillRect(double, double, double, double) override {}
    void drawLine(double x1, double, double, double) override { benchmark::DoNotOptimize(x1); }
    void fillPolygon(std::span<const ovalyx::SurfacePoint> p) override { benchmark::DoNotOptimize(p.data()); }
    void setFont(const std::string&, double) override {}
    double textWidth(const std::string& t) const override { return 8.0 * static_cast<double>(t.size()); }
    double textHeight() const override { return 12.0; }
    void drawText(const std::string&, double, double) override {}
};

void BM_StructurePlotGeometryOnly(benchmark::State& state) {
    auto m = CapacityModel();
    NullSurface g;
    for (auto _ : state) benchmark::DoNotOptimize(ovalyx::DrawStructurePlot(*m, g, {.names = true}));
}
BENCHMARK(BM_StructurePlotGeometryOnly)->Unit(benchmark::kMillisecond);

// The raw primitives, placed where the plot puts its atoms and bonds.
struct RawScene {
    std::vector<QPolygonF> atoms;
    std::vector<QPolygonF> bondPolygons;
    std::vector<QLineF> bondLines;
};

RawScene MakeRawScene() {
    auto m = CapacityModel();
    QImage image(Width, Height, QImage::Format_RGB32);
    PaintPlot(*m, image);  // the canvas positions and bond list of the plot
    RawScene s;
    const double radius = 0.55 * m->CanvasScale;
    for (std::int64_t i = 1; i <= m->ListCount; ++i) {
        QPolygonF p;
        const double x = m->ListView(4, i), y = m->ListView(5, i);
        for (int k = 0; k < 129; ++k) {
            const double t = k * std::numbers::pi / 64.0;
            p << QPointF(x + radius * std::cos(t), y + 0.8 * radius * std::sin(t));
        }
        s.atoms.push_back(p);
    }
    const double half = 0.04 * m->CanvasScale;
    for (std::int64_t b = 1; b <= m->BondCount; ++b) {
        const auto a = static_cast<std::int64_t>(m->BondList(b, 2));
        const auto c = static_cast<std::int64_t>(m->BondList(b, 3));
        const QPointF pa(m->ListView(4, a), m->ListView(5, a)), pc(m->ListView(4, c), m->ListView(5, c));
        QPointF d = pc - pa;
        const double len = std::hypot(d.x(), d.y());
        const QPointF nrm = len > 0 ? QPointF(-d.y() / len, d.x() / len) : QPointF(0, 1);
        QPolygonF p;
        for (int k = 0; k < 17; ++k) p << pa + nrm * (half * std::cos(k * std::numbers::pi / 16));
        for (int k = 16; k >= 0; --k) p << pc + nrm * (half * std::cos(k * std::numbers::pi / 16));
        s.bondPolygons.push_back(p);
        for (int k = 0; k < 16; ++k) s.bondLines.emplace_back(p[17 + k], p[18 + k]);
        for (int k = 0; k < 9; ++k) s.bondLines.emplace_back(p[2 * k], p[33 - 2 * k]);
    }
    return s;
}

void RawPrimitives(benchmark::State& state, bool antialias) {
    const RawScene s = MakeRawScene();
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.fillRect(QRectF(0, 0, Width, Height), Qt::white);
        std::size_t line = 0;
        for (std::size_t b = 0; b < s.bondPolygons.size(); ++b) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawPolygon(s.bondPolygons[b]);
            painter.setPen(QPen(Qt::black, 1.0));
            for (int k = 0; k < 25; ++k) painter.drawLine(s.bondLines[line++]);
        }
        for (const QPolygonF& p : s.atoms) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 51, 51));
            painter.drawPolygon(p);
        }
    }
    state.counters["bonds"] = static_cast<double>(s.bondPolygons.size());
    state.counters["atoms"] = static_cast<double>(s.atoms.size());
}
void BM_RawPrimitives(benchmark::State& state) { RawPrimitives(state, true); }
BENCHMARK(BM_RawPrimitives)->Unit(benchmark::kMillisecond);
void BM_RawPrimitivesAliased(benchmark::State& state) { RawPrimitives(state, false); }
BENCHMARK(BM_RawPrimitivesAliased)->Unit(benchmark::kMillisecond);

// The painter calls of a drawing, as QPainter hands them to its engine:
// pen, brush, font and hint changes, polylines, polygons, lines and texts.
struct PainterCall {
    enum class Kind { State, Lines, LinesF, Polygon, PolygonF, Rects, Text };
    Kind kind = Kind::State;
    QPaintEngine::DirtyFlags dirty;
    QPen pen;
    QBrush brush;
    QFont font;
    QPainter::RenderHints hints;
    QPaintEngine::PolygonDrawMode mode = QPaintEngine::OddEvenMode;
    std::vector<QPoint> points;
    std::vector<QPointF> pointsF;
    std::vector<QLine> lines;
    std::vector<QLineF> linesF;
    std::vector<QRectF> rects;
    QPointF at;
    QString text;
};

class RecordingEngine final : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<PainterCall> calls;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& s) override {
        PainterCall c;
        c.dirty = s.state();
        if (c.dirty & DirtyPen) c.pen = s.pen();
        if (c.dirty & DirtyBrush) c.brush = s.brush();
        if (c.dirty & DirtyFont) c.font = s.font();
        if (c.dirty & DirtyHints) c.hints = s.renderHints();
        if (c.dirty & (DirtyPen | DirtyBrush | DirtyFont | DirtyHints)) calls.push_back(c);
    }
    void drawLines(const QLine* l, int n) override { add(PainterCall::Kind::Lines).lines.assign(l, l + n); }
    void drawLines(const QLineF* l, int n) override { add(PainterCall::Kind::LinesF).linesF.assign(l, l + n); }
    void drawPolygon(const QPoint* p, int n, PolygonDrawMode mode) override {
        PainterCall& c = add(PainterCall::Kind::Polygon);
        c.mode = mode;
        c.points.assign(p, p + n);
    }
    void drawPolygon(const QPointF* p, int n, PolygonDrawMode mode) override {
        PainterCall& c = add(PainterCall::Kind::PolygonF);
        c.mode = mode;
        c.pointsF.assign(p, p + n);
    }
    void drawRects(const QRectF* r, int n) override { add(PainterCall::Kind::Rects).rects.assign(r, r + n); }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        PainterCall& c = add(PainterCall::Kind::Text);
        c.font = item.font();
        c.at = p;
        c.text = item.text();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

private:
    PainterCall& add(PainterCall::Kind kind) {
        calls.emplace_back().kind = kind;
        return calls.back();
    }
};

// A device of a picture's size and resolution, so that texts are measured
// and laid out as on the picture, whose engine only records.
class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(const QImage& like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<PainterCall>& calls() const { return engine_.calls; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return like_.width();
        case PdmHeight: return like_.height();
        case PdmWidthMM: return like_.widthMM();
        case PdmHeightMM: return like_.heightMM();
        case PdmNumColors: return like_.colorCount();
        case PdmDepth: return like_.depth();
        case PdmDpiX: return like_.logicalDpiX();
        case PdmDpiY: return like_.logicalDpiY();
        case PdmPhysicalDpiX: return like_.physicalDpiX();
        case PdmPhysicalDpiY: return like_.physicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    const QImage& like_;
    mutable RecordingEngine engine_;
};

// Replays recorded calls on a painter of a picture. The surface clips a
// picture's painter to the whole picture for the plot's thinnest pen (it
// draws its lines faster so); a recording device is no picture, so the
// replay sets that clip itself.
void Replay(const std::vector<PainterCall>& calls, QImage& image) {
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, image.width(), image.height()));
    for (const PainterCall& c : calls) {
        switch (c.kind) {
        case PainterCall::Kind::State:
            if (c.dirty & QPaintEngine::DirtyHints) {
                painter.setRenderHints(~c.hints, false);
                painter.setRenderHints(c.hints, true);
            }
            if (c.dirty & QPaintEngine::DirtyPen) painter.setPen(c.pen);
            if (c.dirty & QPaintEngine::DirtyBrush) painter.setBrush(c.brush);
            if (c.dirty & QPaintEngine::DirtyFont) painter.setFont(c.font);
            break;
        case PainterCall::Kind::Lines:
            painter.drawLines(c.lines.data(), static_cast<int>(c.lines.size()));
            break;
        case PainterCall::Kind::LinesF:
            painter.drawLines(c.linesF.data(), static_cast<int>(c.linesF.size()));
            break;
        case PainterCall::Kind::Polygon:
            if (c.mode == QPaintEngine::PolylineMode)
                painter.drawPolyline(c.points.data(), static_cast<int>(c.points.size()));
            else
                painter.drawPolygon(c.points.data(), static_cast<int>(c.points.size()),
                                    c.mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            break;
        case PainterCall::Kind::PolygonF:
            if (c.mode == QPaintEngine::PolylineMode)
                painter.drawPolyline(c.pointsF.data(), static_cast<int>(c.pointsF.size()));
            else
                painter.drawPolygon(c.pointsF.data(), static_cast<int>(c.pointsF.size()),
                                    c.mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
            break;
        case PainterCall::Kind::Rects:
            painter.drawRects(c.rects.data(), static_cast<int>(c.rects.size()));
            break;
        case PainterCall::Kind::Text:
            painter.setFont(c.font);
            painter.drawText(c.at, c.text);
            break;
        }
    }
}

std::vector<PainterCall> RecordCapacityPlot() {
    auto m = CapacityModel();
    const QImage like(Width, Height, QImage::Format_RGB32);
    RecordingDevice device(like);
    {
        QPainter painter(&device);
        ovalyx::QPainterSurface g(painter);
        g.setPenSize(m->LineWidth);
        ovalyx::DrawStructurePlot(*m, g, {.names = true});
    }
    return device.calls();
}

void BM_ReplayedPlotCalls(benchmark::State& state) {
    const std::vector<PainterCall> calls = RecordCapacityPlot();
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) Replay(calls, image);
    state.counters["calls"] = static_cast<double>(calls.size());
}
// The plot and its replay run one right after the other, so that a busy
// machine sways both alike.
BENCHMARK(BM_StructurePlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayedPlotCalls)->Unit(benchmark::kMillisecond);

class TimeCapture : public benchmark::ConsoleReporter {
public:
    TimeCapture() : benchmark::ConsoleReporter(OO_Tabular) {}  // no colour codes in logs
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        // The baseline is only like for like while the replay paints the
        // same picture.
        auto m = CapacityModel();
        QImage plot(Width, Height, QImage::Format_RGB32), replay(Width, Height, QImage::Format_RGB32);
        PaintPlot(*m, plot);
        Replay(RecordCapacityPlot(), replay);
        std::printf("replayed painter calls paint %s picture as the plot\n", plot == replay ? "the same" : "ANOTHER");
    }
    TimeCapture reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto plot = reporter.ms.find("BM_StructurePlot"), replay = reporter.ms.find("BM_ReplayedPlotCalls");
        plot != reporter.ms.end() && replay != reporter.ms.end() && replay->second > 0.0)
        std::printf("plot %.2f ms, its painter calls replayed on a bare QPainter %.2f ms, ratio %.2f (aim: 1.5 or less)\n",
                    plot->second, replay->second, plot->second / replay->second);
    for (const char* kind : {"", "Aliased"}) {
        const auto plot = reporter.ms.find(std::string("BM_StructurePlot") + kind);
        const auto raw = reporter.ms.find(std::string("BM_RawPrimitives") + kind);
        if (plot != reporter.ms.end() && raw != reporter.ms.end() && raw->second > 0.0)
            std::printf("%splot %.2f ms, raw primitives %.2f ms, ratio %.2f (one frame at 60 Hz: 16.7 ms)\n",
                        *kind ? "aliased: " : "", plot->second, raw->second, plot->second / raw->second);
    }
    const auto plot = reporter.ms.find("BM_StructurePlot");
    for (const char* kind : {"", "Perspective"}) {
        const auto huge = reporter.ms.find(std::string("BM_HugeEllipsoidPlot") + kind);
        if (plot == reporter.ms.end() || huge == reporter.ms.end() || !(plot->second > 0.0)) continue;
        const double ratio = huge->second / plot->second;
        std::printf("huge ellipsoids%s %.2f ms per drawing, capacity plot %.2f ms, ratio %.2f (%s twice)\n",
                    *kind ? " in perspective" : "", huge->second, plot->second, ratio,
                    ratio <= 2.0 ? "within" : "OVER");
    }
    if (const auto geometry = reporter.ms.find("BM_StructurePlotGeometryOnly"); geometry != reporter.ms.end())
        std::printf("plot geometry alone %.2f ms\n", geometry->second);
    benchmark::Shutdown();
    return 0;
}
