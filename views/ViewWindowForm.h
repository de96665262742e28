// Small helpers for building the orientation, vector and scale windows'
// forms at their designed pixel positions. Positions are in window
// coordinates, also for a control inside a group box.
#pragma once

#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <string>

#include "app/QtSeams.h"

namespace ovalyx::viewform {

// Places `control` at (left, top) of the window, inside its parent (the
// window or a group box placed earlier), with the given size.
inline void Place(QWidget* control, int left, int top, int width, int height) {
    QWidget* parent = control->parentWidget();
    QPoint offset;
    for (QWidget* p = parent; p && !p->isWindow(); p = p->parentWidget()) offset += p->pos();
    control->setGeometry(left - offset.x(), top - offset.y(), width, height);
}

template <class W>
W* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new W(parent);
    control->setObjectName(QString::fromLatin1(name));
    Place(control, left, top, width, height);
    return control;
}

// A text field with a white background and black text.
inline QLineEdit* MakeField(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                            int height) {
    auto* field = Make<QLineEdit>(parent, name, left, top, width, height);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
    field->setText(text);
    return field;
}

inline void SetPointSize(QWidget* control, int size) {
    QFont font = control->font();
    font.setPointSize(size);
    control->setFont(font);
}

inline void SetBold(QWidget* control) {
    QFont font = control->font();
    font.setBold(true);
    control->setFont(font);
}

inline std::string FieldText(const QLineEdit* field) { return ToUtf8(field->text()); }

}  // namespace ovalyx::viewform
