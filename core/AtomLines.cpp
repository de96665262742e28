#include "core/AtomLines.h"

namespace ovalyx {

AtomLineResult ParseAtomLine(Model&, std::string_view) { return {false, " "}; }

}  // namespace ovalyx
