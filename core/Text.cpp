#include "core/Text.h"

namespace ovalyx {

std::int64_t FindCharFromSet(std::string_view, std::string_view, std::int64_t) { return -1; }
std::string CollapseSpaces(std::string_view text) { return std::string(text); }
std::string RightJustify(std::string_view text, float) { return std::string(text); }
std::int64_t CharLength(std::string_view text) { return static_cast<std::int64_t>(text.size()); }
std::string Mid(std::string_view, std::int64_t, std::int64_t) { return {}; }
std::string Left(std::string_view, std::int64_t) { return {}; }
std::string Right(std::string_view, std::int64_t) { return {}; }
std::string Trim(std::string_view text) { return std::string(text); }
bool EqualsNoCase(std::string_view a, std::string_view b) { return a == b; }
std::int64_t FindNoCase(std::string_view, std::string_view, std::int64_t) { return -1; }
std::string ReplaceAll(std::string_view text, std::string_view, std::string_view) { return std::string(text); }
std::vector<std::string> SplitLines(std::string_view) { return {}; }

}  // namespace ovalyx
