// A trigonal structure as published CIFs give it: operations with thirds
// (one as a decimal), a whole-cell translation, six-decimal coordinates on
// and off the threefold axes, a riding hydrogen and six-decimal Uij.
#pragma once

namespace ovalyx::test {

inline constexpr const char* TrigonalCif = R"(data_trigonal
_chemical_formula_sum 'C2 H N O'
_space_group_name_H-M_alt 'P 31'
_cell_length_a 7.123456(7)
_cell_length_b 7.123456(7)
_cell_length_c 12.345678(9)
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 120
loop_
_space_group_symop_operation_xyz
'x, y, z'
'-y, x-y, z+1/3'
'-x+y, -x, z+0.666667'
'-x+1, -y+1, -z+1'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_U_iso_or_equiv
_atom_site_adp_type
_atom_site_occupancy
O1 O 0.666667 0.333333 0.123456 0.0412(3) Uani 1
C12' C 0.412345 0.187654 0.298765 0.0301(4) Uani 1
C13 C 0.523456 0.098765 0.387654 0.0333(4) Uani 1
H12D H 0.487654 0.212346 0.356789 0.036 Uiso 1
N1 N 0.333333 0.666667 0.012345 0.025(2) Uani 0.5
loop_
_atom_site_aniso_label
_atom_site_aniso_U_11
_atom_site_aniso_U_22
_atom_site_aniso_U_33
_atom_site_aniso_U_12
_atom_site_aniso_U_13
_atom_site_aniso_U_23
O1 0.041234 0.041234 0.043210 0.020617 0.000000 0.000000
C12' 0.030123 0.028765 0.031234 0.014321 -0.001234 0.000567
C13 0.033456 0.032109 0.034567 0.016543 0.002109 -0.000876
N1 0.024567 0.024567 0.025678 0.012284 0.000000 0.000000
)";

}  // namespace ovalyx::test
