// Atom designator codes: one image of one atom of the asymmetric unit.
//
// A code of 100001 or more is a full code N*100000 + A*10000 + B*1000 +
// C*100 + S: atom number N (any number of digits), translation digits A, B, C
// (the image is shifted by A-5, B-5, C-5 cell edges; 5 is the home cell) and
// symmetry operation S (00..99). A code below 100001 (0 and negative codes
// included) is a bare atom number: N = code, A = B = C = 5, S = 1.
// So 155501 is atom 1, home cell, operation 1; 3 means the same as 355501.
//
// An ADCRun (first, last) is expanded field by field, not as the integers in
// between: C outermost, then B, A, S, and N innermost, each ascending by 1
// from the first code's field to the last code's; a field whose last value is
// below its first makes the whole run empty.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/Model.h"
#include "core/Vector.h"

namespace ovalyx {

inline constexpr std::int64_t FirstFullADC = 100001;

std::int64_t ADCAtomNumber(std::int64_t code);
std::int64_t ADCSymmetryNumber(std::int64_t code);
std::int64_t ADCTranslationA(std::int64_t code);
std::int64_t ADCTranslationB(std::int64_t code);
std::int64_t ADCTranslationC(std::int64_t code);

// The full code of atom n, translation digits a, b, c and operation s.
constexpr std::int64_t MakeADC(std::int64_t n, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t s) {
    return n * 100000 + a * 10000 + b * 1000 + c * 100 + s;
}

// Fractional position of the atom image, not reduced into the cell:
// SymTrans(i,S) + sum over j of AtomXYZ(j,N) * SymRot(j,i,S) in float, then
// + (A - 5) etc. in double, rounded once to float. Writes xyz[1..3].
// An atom number outside the tables (below 0 or above MaxAtoms) reads atom
// slot 0, which is all zero; callers that need a real atom check
// ADCNamesAtom first.
void ADCToFractional(const Model& m, std::int64_t code, Vec3& xyz);

// The two steps of ADCToFractional, for the searches that take them apart.
// Their float sums must stay exactly these: a listed place is compared with
// positions built from them to the last bit.
// Coordinate k (1..3) of atom n (0..MaxAtoms) under operation s before any
// lattice translation.
float UntranslatedCoordinate(const Model& m, std::int64_t n, std::int64_t s, int k);
// That coordinate shifted by the translation digit (5: the home cell).
float TranslatedCoordinate(float untranslated, std::int64_t digit);

// Whether the code names an image of an atom of the structure: atom number
// 1..AtomCount and operation 1..SymCount (at most 99, the two digits a code
// has room for). Any other code would read empty table rows and give a
// position where no atom is (the bare translation for operation 0).
bool ADCNamesAtom(const Model& m, std::int64_t code);

// Calls visit(code) for every code of the run (first, last) in expansion
// order whose atom number lies in atomLow..atomHigh (the whole run by
// default; a caller that only wants real atoms passes 1..AtomCount, which
// also keeps a typed run with a huge last atom number from looping for
// ages). visit may return bool: false stops the expansion. Returns the number
// of codes visited. Allocates nothing.
template <typename Visit>
std::int64_t ExpandADCRun(std::int64_t first, std::int64_t last, Visit&& visit,
                          std::int64_t atomLow = INT64_MIN, std::int64_t atomHigh = INT64_MAX) {
    const std::int64_t c0 = ADCTranslationC(first), c1 = ADCTranslationC(last);
    const std::int64_t b0 = ADCTranslationB(first), b1 = ADCTranslationB(last);
    const std::int64_t a0 = ADCTranslationA(first), a1 = ADCTranslationA(last);
    const std::int64_t s0 = ADCSymmetryNumber(first), s1 = ADCSymmetryNumber(last);
    const std::int64_t n0 = std::max(ADCAtomNumber(first), atomLow), n1 = std::min(ADCAtomNumber(last), atomHigh);
    std::int64_t visited = 0;
    for (std::int64_t c = c0; c <= c1; ++c)
        for (std::int64_t b = b0; b <= b1; ++b)
            for (std::int64_t a = a0; a <= a1; ++a)
                for (std::int64_t s = s0; s <= s1; ++s)
                    for (std::int64_t n = n0; n <= n1; ++n) {
                        const std::int64_t code = MakeADC(n, a, b, c, s);
                        ++visited;
                        if constexpr (std::is_same_v<std::invoke_result_t<Visit&, std::int64_t>, bool>) {
                            if (!visit(code)) return visited;
                        } else {
                            visit(code);
                        }
                    }
    return visited;
}

}  // namespace ovalyx
