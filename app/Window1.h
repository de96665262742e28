// The main window: fourteen command buttons in two rows along the top, the
// hint label and the report list ListBox1, into which every text report of
// the program is written. Created hidden at start-up; the intro window's OK
// shows it. Closing it ends the program.
//
// Its "Width" and "Height" are those of the content area below the menu bar;
// Left, Top and Width are the frame's, for placing tool windows beside it.
#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>

#include "app/QtSeams.h"
#include "core/Model.h"

class QLabel;
class QListView;
class QPushButton;
class QTextEdit;

namespace ovalyx {

class App;

class Window1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Window1(App& app);
    ~Window1() override;

    // Controls, named as the rest of the program refers to them.
    QPushButton* PushButtonParameters;
    QPushButton* PushButtonLoad;
    QPushButton* PushButtonInventory;
    QPushButton* PushButtonSave;
    QPushButton* PushButtonDistances;
    QPushButton* PushButtonAngles;
    QPushButton* PushButtonChoose;
    QPushButton* PushButtonKind;
    QPushButton* PushButtonBond;
    QPushButton* PushButtonOrient;
    QPushButton* PushButtonGraph;
    QPushButton* PushButtonPrint;
    QPushButton* PushButtonQuick;
    QPushButton* PushButtonKey;
    QLabel* Label1;
    QListView* ListBox1;
    QTextEdit* TextField1;  // hidden buffer for printing the report

    // The report sink over ListBox1.
    ReportSink& report() { return report_; }

    int Left() const;
    int Top() const;
    int Width() const;
    QWidget* content() const { return content_; }

    // Reveals the twelve structure buttons and hides the hint once atoms
    // exist; never hides anything again.
    void ShowStructureButtons();
    void CloseSecondaryWindows();

    // Button handlers.
    void PushButtonParameters_Pressed();
    void PushButtonLoad_Pressed();
    void PushButtonInventory_Pressed();
    void PushButtonSave_Pressed();
    void PushButtonDistances_Pressed();
    void PushButtonAngles_Pressed();
    void PushButtonChoose_Pressed();
    void PushButtonKind_Pressed();
    void PushButtonBond_Pressed();
    void PushButtonOrient_Pressed();
    void PushButtonGraph_Pressed();
    void PushButtonPrint_Pressed();
    void PushButtonQuick_Pressed();
    void PushButtonKey_Pressed();

    // Window events.
    void Event_Resized();

    // Menu bar: binds the item handlers by item name and recomputes the
    // enabled states each time the bar is used.
    void AddMenuHandlers();
    void Event_MenuBarSelected();
    void refreshMenuEnabling();

    // The eight rows the report list holds at start.
    static const char* const IntroductoryRows[8];

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* makeButton(const char* name, const char* caption, int left, int top, bool visible,
                            void (Window1::*handler)());
    void bindMenuItem(const char* name, std::function<void()> handler);
    // The first step of a command that closes the tool windows on its way:
    // false when a window keeps typed text it cannot apply (it has said why),
    // and the command does nothing.
    bool windowsMayClose(std::optional<ToolWindow> keep = std::nullopt);
    void chooseDialogDefaults(bool chooseIsDefault);

    App& app_;
    QWidget* content_;
    ReportListModel* reportRows_;
    ReportListSink report_;
};

// Quick Start's question; its "OK" is the cancel button of the box.
inline constexpr char QuickStartQuestion[] = "Reset all Choose, Orient, and Bond commands?";
inline constexpr char QuickStartExplanation[] = "Quickstart selects default settings for these commands.";

// Message of the Graph and Orient buttons when no atom is selected.
inline constexpr char NoAtomsSelectedMessage[] = " No atoms selected.  Use CHOOSE command first.";

}  // namespace ovalyx
