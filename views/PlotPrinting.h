// The plot and the key off the screen: printed on one page, or drawn into a
// picture and saved as PNG; and the eight sizes of the plot window.
//
// The drawing kind: 1 draws the thermal-ellipsoid plot, every other value
// the key. Page and picture are drawn with a pen of PrintScale x LineWidth;
// the drawings size themselves from the surface they are given.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "core/Model.h"
#include "plot/DrawingSurface.h"
#include "plot/StructurePlot.h"

class QWidget;

namespace ovalyx {

class App;

inline constexpr std::int64_t PlotDrawingKind = 1;
inline constexpr std::int64_t KeyDrawingKind = 0;

inline constexpr char PlotPictureName[] = "Zeltaimage.png";
inline constexpr char KeyPictureName[] = "Zeltakey.png";

// ---- Graph sizes ------------------------------------------------------------

// A size of the plot window, in points, with the caption of the scale
// window's size list that chooses it.
struct GraphSize {
    int width;
    int height;
    const char* caption;
};

// Indexed by GraphSizePreset.
inline constexpr std::array<GraphSize, 8> GraphSizePresets{{
    {640, 480, "640x480 (16:12)"},
    {800, 600, "800x600 (16:12)"},
    {1024, 768, "1024x768 (16:12)"},
    {1200, 800, "1200x800 (16:10)"},
    {1440, 900, "1440x900 (16:10)"},
    {1280, 720, "1280x720 (16:9)"},
    {1920, 1080, "1920x1080 (16:9)"},
    {1200, 600, "1200x600 (16:8)"},
}};

// The size of a preset, or null for a value outside 0..7.
const GraphSize* GraphSizeOfPreset(std::int64_t preset);

// Gives the window the size of GraphSizePreset: its width first, then its
// height, as two changes. Any other preset value leaves it as it is.
void ApplyGraphWindowSize(const Model& m, QWidget& graphWindow);
// The same for the plot window, which is opened first when it is closed
// (the scale window calls this only while it is open).
void ApplyGraphWindowSize(App& app);

// ---- Pen and picture size ----------------------------------------------------

// Pen of a page or a picture: PrintScale x LineWidth in 32-bit arithmetic.
float OutputPenSize(const Model& m);

struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// Pixel size of an exported picture: the plot window's width and height
// each times PrintScale, in double precision, truncated toward zero. A side
// whose product is not a number or lies beyond the int range is 0.
PictureSize ExportPictureSize(int windowWidth, int windowHeight, float printScale);

// Draws the given kind on g with the output pen; the plot takes the plot
// window's option boxes when that window is open (all unticked otherwise).
// Returns what the plot has to tell the user (nothing for the key).
StructurePlotOutcome DrawPlotOutput(App& app, DrawingSurface& g, std::int64_t kind);

// ---- Save dialog ------------------------------------------------------------------

// The save dialog of the picture export, replaceable for tests: answers the
// chosen file for a default name, empty when cancelled. The real one filters
// by the image file type and has no parent window. (The page set-up and
// printer dialogs are the application's printDialogs, shared with Print Text.)
using PictureSaveDialog = std::function<QString(const QString& defaultName)>;
PictureSaveDialog& PictureSaveDialogHook();
// Puts the real dialog back.
void ResetPictureSaveDialog();

// ---- Print and export ------------------------------------------------------------

// Prints the drawing of the given kind on one page: page set-up (settings
// from PrinterSettings when there are any, kept there once confirmed, also
// when the printer dialog is cancelled), then the printer dialog, then the
// page at the printer's full resolution. Cancelling ends it quietly; a
// printer that cannot start or finish the page is reported with one message
// ("The picture was not printed."). The dialogs are the application's
// printDialogs.
void PrintPlot(App& app, std::int64_t kind);

// Draws the given kind into a picture of ExportPictureSize (the plot
// window's size, which opens that window when it is closed) and saves it as
// PNG where the save dialog says; the default name is "Zeltaimage.png" for
// the plot and "Zeltakey.png" for the key. The drawing is made before the
// dialog; cancelling discards it. A picture that cannot be made (too large,
// or no size) is not offered for saving; it and a file that cannot be
// written are reported with one message ("The picture was not saved."). The
// file is replaced whole or not at all: no partial picture is ever left.
void SavePlotPNG(App& app, std::int64_t kind);

}  // namespace ovalyx
