#include "core/ADC.h"

namespace ovalyx {

std::int64_t ADCAtomNumber(std::int64_t code) { return code; }
std::int64_t ADCSymmetryNumber(std::int64_t) { return 1; }
std::int64_t ADCTranslationA(std::int64_t) { return 5; }
std::int64_t ADCTranslationB(std::int64_t) { return 5; }
std::int64_t ADCTranslationC(std::int64_t) { return 5; }
void ADCToFractional(const Model&, std::int64_t, Vec3& xyz) { xyz = Vec3{}; }

}  // namespace ovalyx
