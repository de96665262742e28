#include "core/EquivalentPositions.h"

namespace ovalyx {

bool ParseEquivalentPosition(Model&, std::string_view) { return false; }
std::string FormatEquivalentPosition(const Model&, std::int64_t) { return {}; }

}  // namespace ovalyx
