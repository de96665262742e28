#include "core/Cell.h"

namespace ovalyx {

void ComputeCellMetric(Model&) {}
void InvertMetricTensor(Model&) {}
void SetDefaultOrientation(Model&) {}
void ComputeViewMatrices(Model&) {}

}  // namespace ovalyx
