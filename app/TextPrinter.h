// The text printer of a text area: lays a text out in the area's font at a
// given width on a paint device (a printer page) and draws it block by
// block, each block the next run of whole lines that fits a given height.
//
// Sizes and positions are in points (1/72 inch) and converted to the
// device's own units with its logical resolution; the painter given to
// drawBlock() must draw in those device units, untransformed.
//
// Rows wider than the width wrap onto further lines (at a blank where
// there is one, anywhere otherwise); blanks are kept as typed, so the
// columns of a report line up in a fixed-pitch font. A line end at the very
// end of the text starts no further line.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextDocument;
class QTextLayout;

namespace ovalyx {

// Page geometry of Print Text, in points: each page's block of text starts
// at (36, 36) from the paper's corner and is 540 wide and at most 684 high,
// whatever the paper. Only paper too small to hold the block cuts it back,
// so that a quarter inch stays free at the paper's far edges, where a
// printer may not reach.
inline constexpr double PrintTextLeft = 36;
inline constexpr double PrintTextTop = 36;
inline constexpr double PrintTextWidth = 540;
inline constexpr double PrintTextBlockHeight = 684;
inline constexpr double PrintTextLeastFreeEdge = 18;

// The width and height of Print Text's block on paper of the given size
// (points); never less than one point.
QSizeF PrintTextBlock(const QSizeF& paperPoints);

class StyledTextPrinter {
public:
    StyledTextPrinter(const QString& text, const QFont& font, QPaintDevice& device, double widthPoints);
    ~StyledTextPrinter();
    StyledTextPrinter(const StyledTextPrinter&) = delete;
    StyledTextPrinter& operator=(const StyledTextPrinter&) = delete;

    // True when no text remains to be drawn.
    bool eof() const { return next_ >= lines_.size(); }

    // Draws the next lines with the block's top left corner at (x, y) and
    // at most `heightPoints` of them (at least one line, so that every call
    // makes progress). Returns the number of lines drawn.
    int drawBlock(QPainter& painter, double xPoints, double yPoints, double heightPoints);

    // Laid-out lines in all.
    std::size_t lineCount() const { return lines_.size(); }

private:
    struct Line {
        const QTextLayout* layout;  // of the line's paragraph, owned by the document
        int index;                  // within that layout
        double top, bottom;         // device units, in the laid-out text
    };
    std::unique_ptr<QTextDocument> document_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    double unitsPerPointX_ = 1;
    double unitsPerPointY_ = 1;
};

}  // namespace ovalyx
