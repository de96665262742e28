#include "core/NumberText.h"

namespace ovalyx {

std::string FormatPattern(double, std::string_view) { return {}; }
std::string PlainNumberText(float) { return {}; }
std::string PlainIntegerText(std::int64_t value) { return std::to_string(value); }
double ReadNumber(std::string_view) { return 0.0; }
float ReadFloat(std::string_view) { return 0.0f; }
std::int64_t ReadInteger(std::string_view) { return 0; }
std::int64_t TruncToInt64(double) { return 0; }

}  // namespace ovalyx
