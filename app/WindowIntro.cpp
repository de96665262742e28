#include "app/WindowIntro.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/App.h"
#include "app/Pictures.h"
#include "app/Placement.h"
#include "app/Window1.h"

namespace ovalyx {

namespace {
// Draws the whole logo scaled into the whole canvas; nothing when the
// picture cannot be loaded.
class LogoCanvas final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage& logo = LogoPicture();
        if (logo.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), logo, logo.rect());
    }
};

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}
}  // namespace

WindowIntro::WindowIntro(App& app)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
    setObjectName(QStringLiteral("WindowIntro"));
    setWindowTitle(QStringLiteral("Zelta"));
    setFixedSize(DesignWidth, DesignHeight);
    setModal(false);

    Canvas1 = new LogoCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(45, 15, 64, 64);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setAttribute(Qt::WA_TranslucentBackground);

    // Wider than the designed 199 so that the bold title fits in any system font.
    Label1 = makeLabel(this, "Label1", QRect(125, 18, 300, 61), Qt::AlignCenter);
    Label1->setText(QStringLiteral("Ovalyx\nA Crystallographic Plotting Program"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    Label2 = makeLabel(this, "Label2", QRect(20, 91, 410, 175), Qt::AlignLeft | Qt::AlignTop);
    Label2->setWordWrap(true);  // long lines wrap rather than being cut

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(299, 267, 70, 20);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &WindowIntro::PushButton1_Pressed);

    PushButton2 = new QPushButton(QStringLiteral("Quit"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(383, 267, 50, 20);
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, &WindowIntro::PushButton2_Pressed);
    setTabOrder(PushButton1, PushButton2);

    Label7 = makeLabel(this, "Label7", QRect(263, 288, 140, 17), Qt::AlignCenter);
    Label7->setText(QStringLiteral("(keyboard = enter)"));
    QFont small = Label7->font();
    small.setPointSize(10);
    Label7->setFont(small);
    Label7->setVisible(false);

    Label3 = makeLabel(this, "Label3", QRect(0, 309, 450, 38), Qt::AlignHCenter | Qt::AlignTop);
    QFont versionFont = Label3->font();
    versionFont.setPointSize(12);
    Label3->setFont(versionFont);

    // Centred on the screen to begin with; the opening moves the left edge.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - DesignWidth) / 2, area.y() + (area.height() - DesignHeight) / 2);
    }
}

WindowIntro::~WindowIntro() {
    // A closed intro was forgotten at its close; its deferred deletion may
    // come after the application object is gone.
    if (!closed_) app_.introClosed(this);
}

void WindowIntro::Event_Opening() {
    const Window1& main = app_.mainWindow();
    move(IntroLeft(main.Left(), main.Width(), DesignWidth), y());
}

void WindowIntro::PushButton1_Pressed() {
    Window1& main = app_.mainWindow();
    main.show();
    main.raise();
    main.activateWindow();
    close();
}

void WindowIntro::PushButton2_Pressed() { app_.quit(); }

void WindowIntro::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) Label7->setVisible(isActiveWindow());
    QDialog::changeEvent(event);
}

void WindowIntro::done(int result) {
    setResult(result);
    close();
}

void WindowIntro::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_) return;
    closed_ = true;
    app_.introClosed(this);  // a fresh window next time, even before deletion
    deleteLater();
    // Closed at start-up before the main window ever showed: nothing would
    // be left on screen, so the program ends.
    if (!app_.mainWindowShown()) app_.quit();
}

}  // namespace ovalyx
