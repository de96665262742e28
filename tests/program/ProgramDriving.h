// How the whole-program tests drive the program: started as a user starts
// it, its windows found by their registry entry and their buttons clicked
// with the mouse.
#pragma once

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/WindowIntro.h"

namespace ovalyx::test {

// The tool window open now under that entry, or null.
inline QWidget* Tool(TestApp& t, ToolWindow id) { return t.app->registry().instance(id); }

// A mouse click on a visible button of the window; what the click posted is
// handled before the test goes on.
inline void Click(QWidget* window, const char* button) {
    ASSERT_NE(window, nullptr) << button;
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isVisible()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The program as started, its opening window answered with OK.
inline void Start(TestApp& t) {
    t.app->Event_Opening();
    ASSERT_NE(t.app->introWindow(), nullptr);
    Click(t.app->introWindow(), "PushButton1");
}

}  // namespace ovalyx::test
