// The intro window: greets the user at start and serves as the About box.
// Logo, product title, instructions and credits, the version line; "OK"
// shows the main window, "Quit" ends the program. Not one of the tool
// windows: it has no open flag. One instance at a time, discarded on close.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace ovalyx {

class App;

class WindowIntro : public QDialog {
    Q_OBJECT
public:
    explicit WindowIntro(App& app);
    ~WindowIntro() override;

    QWidget* Canvas1;  // the logo
    QLabel* Label1;    // product title
    QLabel* Label2;    // instructions and credits
    QPushButton* PushButton1;  // "OK"
    QPushButton* PushButton2;  // "Quit"
    QLabel* Label7;    // "(keyboard = enter)", shown while the window is active
    QLabel* Label3;    // credit and version line

    // Places the window: centred on the main window, never left of 0; the
    // top stays where centring on the screen put it.
    void Event_Opening();

    void PushButton1_Pressed();
    void PushButton2_Pressed();

    static constexpr int DesignWidth = 450;
    static constexpr int DesignHeight = 350;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}  // Escape does nothing
    void done(int result) override;

private:
    App& app_;
    bool closed_ = false;
};

}  // namespace ovalyx
