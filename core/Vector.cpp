#include "core/Vector.h"

namespace ovalyx {

float Dot3(const Vec3&, const Vec3&) { return 0.0f; }
float MetricDot(const Model&, const Vec3&, const Vec3&) { return 0.0f; }
void Subtract3(const Vec3&, const Vec3&, Vec3&) {}
void NormalizeVector(const Model&, const Vec3&, Vec3&, std::int64_t) {}
void CrossProduct(const Model&, const Vec3&, const Vec3&, Vec3&, std::int64_t) {}
void BuildOrthonormalFrame(Model&, Vec3&, Vec3&, std::int64_t) {}
void ComputeMatrixProduct(Model&) {}
float MetricCosine(const Model&, const Vec3&, const Vec3&) { return 1.0f; }

}  // namespace ovalyx
