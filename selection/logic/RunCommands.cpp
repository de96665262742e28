#include "selection/logic/RunCommands.h"

#include <cfloat>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/Listings.h"
#include "core/NeighborSearch.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "core/TypedRefusal.h"

namespace ovalyx {

bool ReadMaxDistance(std::string_view text, float& distance) {
    const std::optional<double> value = ParseStrictNumber(text);
    if (!value || !(*value > 0.0) || *value > FLT_MAX) return false;
    distance = static_cast<float>(*value);
    // A value below the smallest float is no distance either.
    return distance > 0.0f;
}

namespace {
// A number too large for a 32-bit real is named as such, with the bound;
// anything else gets what the field takes.
void ShowMaxDistanceRefusal(Model& m, std::string_view text) {
    const std::optional<double> value = ParseStrictNumber(text);
    if (value && *value > FLT_MAX)
        m.messages().showMessage(TooLargeMessage("Maximum distance", PlainNumberText(FLT_MAX) + " \xC3\x85", text));
    else
        m.messages().showMessage(MaxDistanceMessage, RefusalExplanation(OneNumberWithDecimalComma(text)));
}

// A run field holds one number, or nothing for "not given"; the first one
// that holds anything else is named in a message.
bool RefuseRunFields(Model& m, std::initializer_list<std::pair<std::string_view, const char*>> fields) {
    for (const auto& [text, name] : fields) {
        if (Trim(text).empty() || ParseStrictNumber(text)) continue;
        m.messages().showMessage(std::string(name) + RunFieldTakes, RefusalExplanation(OneNumberWithDecimalComma(text)));
        return true;
    }
    return false;
}

// The origin run's check before anything is stored: the run check of the
// commands, on the normalised run, with the typed fields for the message.
// Only a refusal is said here; what the command goes on with, the
// command's own check says. Without atoms the dialog still stores its runs
// (1 to 1), and the command says plainly that there are none.
bool RefuseOriginRun(Model& m, const AtomRun& run, std::string_view firstText, std::string_view lastText) {
    if (m.AtomCount <= 0) return false;
    const TypedRunEnds typed{firstText, lastText};
    const RunVerdict verdict =
        JudgeAtomRun(m, RunWithinStructure(m, run.first, run.last), run.first, run.last, &typed);
    if (verdict.refused) m.messages().showMessage(verdict.message);
    return verdict.refused;
}
}  // namespace

RunDialogResult RunOriginTargetCommand(Model& m, const OriginTargetTexts& texts) {
    RunDialogResult result;
    if (RefuseRunFields(m, {{texts.originFirst, "The origin run's \"From atom\""},
                            {texts.originLast, "The origin run's \"to atom\""},
                            {texts.targetFirst, "The target run's \"From atom\""},
                            {texts.targetLast, "The target run's \"to atom\""}}))
        return result;
    result.origin = ReadOriginRun(texts.originFirst, texts.originLast, m.AtomCount);
    result.target = ReadTargetRun(texts.targetFirst, texts.targetLast, m.AtomCount);
    // Every command of this dialog measures distances.
    if (!CheckCellForMeasuring(m)) return result;
    const bool grow = EqualsNoCase(m.CommandMode, "Grow");
    // Grow does not expand its origin run: it only picks listed origins.
    if (!grow && RefuseOriginRun(m, result.origin, texts.originFirst, texts.originLast)) return result;
    float distance = 0.0f;
    if (!ReadMaxDistance(texts.maxDistance, distance)) {
        ShowMaxDistanceRefusal(m, texts.maxDistance);
        return result;
    }
    result.done = true;
    m.SearchRange(1) = result.origin.first;
    m.SearchRange(2) = result.origin.last;
    m.SearchRange(3) = result.target.first;
    m.SearchRange(4) = result.target.last;
    m.SearchMaxDistance = distance;

    ReportSink& report = m.report();
    report.clear();
    RunNeighborSearch(m);
    // Distances and Angles: the search's rows are the whole report, and the
    // drawings are unchanged.
    if (EqualsNoCase(m.CommandMode, "Choose") || EqualsNoCase(m.CommandMode, "Remove") || grow) {
        ListSelectedAtoms(m, report);
        m.repaint().repaintOpenDrawings();
    }
    return result;
}

RunDialogResult RunAtomRunCommand(Model& m, std::string_view command, std::string_view firstText,
                                  std::string_view lastText) {
    RunDialogResult result;
    // The command this dialog was opened for, whatever has set CommandMode since.
    if (RefuseRunFields(m, {{firstText, "The \"From atom\""}, {lastText, "The \"to atom\""}})) return result;
    m.CommandMode = std::string(command);
    result.origin = ReadOriginRun(firstText, lastText, m.AtomCount);
    // Distances from the drawing plane need a cell.
    if (EqualsNoCase(m.CommandMode, "Plane") && !CheckCellForMeasuring(m)) return result;
    if (RefuseOriginRun(m, result.origin, firstText, lastText)) return result;
    result.done = true;
    m.SearchRange(1) = result.origin.first;
    m.SearchRange(2) = result.origin.last;

    ReportSink& report = m.report();
    if (EqualsNoCase(m.CommandMode, "Plane")) {
        report.clear();
        report.addRow(PlaneHeader);
        ApplyAtomRun(m, m.CommandMode);
        report.addRow("");
    } else {
        ApplyAtomRun(m, m.CommandMode);
        report.clear();
        ListSelectedAtoms(m, report);
    }
    m.repaint().repaintOpenDrawings();
    return result;
}

}  // namespace ovalyx
