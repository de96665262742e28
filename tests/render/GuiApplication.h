// Fonts and pictures need the GUI application object; the tests make one
// (offscreen) the first time they need it.
#pragma once

#include <QGuiApplication>

namespace ovalyx::test {

inline void EnsureGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_render";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace ovalyx::test
