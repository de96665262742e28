#include "core/AtomRuns.h"

namespace ovalyx {

void ApplyAtomRun(Model&, std::string_view) {}

}  // namespace ovalyx
