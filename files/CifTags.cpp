#include "files/CifTags.h"

#include <string>

namespace ovalyx {

namespace {

// The items of the atom-site category, after "_atom_site_" (CIF 1.1 core and
// its older names, and the DDLm additions), in lower case as CifTagKey
// writes them. "aniso_ratio" gives the same key as the anisotropic
// category's "ratio" and is read as that one's.
constexpr std::string_view AtomSitePrefix = "_atom_site_";
constexpr std::string_view AtomSiteItems[] = {
    "label", "type_symbol", "fract_x", "fract_y", "fract_z", "cartn_x", "cartn_y", "cartn_z",
    "u_iso_or_equiv", "b_iso_or_equiv", "u_equiv_geom_mean", "b_equiv_geom_mean", "adp_type",
    "thermal_displace_type", "occupancy", "calc_flag", "calc_attached_atom", "refinement_flags",
    "refinement_flags_posn", "refinement_flags_adp", "refinement_flags_occupancy", "disorder_assembly",
    "disorder_group", "symmetry_multiplicity", "site_symmetry_multiplicity", "site_symmetry_order",
    "wyckoff_symbol", "attached_hydrogens", "chemical_conn_number", "constraints", "restraints", "description",
    "details", "label_component_0", "label_component_1", "label_component_2", "label_component_3",
    "label_component_4", "label_component_5", "label_component_6", "aniso_ratio",
    // DDLm
    "fract_x_su", "fract_y_su", "fract_z_su", "cartn_x_su", "cartn_y_su", "cartn_z_su", "fract_xyz", "cartn_xyz",
    "u_iso_or_equiv_su", "b_iso_or_equiv_su", "u_equiv_geom_mean_su", "b_equiv_geom_mean_su", "occupancy_su",
};

// The items of the anisotropic category, after "_atom_site_aniso_"; the
// coefficients of the three families with their standard uncertainties.
constexpr std::string_view AnisoPrefix = "_atom_site_aniso_";
constexpr std::string_view AnisoItems[] = {"label", "type_symbol", "ratio", "matrix_u", "matrix_b", "matrix_beta"};
struct Family {
    std::string_view name;
    AnisoFamily family;
};
constexpr Family Families[] = {{"u_", AnisoFamily::U}, {"b_", AnisoFamily::B}, {"beta_", AnisoFamily::Beta}};

// The name of `key` after `prefix`, or nothing when it has another prefix.
std::optional<std::string_view> itemName(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return std::nullopt;
    return key.substr(prefix.size());
}

// A coefficient, or its standard uncertainty (`su`), by its whole name.
std::optional<AnisoCoefficient> coefficient(std::string_view name, bool& su) {
    for (const Family& f : Families)
        for (std::size_t k = 0; k < AnisoIndices.size(); ++k) {
            const std::string coefficientName = std::string(f.name) + std::string(AnisoIndices[k]);
            if (name == coefficientName || name == coefficientName + "_su") {
                su = name != coefficientName;
                return AnisoCoefficient{f.family, k};
            }
        }
    return std::nullopt;
}

bool isAnisoKey(std::string_view key) {
    const std::optional<std::string_view> name = itemName(key, AnisoPrefix);
    if (!name) return false;
    for (std::string_view item : AnisoItems)
        if (*name == item) return true;
    bool su = false;
    return coefficient(*name, su).has_value();
}

bool isAtomSiteKey(std::string_view key) {
    const std::optional<std::string_view> name = itemName(key, AtomSitePrefix);
    if (!name) return false;
    for (std::string_view item : AtomSiteItems)
        if (*name == item) return true;
    return false;
}

// Two tags of one item ("_space_group_name_H-M_alt" and the older
// "_symmetry_space_group_name_H-M") are two tags: the later is shown.
constexpr std::string_view SpaceGroupKeys[] = {"_space_group_name_h-m_alt", "_symmetry_space_group_name_h-m",
                                               "_space_group_name_h-m", "_space_group_name_h-m_full",
                                               "_space_group_name_h-m_ref"};
constexpr std::string_view SymmetryKeys[] = {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"};

}  // namespace

TagUse UseOfTagKey(std::string_view key) {
    if (key == "_chemical_formula_sum") return {TagRole::Title};
    for (std::string_view k : SpaceGroupKeys)
        if (key == k) return {TagRole::SpaceGroup};
    for (std::string_view k : SymmetryKeys)
        if (key == k) return {TagRole::Symmetry};
    for (std::size_t k = 0; k < CellKeys.size(); ++k)
        if (key == CellKeys[k]) return {TagRole::Cell, k};
    if (isAnisoKey(key)) return {TagRole::Aniso};
    if (isAtomSiteKey(key)) return {TagRole::AtomSites};
    return {};
}

std::optional<AnisoCoefficient> AnisoCoefficientOfKey(std::string_view key) {
    const std::optional<std::string_view> name = itemName(key, AnisoPrefix);
    bool su = false;
    std::optional<AnisoCoefficient> c = name ? coefficient(*name, su) : std::nullopt;
    if (su) return std::nullopt;
    return c;
}

std::string_view AnisoOrderPiece(std::string_view key) {
    if (const std::optional<AnisoCoefficient> c = AnisoCoefficientOfKey(key)) return AnisoIndices[c->index];
    if (isAnisoKey(key)) return key.substr(AnisoPrefix.size());
    return key;
}

}  // namespace ovalyx
