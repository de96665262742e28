// The scale-adjustment window's settings: the value tables of its line
// thickness and saving-size choices and graph-size list, its help texts, and
// what its Adjust, Default and Close commands store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Model.h"
#include "plot/ScaleLimits.h"

namespace ovalyx {

// LineWidth of the line-thickness choices "1/2", "1", "3/2", "2", "3".
inline constexpr std::array<float, 5> LineWidthChoices{0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
inline constexpr std::array<const char*, 5> LineWidthCaptions{"1/2", "1", "3/2", "2", "3"};
// PrintScale of the saving-size choices "1/2", "1", "2", "3", "4", "5".
inline constexpr std::array<float, 6> PrintScaleChoices{0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
inline constexpr std::array<const char*, 6> PrintScaleCaptions{"1/2", "1", "2", "3", "4", "5"};
// Rows of the graph-size list; row i is GraphSizePreset i.
inline constexpr std::array<const char*, 8> GraphSizeRows{
    "640x480 (16:12)",  "800x600 (16:12)",  "1024x768 (16:12)", "1200x800 (16:10)",
    "1440x900 (16:10)", "1280x720 (16:9)", "1920x1080 (16:9)", "1200x600 (16:8)"};

// The choice whose value equals the setting exactly, or -1 when none does
// (a structure file may hold any value).
int LineWidthChoiceIndex(float lineWidth);
int PrintScaleChoiceIndex(float printScale);

// The table of enclosed probabilities and their ellipsoid scale factors,
// nine lines joined by CR LF, no line end after the last.
std::string ProbabilityTableText();

// What the four typed fields take: plot/ScaleLimits.h.

enum class ScaleField { Ellipsoid, Overall, Hydrogen, Stereo };

// The message for a field whose text is not one number in its range, or
// empty when the field is fit to store.
std::string ScaleFieldProblem(ScaleField field, std::string_view text);

// "Adjust": stores the four fields; a hydrogen or stereo value that is 0 as
// a 32-bit real becomes 1.0. A field that is not fit to store shows its
// message (the first one, in the form's order), stores nothing and gives
// false.
bool AdjustScales(Model& m, std::string_view ellipsoid, std::string_view overall, std::string_view hydrogen,
                  std::string_view stereo);
// "Close": stores the first three fields as read (0 stays 0); the stereo
// field is not read. Refuses as "Adjust" does.
bool StoreScalesOnClose(Model& m, std::string_view ellipsoid, std::string_view overall, std::string_view hydrogen);
// "Default": ellipsoid 1.5382, overall 0.85, hydrogen 1.0, line width 1.0,
// stereo 1.0; PrintScale and GraphSizePreset stay.
void DefaultScales(Model& m);

}  // namespace ovalyx
