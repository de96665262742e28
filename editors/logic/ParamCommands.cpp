#include "editors/logic/ParamCommands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Text.h"
#include "editors/logic/ParamInterpret.h"

namespace ovalyx {

void NewParamStructure(Model& m, ParamForm& form) {
    const std::int64_t atoms = std::clamp<std::int64_t>(m.AtomCount, 0, MaxAtoms);
    for (std::int64_t n = 1; n <= atoms; ++n) m.AtomKind(n) = 0.0f;
    m.AtomCount = 0;
    m.SymCount = 0;
    m.ListCount = 0;
    m.BondInstrCount = 0;

    for (std::string* field : {&form.TextField1, &form.TextField2, &form.TextField3, &form.TextField4,
                               &form.TextField5, &form.TextField6, &form.TextField7, &form.TextField8,
                               &form.TextField9, &form.TextField10, &form.TextField11})
        field->clear();
    form.ListBox1 = ParamSymmetryListDesignRows();
    form.ListBox2.clear();
    m.CifAnisoText.clear();
}

std::string MoveHydrogenLinesToEnd(std::string_view atomText, std::string_view lineTerminator) {
    // No cap on the number of lines: the interpretation that follows takes
    // as many atoms as the model holds, and nothing typed is dropped here.
    std::vector<std::string> others;
    std::vector<std::string> hydrogens;
    for (const std::string& raw : SplitLines(atomText)) {
        std::string line = CollapseSpaces(raw);
        if (line.empty()) break;
        (line[0] == 'H' || line[0] == 'h' ? hydrogens : others).push_back(std::move(line));
    }
    std::string text;
    for (const auto* group : {&others, &hydrogens})
        for (const std::string& line : *group) {
            text += line;
            text += lineTerminator;
        }
    return text;
}

void MoveHydrogenToEnd(Model& m, ParamForm& form) {
    form.TextField10 = MoveHydrogenLinesToEnd(form.TextField10, m.LineTerminator);
    m.ParamFillMode = 0;
    InterpretParamForm(m, form);
}

ParamBoxLayout ParamLayoutForSize(int w, int h) {
    const double span = static_cast<double>(w) - 40.0;
    ParamBoxLayout box{};
    box.TextField10Height = h - 295;
    box.TextField10Width = static_cast<int>(std::trunc(span * 0.55));
    box.ListBox2Height = h - 295;
    box.ListBox2Width = static_cast<int>(std::trunc(span * 0.45));
    box.ListBox2Left = box.TextField10Width + 25;
    box.TextField9Width = static_cast<int>(std::trunc(span * 0.35));
    box.ListBox1Width = static_cast<int>(std::trunc(span * 0.65));
    box.ListBox1Left = box.TextField9Width + 25;
    return box;
}

}  // namespace ovalyx
