// Control making and text moving shared by the Parameters and Thermal
// Parameters windows: labels with black text, fields and text areas white
// with black text, Courier lists, and the copying of texts between the
// controls and the forms' plain data.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <initializer_list>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace ovalyx {

// Courier, or the system's fixed-pitch font where Courier is missing.
QFont CourierFont();

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, const QRect& geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QLineEdit* MakeLineEdit(QWidget* parent, const char* name, const char* text, const QRect& geometry);
// Plain text with a vertical scroll bar only; Tab moves the focus. While it
// holds a run of more than 1000 characters without a blank, however typed,
// pasted or dropped, it wraps anywhere instead of at word boundaries.
QPlainTextEdit* MakeTextArea(QWidget* parent, const char* name, const char* text, const QRect& geometry,
                             const QFont& font, bool spellChecking);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
// One column, one selectable row, a vertical scroll bar by the given policy.
QListWidget* MakeList(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                      Qt::ScrollBarPolicy verticalScrollBar);

// Gives the control the font at `pointSize`, or smaller, in half points,
// where that size is too large for the control's designed box: a button's
// caption on one line, a label's text on one line or, when it wraps, in its
// height.
void SetFittedFont(QWidget* control, int pointSize);
// The same for a row of controls that share one size: the largest that
// fits every one of them.
void SetCommonFittedFont(std::initializer_list<QWidget*> controls, int pointSize);

// A text area's text with every line ending as `lineTerminator`.
std::string TextAreaText(const QPlainTextEdit* area, const std::string& lineTerminator);
// Writes only when the shown text differs, so an unchanged field keeps its
// cursor and scrolling. A text holding a run of more than 1000 characters
// without a blank wraps anywhere, not at word boundaries: Qt would take
// minutes to lay out a megabyte of digits that way.
void SetTextAreaText(QPlainTextEdit* area, const std::string& text);
void SetLineText(QLineEdit* field, const std::string& text);

std::vector<std::string> ListRows(const QListWidget* list);
void SetListRows(QListWidget* list, const std::vector<std::string>& rows);

}  // namespace ovalyx
