#include "files/CifFormText.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Model.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "editors/logic/ParamInterpret.h"
#include "editors/logic/TypedNumbers.h"
#include "plot/ThermalEllipsoids.h"

namespace ovalyx {

namespace {

bool holdsDigit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

// The leading letters of a type symbol or label ("Fe3+" -> "Fe").
std::string leadingLetters(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
        out += c;
    }
    return out;
}

// The type 6 value that draws the displacement U (Å²) of a U above 0.2,
// which type 6 reads as B: the B whose rms displacement through type 6's
// own arithmetic is the 32-bit root of U, where one is, and among those the
// one that gives U back most nearly.
float isotropicBOfU(float u) {
    const double exactB = static_cast<double>(u) / IsotropicBToU;
    const float first = static_cast<float>(exactB);
    if (!std::isfinite(first)) return first;
    const float rms = static_cast<float>(std::sqrt(static_cast<double>(u)));
    float best = first;
    std::array<double, 3> bestMiss{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    float b = first;
    for (int k = 0; k < 8; ++k) b = std::nextafter(b, 0.0f);
    for (int k = 0; k <= 16; ++k, b = std::nextafter(b, HUGE_VALF)) {
        const float meanSquare = IsotropicMeanSquare(b);
        const std::array<double, 3> miss = {
            std::fabs(static_cast<double>(static_cast<float>(std::sqrt(static_cast<double>(meanSquare)))) -
                      static_cast<double>(rms)),
            std::fabs(static_cast<double>(meanSquare) - static_cast<double>(u)),
            std::fabs(static_cast<double>(b) - exactB)};
        if (IsotropicValueIsB(b) && miss < bestMiss) {
            best = b;
            bestMiss = miss;
        }
    }
    return best;
}

// The U that type 6 draws for a B of at most 0.2, which it reads as U: the
// value type 6 itself makes of a B above 0.2.
float isotropicUOfB(float b) { return static_cast<float>(static_cast<double>(b) * IsotropicBToU); }

// The adp type of a row whose value changed kind: "Uiso" becomes "Biso",
// "Bani" "Uani", and so on; any other text stays.
std::string adpTypeOfOtherKind(std::string_view type, bool toB) {
    const std::string_view from = toB ? "U" : "B";
    for (std::string_view kind : {"iso", "ani", "ovl"})
        if (EqualsNoCase(type, std::string(from) + std::string(kind))) {
            std::string out(type);
            out[0] = toB ? (out[0] == 'u' ? 'b' : 'B') : (out[0] == 'b' ? 'u' : 'U');
            return out;
        }
    return std::string(type);
}

// Whether a further column can stand in the atom line without changing what
// it reads: one word without a comma, tab or quote, and without "calc",
// which puts "calc" into the atom's comment, unless the calc flag does.
bool furtherColumnReadsBack(std::string_view text, bool calcFromFlag) {
    if (!NameFitsFormLine(text) || text.find_first_of("'\"") != std::string_view::npos) return false;
    return calcFromFlag || FindNoCase(text, "calc") < 0;
}

class AtomLines {
public:
    explicit AtomLines(CifFormText& out) : out_(out) {}

    // The atom line of a row: label, type, x, y, z, isotropic value, adp
    // type and occupancy, then the further columns that read back as
    // themselves. The type symbol holds no digit ("Fe3+" -> "Fe"): a digit
    // there makes the line a comma-style one. What the row lacks is "?",
    // and an occupancy it lacks 1.
    std::string line(const CifAtomRow& row) {
        auto value = [&](std::size_t column, const char* missing) {
            const std::optional<std::string>& v = row.columns[column];
            return v && !v->empty() ? *v : std::string(missing);
        };
        const std::string label = value(AtomColumn::Label, "?");
        std::string type = value(AtomColumn::TypeSymbol, "");
        if (type.empty() || holdsDigit(type)) type = leadingLetters(type);
        if (type.empty()) type = leadingLetters(label);
        if (type.empty()) type = "?";
        std::string isotropic = value(AtomColumn::Isotropic, "?");
        std::string adpType = value(AtomColumn::AdpType, "?");
        isotropicAsTypeSix(row, label, isotropic, adpType);
        std::string out = label + " " + type;
        for (std::size_t c : {AtomColumn::FractX, AtomColumn::FractY, AtomColumn::FractZ}) out += " " + value(c, "?");
        out += " " + isotropic + " " + adpType + " " + value(AtomColumn::Occupancy, "1");
        const bool calcFromFlag = row.calcFlag && FindNoCase(row.further[*row.calcFlag], "calc") >= 0;
        for (const std::string& v : row.further)
            if (furtherColumnReadsBack(v, calcFromFlag)) out += " " + v;
        return out;
    }

private:
    // Type 6 reads an isotropic value above 0.2 as B and any other as U, a
    // rule for values typed by hand. The file's column says which it is: a
    // U above 0.2, or a B of at most 0.2, is written into the line as the
    // value of the other kind that type 6 draws as the same displacement,
    // with the adp type to match; the atom is named. "?", "." and text that
    // is no number stay as they are.
    void isotropicAsTypeSix(const CifAtomRow& row, const std::string& label, std::string& isotropic,
                            std::string& adpType) {
        const std::optional<double> read = ReadTypedNumber(isotropic);
        if (!read || !(std::fabs(*read) <= LargestAtomRowDisplacement)) return;
        const float v = static_cast<float>(*read);
        const bool isB = row.isotropicIsB;
        if (!(v > 0.0f) || IsotropicValueIsB(v) == isB) return;
        const float stored = isB ? isotropicUOfB(v) : isotropicBOfU(v);
        if (!(stored > 0.0f)) return;
        if (!(static_cast<double>(stored) <= LargestAtomRowDisplacement)) {
            out_.isotropicTooLarge[isB].push_back(label);
            return;
        }
        isotropic = ExactNumberText(stored);
        if (row.columns[AtomColumn::AdpType]) adpType = adpTypeOfOtherKind(adpType, !isB);
        out_.isotropicOtherKind[isB].push_back(label);
    }

    CifFormText& out_;
};

// An anisotropic row: as the file gives it where its coefficients cannot be
// placed, otherwise the label and the six values in the held order, and
// the thermal type of B and beta values.
std::string anisoLine(const CifAnisoRow& row, const std::string& order) {
    if (row.asGiven) return *row.asGiven;
    std::string out = row.label;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string_view piece = std::string_view(order).substr(3 * k, 2);
        const auto index = static_cast<std::size_t>(
            std::find(AnisoIndices.begin(), AnisoIndices.end(), piece) - AnisoIndices.begin());
        out += " " + row.coefficients[index];
    }
    if (!row.type.empty()) out += " " + std::string(row.type);
    return out;
}

bool fitsFormLine(std::string_view text, std::string_view breaks) {
    return !text.empty() && text.find_first_of(breaks) == std::string_view::npos;
}

}  // namespace

