// The CIF items the import reads, each by its whole name (compared as
// CifTagKey gives it), written once here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ovalyx {

// What the import reads from a tag. `cell` is the cell value's index (a, b,
// c, alpha, beta, gamma).
enum class TagRole { None, Title, SpaceGroup, Symmetry, Cell, AtomSites, Aniso };
struct TagUse {
    TagRole role = TagRole::None;
    std::size_t cell = 0;
};

// The role of a tag key: only the items of the atom-site and anisotropic
// categories are atom sites and anisotropic values. Loops of other
// categories whose names begin alike (_atom_site_moment, the superspace
// _atom_site_displace_Fourier ...) are none of the import's.
TagUse UseOfTagKey(std::string_view key);

inline constexpr std::array<std::string_view, 6> CellKeys = {"_cell_length_a",    "_cell_length_b",
                                                             "_cell_length_c",    "_cell_angle_alpha",
                                                             "_cell_angle_beta",  "_cell_angle_gamma"};

// The atom-site columns the Parameters window's atom line holds, in its
// order, and the keys that give each: the first the loop has is read.
struct AtomColumn {
    enum : std::size_t { Label, TypeSymbol, FractX, FractY, FractZ, Isotropic, AdpType, Occupancy, Count };
};
inline constexpr std::array<std::array<std::string_view, 2>, AtomColumn::Count> AtomColumnKeys = {{
    {"_atom_site_label", ""},
    {"_atom_site_type_symbol", ""},
    {"_atom_site_fract_x", ""},
    {"_atom_site_fract_y", ""},
    {"_atom_site_fract_z", ""},
    {"_atom_site_u_iso_or_equiv", "_atom_site_b_iso_or_equiv"},
    {"_atom_site_adp_type", "_atom_site_thermal_displace_type"},
    {"_atom_site_occupancy", ""},
}};
inline constexpr std::string_view IsotropicBKey = "_atom_site_b_iso_or_equiv";
inline constexpr std::string_view SuperspaceOperationKey = "_space_group_symop_ssg_operation_algebraic";
inline constexpr std::string_view CalcFlagKey = "_atom_site_calc_flag";
inline constexpr std::array<std::string_view, 3> CartesianKeys = {"_atom_site_cartn_x", "_atom_site_cartn_y",
                                                                  "_atom_site_cartn_z"};

// An anisotropic coefficient: its family and which of 11 22 33 12 13 23 it is.
enum class AnisoFamily { U, B, Beta };
struct AnisoCoefficient {
    AnisoFamily family = AnisoFamily::U;
    std::size_t index = 0;
};
inline constexpr std::string_view AnisoLabelKey = "_atom_site_aniso_label";
inline constexpr std::array<std::string_view, 6> AnisoIndices = {"11", "22", "33", "12", "13", "23"};
// The coefficient a key of the anisotropic category gives (its standard
// uncertainty gives none).
std::optional<AnisoCoefficient> AnisoCoefficientOfKey(std::string_view key);
// What a column of anisotropic values the program cannot place is named by
// in AnisoOrder: a coefficient by its indices ("11"), another item of the
// category by its name ("type_symbol"), any other tag whole.
std::string_view AnisoOrderPiece(std::string_view key);

}  // namespace ovalyx
