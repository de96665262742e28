#include "plot/StructurePlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "core/ADC.h"
#include "core/NumberText.h"
#include "core/Vector.h"
#include "plot/BondDrawing.h"
#include "plot/BondList.h"
#include "plot/EllipsoidRendering.h"
#include "plot/SurfaceClipping.h"
#include "plot/ViewPositions.h"

namespace ovalyx {

namespace {

constexpr Rgb White{255, 255, 255};
constexpr Rgb Ink{1, 1, 1};
constexpr char PlotFont[] = "Helvetica,Arial";
constexpr double DegreesToRadians = 0.017453293;

// The heading DrawBond writes above its bond warnings.
constexpr std::string_view BondWarningHeader = "Bond diameter is larger than atom diameter so bond can not be drawn for";

// Takes the bond warnings of a panel while the report list holds a report
// the user asked for after the plot's last warnings: they are counted, not
// shown, so that report stays.
class HeldBackWarnings final : public ReportSink {
public:
    std::int64_t rows = 0;
    void clear() override {}
    void addRow(const std::string&) override { ++rows; }
    std::size_t rowCount() const override { return 0; }
    std::string row(std::size_t) const override { return {}; }
};

// Takes the drawings of a panel that a later atom hides completely: they
// are worked out as usual but reach no surface.
class HiddenSurface final : public DrawingSurface {
public:
    explicit HiddenSurface(const DrawingSurface& target) : target_(target) {}
    double width() const override { return target_.width(); }
    double height() const override { return target_.height(); }
    double penSize() const override { return target_.penSize(); }
    void setColor(Rgb) override {}
    void setPenSize(double) override {}
    void fillRect(double, double, double, double) override {}
    void drawLine(double, double, double, double) override {}
    void drawPolyline(std::span<const SurfaceLinePoint>) override {}
    void fillPolygon(std::span<const SurfacePoint>) override {}
    void setFont(const std::string&, double) override {}
    double textWidth(const std::string& text) const override { return target_.textWidth(text); }
    double textHeight() const override { return target_.textHeight(); }
    void drawText(const std::string&, double, double) override {}

private:
    const DrawingSurface& target_;
};

bool HoldsBondWarnings(const ReportSink& r) { return r.rowCount() > 0 && r.row(0) == BondWarningHeader; }

// The view-list entries in depth order: ascending view z (farthest first),
// equal depths in list order. A depth that is not a number goes last.
void SortByDepth(Model& m, std::int64_t n) {
    static_assert(MaxListAtoms < std::numeric_limits<std::int16_t>::max());
    std::array<std::int16_t, MaxListAtoms> order;
    for (std::int64_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
    auto key = [&m](std::int16_t i) {
        const float z = m.ListView(3, i);
        return std::isnan(z) ? std::numeric_limits<float>::infinity() : z;
    };
    bool sorted = true;
    for (std::int64_t i = 1; i < n && sorted; ++i) sorted = !(key(static_cast<std::int16_t>(i)) > key(static_cast<std::int16_t>(i + 1)));
    if (sorted) return;
    std::stable_sort(order.begin(), order.begin() + n,
                     [&key](std::int16_t a, std::int16_t b) { return key(a) < key(b); });

    const auto view = m.ListView;
    const auto codes = m.ListViewADC;
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::int16_t from = order[static_cast<std::size_t>(i - 1)];
        m.ListViewADC(i) = codes(from);
        for (int r = 1; r <= 5; ++r) m.ListView(r, i) = view(r, from);
    }
}

void SetPanelOrientation(Model& m, float theta) {
    const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
    Matrix3 r;
    r(1, 1) = c;
    r(1, 3) = -s;
    r(2, 2) = 1.0f;
    r(3, 1) = s;
    r(3, 3) = c;
    m.MatrixA = m.Orientation;
    m.MatrixB = r;
    ComputeMatrixProduct(m);
    m.PanelOrientation = m.MatrixProduct;
    m.MatrixA = m.MetricTensor;
    m.MatrixB = m.PanelOrientation;
    ComputeMatrixProduct(m);
    m.PanelMatrix = m.MatrixProduct;
}

std::int64_t AtomSlot(std::int64_t code) {
    const std::int64_t n = ADCAtomNumber(code);
    return n >= 0 && n <= MaxAtoms ? n : 0;
}

// Labels centred across each atom, raised or lowered by `shift` lines.
template <typename Text>
void DrawLabels(Model& m, DrawingSurface& g, std::int64_t n, double shift, Text text) {
    g.setColor(Ink);
    const double th = g.textHeight();
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::string t = text(m.ListViewADC(i));
        const double x = static_cast<double>(m.ListView(4, i)) - g.textWidth(t) * 0.5;
        const double y = static_cast<double>(m.ListView(5, i)) + th / 3.0 + th * shift;
        g.drawText(t, x, y);
    }
}

}  // namespace