bool NameFitsFormLine(std::string_view text) { return fitsFormLine(text, " \t,\r\n"); }
bool NumberFitsFormLine(std::string_view text) { return fitsFormLine(text, " \t\r\n"); }

CifFormText WriteCifForm(ParamForm& form, const CifStructure& s, const std::string& lineTerminator) {
    CifFormText out;
    form.TextField1 = s.title;
    form.TextField2 = s.spaceGroup;
    std::string* cellFields[] = {&form.TextField3, &form.TextField4, &form.TextField5,
                                 &form.TextField6, &form.TextField7, &form.TextField8};
    // The form is interpreted next: its text must give back the float read.
    // A value that gives no cell leaves its field empty.
    for (std::size_t k = 0; k < 6; ++k)
        *cellFields[k] = s.cell[k].state == CifCellValue::State::Read ? ExactNumberText(s.cell[k].value) : "";
    form.TextField9.clear();
    for (std::size_t k = 0; k < s.operations.size() && k < static_cast<std::size_t>(MaxSymOps); ++k)
        form.TextField9 += s.operations[k] + lineTerminator;
    form.TextField10.clear();
    AtomLines atoms(out);
    for (const CifAtomRow& row : s.atoms) form.TextField10 += atoms.line(row) + lineTerminator;
    form.TextField11.clear();
    out.anisoOrder = s.anisoOrder;
    for (const CifAnisoRow& row : s.aniso) out.anisoText += anisoLine(row, s.anisoOrder) + lineTerminator;
    return out;
}

}  // namespace ovalyx
