/*
 * Builds the run dialogs' labels and moves text between their fields and the UTF-8 strings and
 * integers used outside Qt.
 */
#include "selection/RunDialogs.h"

#include <QLabel>
#include <QLineEdit>

#include "app/QtSeams.h"
#include "selection/logic/RunNormalisation.h"

namespace ovalyx {

QLabel* MakeRunDialogLabel(QWidget* parent, const char* name, const std::string& text, const QRect& geometry,
                           bool multiLine) {
    auto* label = new QLabel(DisplayText(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    // Without this, Qt would guess the format and show text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    if (multiLine) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return label;
}

std::string TypedRunText(const QLineEdit* field) { return ToUtf8(field->text()); }

void ShowRunValue(QLineEdit* field, std::int64_t value) { field->setText(ToQString(RunFieldText(value))); }

}  // namespace ovalyx
