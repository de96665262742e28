// What the Thermal Parameters window shows when it opens, before its own
// interpretation runs, and its resize rules.
#pragma once

#include <cstdint>
#include <string>

#include "core/Model.h"
#include "editors/logic/ThermalForm.h"

namespace ovalyx {

inline constexpr char ThermalGroupCaption[] = "Anisotropic Thermal Parameters";
inline constexpr char ThermalCifGroupCaption[] = "Anisotropic thermal parameters reported as ";
inline constexpr char AnisoOrderSwapped[] = "11 22 33 23 13 12 ";

// The thermal line of atom n, without line end: the name right-justified to
// six columns (a longer name whole, so the interpretation finds its atom),
// the six coefficients with five decimals and the type as a whole number,
// each after ", ".
std::string ThermalLine(const Model& m, std::int64_t n);

// Fills a new window's form: after a CIF import with an anisotropic loop
// the imported rows as they stand (ListBox2 left alone), otherwise one
// thermal line per atom with its axis-length row in ListBox2. RadioButton2
// is chosen when AnisoOrder is the swapped order. Returns the caption of the
// coefficient-order group.
std::string FillThermalFormForOpening(const Model& m, ThermalForm& form);

// The sizes the resize rules give the thermal text and the result list
// (whose caption StaticText1 takes the list's left and width).
struct ThermalBoxLayout {
    int TextField1Width, TextField1Height;
    int ListBox2Left, ListBox2Width, ListBox2Height;
};
ThermalBoxLayout ThermalLayoutForSize(int w, int h);

}  // namespace ovalyx
