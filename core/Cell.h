// Cell set-up: metric tensors and the default view of the cell.
//
// Callers store CellParams(1..3) (a, b, c in Å) and CellParams(7..9)
// (alpha, beta, gamma in degrees), then run ComputeCellMetric. Angles are
// turned into cosines as cos(angle * 0.01745329) in double, rounded to float,
// so cos 90° is 2.2679490e-7 and not 0.
#pragma once

#include <array>
#include <string_view>

#include "core/Model.h"

namespace ovalyx {

// Whether the cell set-up takes a value as it stands: an edge above 0 whose
// square stays in the float range, an angle that is finite and not 0.
bool CellEdgeUsable(float edge);
bool CellAngleUsable(float angle);

// Replaces an edge <= 0 by 10.0 and an angle of exactly 0 by 90.0, stores the
// cosines in CellParams(4..6), builds MetricTensor, inverts it into
// ReciprocalMetric and resets the view to the default frame
// (SetDefaultOrientation, then ComputeViewMatrices). Uses MatrixA/B/Product
// as scratch. The result is always finite for finite input.
void ComputeCellMetric(Model& m);

// The cell set-up of an interpretation that may give back the cell held:
// stores a, b, c, alpha, beta, gamma (CellParams 1..3, 7..9) and runs
// ComputeCellMetric; when CellParams(1..9), MetricTensor and ReciprocalMetric
// come out bit for bit as they were before, the view the user chose
// (Orientation, PanelOrientation, DrawMatrix, PanelMatrix) stays; a cell that
// changed in any bit gets the default frame. True when the view was reset.
bool SetCellKeepingView(Model& m, const std::array<float, 6>& edgesAndAngles);

// The names of a, b, c, alpha, beta and gamma in messages, in the order of
// CellParams(1..3, 7..9).
inline constexpr std::array<std::string_view, 6> CellValueNames = {"a", "b", "c", "\xCE\xB1", "\xCE\xB2",
                                                                   "\xCE\xB3"};

// True when three angles (degrees) can be those of a cell: each above 0 and
// below 180, their sum below 360 and each below the sum of the other two;
// that is, the metric determinant 1 - cos²α - cos²β - cos²γ +
// 2 cosα cosβ cosγ is above 0. Decided on the angles themselves, since
// the cosines of a cell on the edge (120°, 120°, 120°) round either way.
bool CellAnglesFormACell(double alpha, double beta, double gamma);

// When CellParams(7..9) do not form a cell, says so in a message and gives
// false. The values stay, so that the user can correct them.
bool CheckCellAngles(Model& m);

// The check of every command that measures distances or angles: when
// CellParams(7..9) do not form a cell, says so once through m.messages()
// (the same words as CheckCellAngles, with what the command did) and gives
// false; the command then changes nothing.
bool CheckCellForMeasuring(Model& m);

// ReciprocalMetric = inverse of MetricTensor by Gauss elimination with partial
// pivoting; a zero left on the reduced diagonal is replaced by a tiny positive
// value, so a singular metric gives a finite, very large inverse.
void InvertMetricTensor(Model& m);

// Orientation = the default frame: column 1 along a, column 2 in the ab
// plane on the side of b, column 3 along a x b; metric length 1 each.
// Needs MetricTensor and ReciprocalMetric in place.
void SetDefaultOrientation(Model& m);

// PanelOrientation = Orientation, DrawMatrix = MetricTensor x Orientation,
// PanelMatrix = DrawMatrix.
void ComputeViewMatrices(Model& m);

// MetricTensor x Orientation: the DrawMatrix the next drawing will derive,
// bit for bit, whatever set the orientation or the cell since the last one.
// Commands that measure from the view use this, not DrawMatrix, which is
// only as fresh as the last drawing.
Matrix3 ViewMatrixOf(const Model& m);

}  // namespace ovalyx
