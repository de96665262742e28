// The names of the Model's structure, style, scale and view members that
// differ between two models: for tests that an action changed nothing the
// user could see or save. Seams, scratch tables and window flags are left out.
#pragma once

#include <string>
#include <vector>

#include "core/Model.h"

namespace ovalyx::test {

namespace detail {
// A table compares by its values.
template <typename T>
const auto& comparable(const T& v) {
    if constexpr (requires { v.data; })
        return v.data;
    else
        return v;
}
}  // namespace detail

inline std::vector<std::string> ModelDifferences(const Model& a, const Model& b) {
    std::vector<std::string> differ;
#define OVALYX_COMPARE(member) \
    if (!(detail::comparable(a.member) == detail::comparable(b.member))) differ.push_back(#member)
    OVALYX_COMPARE(CellParams);
    OVALYX_COMPARE(MetricTensor);
    OVALYX_COMPARE(ReciprocalMetric);
    OVALYX_COMPARE(SymCount);
    OVALYX_COMPARE(SymRot);
    OVALYX_COMPARE(SymTrans);
    OVALYX_COMPARE(SpaceGroupName);
    OVALYX_COMPARE(StructureTitle);
    OVALYX_COMPARE(CurrentFileName);
    OVALYX_COMPARE(AtomCount);
    OVALYX_COMPARE(AtomName);
    OVALYX_COMPARE(AtomXYZ);
    OVALYX_COMPARE(AtomThermal);
    OVALYX_COMPARE(AtomComment);
    OVALYX_COMPARE(AtomKind);
    OVALYX_COMPARE(AtomAxes);
    OVALYX_COMPARE(AtomAxisLength);
    OVALYX_COMPARE(AnisoOrder);
    OVALYX_COMPARE(CifAnisoText);
    OVALYX_COMPARE(ListCount);
    OVALYX_COMPARE(ListADC);
    OVALYX_COMPARE(ListXYZ);
    OVALYX_COMPARE(SearchRange);
    OVALYX_COMPARE(SearchMaxDistance);
    OVALYX_COMPARE(BondInstrCount);
    OVALYX_COMPARE(BondInstr);
    OVALYX_COMPARE(Palette);
    OVALYX_COMPARE(ProbabilityScale);
    OVALYX_COMPARE(ScaleFill);
    OVALYX_COMPARE(HydrogenScale);
    OVALYX_COMPARE(PrintScale);
    OVALYX_COMPARE(LineWidth);
    OVALYX_COMPARE(StereoAngle);
    OVALYX_COMPARE(GraphSizePreset);
    OVALYX_COMPARE(ViewOrigin);
    OVALYX_COMPARE(Orientation);
    OVALYX_COMPARE(PanelOrientation);
    OVALYX_COMPARE(DrawMatrix);
    OVALYX_COMPARE(PanelMatrix);
    OVALYX_COMPARE(PerspectiveDistance);
    OVALYX_COMPARE(CanvasScale);
    OVALYX_COMPARE(ParamFillMode);
#undef OVALYX_COMPARE
    return differ;
}

}  // namespace ovalyx::test