StructurePlotOutcome DrawStructurePlot(Model& m, DrawingSurface& surface, const StructurePlotOptions& options) {
    ClippedSurface g(surface);
    StructurePlotOutcome outcome;
    const double w = g.width();
    const double h = g.height();

    // 1. Background and text.
    g.setColor(White);
    g.fillRect(0.0, 0.0, w, h);
    g.setColor(Ink);
    g.setFont(PlotFont, std::round(std::min(w, h) / 40.0));

    // 2. View matrices of the unturned view.
    m.MatrixA = m.MetricTensor;
    m.MatrixB = m.Orientation;
    m.PanelOrientation = m.Orientation;
    ComputeMatrixProduct(m);
    m.DrawMatrix = m.MatrixProduct;
    m.PanelMatrix = m.DrawMatrix;

    // 3. Options.
    m.PerspectiveDistance = options.perspective ? PlotPerspectiveDistance : 0.0f;
    m.PanelCount = options.stereoPair ? 2 : 1;

    ReportSink& report = m.report();
    const std::int64_t n = std::clamp<std::int64_t>(m.ListCount, 0, MaxListAtoms);

    for (std::int64_t p = 1; p <= m.PanelCount; ++p) {
        m.PanelIndex = p;

        // 5. Stereo: each panel's view axes 1 and 3 turned about axis 2.
        if (m.PanelCount == 2) {
            const double degrees = p == 1 ? static_cast<double>(m.StereoAngle) : -static_cast<double>(m.StereoAngle);
            SetPanelOrientation(m, static_cast<float>(degrees * DegreesToRadians));
        }

        // 6-8. Placement, depth order and bonds.
        TransformListToView(m, 0);
        m.AutoScale = 1;
        ComputeCanvasPositions(m, g);
        SortByDepth(m, n);
        BuildBondList(m);
        if (m.BondCount >= MaxBonds) ++outcome.bondListFullPanels;

        // 9. Eye point, fractional, on the positive side of the unturned
        // viewing axis; shared by both panels.
        const float eyeDistance = m.PerspectiveDistance > 0.0f ? m.PerspectiveDistance : ParallelEyeDistance;
        Vec3 eye{};
        for (int k = 1; k <= 3; ++k) eye[k] = m.ViewOrigin(k) + m.Orientation(k, 3) * eyeDistance;

        // 10. Warnings of the panel before go, unless a report the user
        // asked for has taken their place since.
        HeldBackWarnings heldBack;
        ReportSink* warnings = &report;
        if (m.BondWarningShown == 1) {
            if (HoldsBondWarnings(report)) {
                report.clear();
                m.BondWarningShown = 0;
            } else if (report.rowCount() == 0) {
                m.BondWarningShown = 0;
            } else {
                warnings = &heldBack;
            }
        }

        // Entry i's centre in the view frame and its direction to the eye.
        auto atomView = [&m, &eye](std::int64_t i, Vec3& centre, Vec3& toEye) {
            centre = Vec3{0.0f, m.ListView(1, i), m.ListView(2, i), m.ListView(3, i)};
            Vec3 atom{};
            ADCToFractional(m, m.ListViewADC(i), atom);
            for (int k = 1; k <= 3; ++k) toEye[k] = eye[k] - atom[k];
        };

        // An atom whose filled outline covers the whole surface hides all
        // drawn before it. Huge thermal values make every atom such a one,
        // and painting what is hidden would cost many times an ordinary
        // plot; so the frontmost one is found first (0: none), and what
        // comes before it is worked out (bonds still report) but not drawn.
        std::int64_t cover = 0;
        for (std::int64_t i = n; i >= 1 && cover == 0; --i) {
            Vec3 centre{}, toEye{};
            atomView(i, centre, toEye);
            if (AtomOutlineCoversSurface(m, g, m.ListViewADC(i), centre, toEye, m.ProbabilityScale)) cover = i;
        }
        HiddenSurface hidden(g);

        // 11. Back to front: each bond just before the first atom at least
        // as deep.
        std::int64_t b = 1;
        for (std::int64_t i = 1; i <= n; ++i) {
            const float z = m.ListView(3, i);
            DrawingSurface& bonds = i <= cover ? static_cast<DrawingSurface&>(hidden) : g;
            while (b <= m.BondCount && !(m.BondList(b, 1) > z)) {
                DrawBond(m, b, bonds, warnings);
                ++b;
            }
            const std::int64_t code = m.ListViewADC(i);
            Vec3 centre{}, toEye{};
            atomView(i, centre, toEye);
            DrawingSurface& atom = i < cover ? static_cast<DrawingSurface&>(hidden) : g;
            DrawAtomEllipsoid(m, atom, code, centre, toEye, m.ProbabilityScale, m.AtomKind(AtomSlot(code)));
        }
        // Only depths that are not numbers can leave bonds behind.
        for (; b <= m.BondCount; ++b) DrawBond(m, b, g, warnings);

        // The held-back warnings end with the bonds that caused them.
        if (warnings == &heldBack && heldBack.rows == 0) m.BondWarningShown = 0;

        // 12-13. Names above codes when both are shown.
        if (options.names)
            DrawLabels(m, g, n, options.codes ? -0.5 : 0.0,
                       [&m](std::int64_t code) { return m.AtomName(AtomSlot(code)); });
        if (options.codes)
            DrawLabels(m, g, n, options.names ? 0.5 : 0.0,
                       [](std::int64_t code) { return FormatPattern(static_cast<double>(code), "########"); });
    }
    m.PanelIndex = m.PanelCount + 1;
    return outcome;
}

void ShowStructurePlotMessages(Model& m, const StructurePlotOutcome& outcome) {
    if (outcome.bondListFullPanels > 0) m.messages().showMessage(std::string(BondListFullMessage));
}

}  // namespace ovalyx
