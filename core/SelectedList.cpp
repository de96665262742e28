#include "core/SelectedList.h"

namespace ovalyx {

void AddOrRemoveListAtom(Model&, std::int64_t, const Vec3&) {}

}  // namespace ovalyx
