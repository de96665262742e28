// Pieces shared by the two run dialogs (WindowORG and WindowORGTAR): their
// labels and their run fields.
#pragma once

#include <QRect>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QWidget;

namespace ovalyx {

// A named plain-text label at a fixed place. Text with CR LF shows as lines;
// a multi-line label wraps long lines and keeps its text at the top.
QLabel* MakeRunDialogLabel(QWidget* parent, const char* name, const std::string& text, const QRect& geometry,
                           bool multiLine = false);

// The typed text of a field, as UTF-8.
std::string TypedRunText(const QLineEdit* field);

// A run value written into its field ("########").
void ShowRunValue(QLineEdit* field, std::int64_t value);

}  // namespace ovalyx
