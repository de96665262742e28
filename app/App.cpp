#include "app/App.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "app/FileTypes.h"
#include "app/Menu.h"
#include "app/QtSeams.h"
#include "app/Window1.h"
#include "app/WindowIntro.h"
#include "files/StructureFileReader.h"
#include "files/StructureFileWriter.h"

namespace ovalyx {

namespace {
App* theApp = nullptr;

// The reader's closing calls, answered by the main window.
class MainWindowHost final : public StructureFileHost {
public:
    explicit MainWindowHost(Window1& window) : window_(window) {}
    void showStructureButtons() override { window_.ShowStructureButtons(); }
    void pressInventory() override { window_.PushButtonInventory->click(); }

private:
    Window1& window_;
};
}  // namespace

App::App() : model_(std::make_unique<Model>()), registry_(*this) {
    theApp = this;
    messages_ = std::make_unique<QtUserMessages>();
    repaint_ = std::make_unique<QtRepaintRequests>(registry_);
    menu_ = std::make_unique<Menu>();
    window1_ = std::make_unique<Window1>(*this);  // hidden until the intro's OK
    model_->Report = &window1_->report();
    model_->Messages = messages_.get();
    model_->Repaint = repaint_.get();

    chooseOpenFile = [this] {
        return QFileDialog::getOpenFileName(window1_.get(), QString(), QString(), FileTypeFilter(QStringLiteral("text")));
    };
    chooseSaveFile = [this](const QString& proposedName) {
        QFileDialog dialog(window1_.get(), QString(), proposedName, FileTypeFilter(QStringLiteral("text")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("zel"));  // "MyZelta" is saved as "MyZelta.zel"
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
    quitHandler = [] { QCoreApplication::quit(); };

    // Documents handed over by the system while the program runs.
    if (qApp) qApp->installEventFilter(this);
}

App::~App() {
    if (qApp) qApp->removeEventFilter(this);
    delete intro_;
    model_->Report = nullptr;
    model_->Messages = nullptr;
    model_->Repaint = nullptr;
    window1_.reset();  // takes the tool windows with it
    if (theApp == this) theApp = nullptr;
}

App* App::instance() { return theApp; }

bool App::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FileOpen) {
        Event_DocumentOpened(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void App::Event_Opening() {
    model_->resetToStartup();
    // The tenth palette entry, white, is part of the start-up palette; no
    // colour code reaches it, so the model's reset leaves it out.
    model_->Palette(10) = {255, 255, 255};
    ShowAboutText();
}

void App::start(const QStringList& files) {
    // Queued, so that both run on the event loop: the opening first, then
    // every file, whose structure the opening's resets must not clear.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            Event_Opening();
            for (const QString& file : files) Event_DocumentOpened(file);
        },
        Qt::QueuedConnection);
}

void App::Event_DocumentOpened(const QString& file) { LoadStructureFile(file); }

bool App::LoadStructureFile(const QString& file) {
    MainWindowHost host(*window1_);
    std::optional<std::filesystem::path> path;
    if (!file.isEmpty()) path = ToPath(file);
    if (!::ovalyx::LoadStructureFile(*model_, path, &host)) return false;
    // The text of the Parameters, Thermal and Adjust windows was typed for
    // the structure that is gone: closed, they would put it into the file's.
    // It is set aside rather than applied to that structure before the file
    // is read, since a file that is refused must leave it as it was, and
    // since applied it would only change (or say something about) a
    // structure that is about to go.
    registry_.SetTypedTextAside();
    return true;
}

void App::SaveStructureFile() {
    Model& m = *model_;
    m.CurrentFileName = ProposedStructureFileName(m.CurrentFileName);
    const QString chosen = chooseSaveFile ? chooseSaveFile(ToQString(m.CurrentFileName)) : QString();
    if (chosen.isEmpty()) return;
    ::ovalyx::SaveStructureFile(m, ToPath(chosen));
}

void App::ShowStructureButtons() { window1_->ShowStructureButtons(); }

std::string App::AboutDescription() const {
    static const char* const lines[] = {
        "To plot a crystal structure, enter values for",
        "\xE2\x80\x93 the unit cell dimensions (axes in \xC3\x85ngstroms, angles in degrees),",
        "\xE2\x80\x93 the space group symmetry (equivalent positions and centering),",
        "\xE2\x80\x93 a unique name, fractional coordinates, and thermal parameters for each atom.",
        "",
        // Credit to earlier work, in general terms: it names no one.
        "The drawings follow the thermal-ellipsoid plots long used in",
        "crystallography, and build on the published methods behind",
        "them; thanks go to all who developed them.",
    };
    std::string text;
    for (const char* line : lines) text += std::string(line) + model_->LineTerminator;
    return text;
}

std::string App::VersionBlock() const {
    std::string block = "Ovalyx, written by the Ovalyx developers" + model_->LineTerminator;
    block += "Version " + model_->VersionText + " (64 bit) HiDPI";
    if (darkMode()) block += " dark mode";
    block += ".";
    return block;
}

void App::ShowAboutText() {
    model_->VersionText = VersionTextDefault;
    model_->UpdateBaseURL = UpdateBaseURLDefault;
    WindowIntro& intro = reachIntro();
    intro.Label2->setText(DisplayText(AboutDescription()));
    intro.Label3->setText(DisplayText(VersionBlock()));
    intro.show();
    intro.raise();
    intro.activateWindow();
}

WindowIntro& App::reachIntro() {
    if (!intro_) {
        intro_ = new WindowIntro(*this);
        intro_->Event_Opening();
        intro_->show();
    }
    return *intro_;
}

void App::introClosed(WindowIntro* intro) {
    if (intro_ == intro) intro_ = nullptr;
}

void App::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    if (quitHandler) quitHandler();
}

bool App::darkMode() {
    const QPalette palette = QApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

}  // namespace ovalyx
