/*
 * Takes atom codes apart and turns them into fractional positions. The atom number picks the row
 * of coordinates, the symmetry operation turns and shifts it, and the translation digits then move
 * it by whole cells.
 */
#include "core/ADC.h"

namespace ovalyx {

namespace {
// Field of a full code: quotient by the divisor through a double, truncated,
// then the last decimal digit.
std::int64_t digitOf(std::int64_t code, double divisor) {
    // For 365402 the divisors 10000, 1000 and 100 leave 36, 365 and 3654, whose last digits give A
    // = 6, B = 5, C = 4.
    return static_cast<std::int64_t>(static_cast<double>(code) / divisor) % 10;
}
}  // namespace

std::int64_t ADCAtomNumber(std::int64_t code) {
    if (code < FirstFullADC) return code;
    return static_cast<std::int64_t>(static_cast<double>(code) / 100000.0);
}

std::int64_t ADCSymmetryNumber(std::int64_t code) { return code < FirstFullADC ? 1 : code % 100; }
std::int64_t ADCTranslationA(std::int64_t code) { return code < FirstFullADC ? 5 : digitOf(code, 10000.0); }
std::int64_t ADCTranslationB(std::int64_t code) { return code < FirstFullADC ? 5 : digitOf(code, 1000.0); }
std::int64_t ADCTranslationC(std::int64_t code) { return code < FirstFullADC ? 5 : digitOf(code, 100.0); }

float UntranslatedCoordinate(const Model& m, std::int64_t n, std::int64_t s, int k) {
    // Starts from the translation and adds j = 1, 2, 3 in turn; float sums depend on their order,
    // so another one could change the last bits.
    float sum = m.SymTrans(k, s);
    for (int j = 1; j <= 3; ++j) sum = m.AtomXYZ(j, n) * m.SymRot(j, k, s) + sum;
    return sum;
}

float TranslatedCoordinate(float untranslated, std::int64_t digit) {
    // With 0.25 and digit 4 this gives -0.75, one cell down.
    return static_cast<float>(static_cast<double>(untranslated) + static_cast<double>(digit) + (-5.0));
}

void ADCToFractional(const Model& m, std::int64_t code, Vec3& xyz) {
    std::int64_t n = ADCAtomNumber(code);
    if (n < 0 || n > MaxAtoms) n = 0;  // outside the tables: the empty slot 0
    const std::int64_t s = ADCSymmetryNumber(code);
    // Element 0 is filler, so that digit[i] matches the 1-based xyz[i].
    const std::int64_t digit[4] = {0, ADCTranslationA(code), ADCTranslationB(code), ADCTranslationC(code)};
    for (int i = 1; i <= 3; ++i) xyz[i] = TranslatedCoordinate(UntranslatedCoordinate(m, n, s, i), digit[i]);
}

bool ADCNamesAtom(const Model& m, std::int64_t code) {
    const std::int64_t n = ADCAtomNumber(code), s = ADCSymmetryNumber(code);
    return n >= 1 && n <= std::min(m.AtomCount, MaxAtoms) && s >= 1 && s <= std::min<std::int64_t>(m.SymCount, 99);
}

}  // namespace ovalyx
