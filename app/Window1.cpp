#include "app/Window1.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include "app/App.h"
#include "app/Inventory.h"
#include "app/Menu.h"
#include "app/PageSetup.h"
#include "app/Placement.h"
#include "app/TextPrinter.h"
#include "app/ToolWindowBase.h"
#include "app/UpdateWindowOpener.h"
#include "app/WindowRegistry.h"
#include "core/AtomRuns.h"
#include "core/Cell.h"
#include "core/Listings.h"
#include "views/logic/BestPlane.h"

namespace ovalyx {

const char* const Window1::IntroductoryRows[8] = {
    "To plot a crystal structure you need to enter parameter values for",
    "-the unit cell dimensions (axes in \xC3\x85ngstroms, angles in degrees),",
    "-the space group symmetry equivalent positions and centering,",
    "-a unique name and fractional coordinates for each atom,",
    "-thermal parameters for each atom.",
    "",
    "Click on Parameters to begin or import a CIF file.",
    "Click on Load to recall previous saved work.",
};

namespace {
constexpr int DesignWidth = 800;
constexpr int DesignHeight = 600;

QFont reportFont() {
    // The column layout of every report depends on a fixed-pitch font.
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(14);
    return font;
}
}  // namespace

Window1::Window1(App& app) : app_(app), content_(new QWidget(this)), reportRows_(new ReportListModel(this)) {
    setObjectName(QStringLiteral("Window1"));
    setWindowTitle(QStringLiteral("Ovalyx"));
    setCentralWidget(content_);
    content_->setObjectName(QStringLiteral("Window1Content"));

    PushButtonParameters = makeButton("PushButtonParameters", "Parameters", 6, 3, true, &Window1::PushButtonParameters_Pressed);
    PushButtonLoad = makeButton("PushButtonLoad", "Load", 6, 32, true, &Window1::PushButtonLoad_Pressed);
    PushButtonInventory = makeButton("PushButtonInventory", "Inventory", 112, 3, false, &Window1::PushButtonInventory_Pressed);
    PushButtonSave = makeButton("PushButtonSave", "Save", 112, 32, false, &Window1::PushButtonSave_Pressed);
    PushButtonDistances = makeButton("PushButtonDistances", "Distances", 218, 3, false, &Window1::PushButtonDistances_Pressed);
    PushButtonAngles = makeButton("PushButtonAngles", "Angles", 218, 32, false, &Window1::PushButtonAngles_Pressed);
    PushButtonChoose = makeButton("PushButtonChoose", "Choose", 342, 3, false, &Window1::PushButtonChoose_Pressed);
    PushButtonKind = makeButton("PushButtonKind", "Kind", 342, 32, false, &Window1::PushButtonKind_Pressed);
    PushButtonBond = makeButton("PushButtonBond", "Bond", 448, 3, false, &Window1::PushButtonBond_Pressed);
    PushButtonOrient = makeButton("PushButtonOrient", "Orient", 448, 32, false, &Window1::PushButtonOrient_Pressed);
    PushButtonGraph = makeButton("PushButtonGraph", "Graph", 554, 3, false, &Window1::PushButtonGraph_Pressed);
    PushButtonPrint = makeButton("PushButtonPrint", "Print Text", 554, 32, false, &Window1::PushButtonPrint_Pressed);
    PushButtonQuick = makeButton("PushButtonQuick", "Quick Start", 680, 3, false, &Window1::PushButtonQuick_Pressed);
    PushButtonKey = makeButton("PushButtonKey", "Key", 680, 32, false, &Window1::PushButtonKey_Pressed);

    Label1 = new QLabel(QStringLiteral("Use tab key to select buttons and spacebar to press selected button."), content_);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont hintFont = Label1->font();
    hintFont.setPointSize(10);
    Label1->setFont(hintFont);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setTextInteractionFlags(Qt::NoTextInteraction);
    // The designed 398 x 15 cuts the hint short in wider system fonts; the
    // label grows to the right and down, its top left corner stays.
    const QSize hintSize = Label1->sizeHint();
    Label1->setGeometry(123, 21, std::max(398, hintSize.width()), std::max(15, hintSize.height()));

    ListBox1 = new QListView(content_);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFont(reportFont());
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long rows scroll sideways rather than being cut or shortened: every
    // digit of a report must stay readable.
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setGeometry(20, 64, 770, 520);
    ShowReportRows(ListBox1, reportRows_);
    report_.attach(reportRows_);
    for (const char* row : IntroductoryRows) report_.addRow(row);

    TextField1 = new QTextEdit(content_);
    TextField1->setObjectName(QStringLiteral("TextField1"));
    QFont printFont(QStringLiteral("Courier"));
    printFont.setStyleHint(QFont::TypeWriter);
    printFont.setPointSize(12);
    TextField1->setFont(printFont);
    TextField1->setPlainText(QStringLiteral("Used by printer for styled text"));
    TextField1->setGeometry(692, 6, 108, 49);
    TextField1->hide();

    // Tab order: Parameters, Load, the list, then the structure buttons.
    QWidget* order[] = {PushButtonParameters, PushButtonLoad, ListBox1, PushButtonInventory, PushButtonSave,
                        PushButtonDistances, PushButtonAngles, PushButtonChoose, PushButtonKind, PushButtonBond,
                        PushButtonOrient, PushButtonGraph, PushButtonPrint, PushButtonQuick, PushButtonKey};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    setMenuBar(app_.MenuInstance().bar());
    AddMenuHandlers();
    for (QMenu* menu : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        connect(menu, &QMenu::aboutToShow, this, &Window1::refreshMenuEnabling);
    qApp->installEventFilter(this);  // shortcuts: refresh the enabling first
    refreshMenuEnabling();

    content_->installEventFilter(this);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(DesignWidth, DesignHeight + menuBar()->sizeHint().height());
    layout()->activate();  // the content area has its size before the first show
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + std::max((area.width() - width()) / 2, 0), area.y() + std::max((area.height() - height()) / 2, 0));
    }
}

Window1::~Window1() { qApp->removeEventFilter(this); }

QPushButton* Window1::makeButton(const char* name, const char* caption, int left, int top, bool visible,
                                 void (Window1::*handler)()) {
    auto* button = new QPushButton(QString::fromUtf8(caption), content_);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 100, 20);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setVisible(visible);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

int Window1::Left() const { return frameGeometry().x(); }
int Window1::Top() const { return frameGeometry().y(); }
int Window1::Width() const { return frameGeometry().width(); }

// ---- Window events --------------------------------------------------------------

void Window1::Event_Resized() {
    const PixelSize list = ReportListSize(content_->width(), content_->height());
    ListBox1->resize(list.width, list.height);
    const PixelPoint hint = HintLabelPosition(content_->width(), content_->height());
    Label1->move(hint.x, hint.y);
}

void Window1::closeEvent(QCloseEvent* event) {
    event->accept();
    app_.quit();
}

void Window1::keyPressEvent(QKeyEvent* event) {
    // Distances is the window's cancel button. Not a window shortcut: Qt
    // hands those on to the tool windows, where Escape would close them all.
    // A key event reaches this handler only from a control of this window.
    if (event->matches(QKeySequence::Cancel) && PushButtonDistances->isVisible() && PushButtonDistances->isEnabled()) {
        PushButtonDistances->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Window1::showEvent(QShowEvent* event) {
    app_.mainWindowShown_ = true;
    QMainWindow::showEvent(event);
}

bool Window1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) {
        Event_Resized();
    } else if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        // The enabling is recomputed at each use of the bar, a shortcut too.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this) refreshMenuEnabling();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Routines used by other windows -----------------------------------------------

void Window1::ShowStructureButtons() {
    if (app_.model().AtomCount < 1) return;
    for (QPushButton* b : {PushButtonInventory, PushButtonSave, PushButtonDistances, PushButtonAngles, PushButtonChoose,
                           PushButtonKind, PushButtonBond, PushButtonGraph, PushButtonOrient, PushButtonPrint,
                           PushButtonQuick, PushButtonKey})
        b->setVisible(true);
    Label1->setVisible(false);
}

void Window1::CloseSecondaryWindows() { app_.registry().CloseSecondaryWindows(); }

// ---- Button handlers ------------------------------------------------------------------

bool Window1::windowsMayClose(std::optional<ToolWindow> keep) { return app_.registry().MayCloseForCommand(keep); }

void Window1::PushButtonParameters_Pressed() {
    // An open Parameters window comes to the front as it stands, with what
    // was typed in it.
    if (!windowsMayClose(ToolWindow::Param)) return;
    app_.registry().CloseSecondaryWindows(ToolWindow::Param);
    app_.registry().show(ToolWindow::Param);
}

void Window1::PushButtonLoad_Pressed() {
    const QString file = app_.chooseOpenFile ? app_.chooseOpenFile() : QString();
    // A cancelled dialog replaces nothing, so the windows close as for any
    // command.
    if (file.isEmpty()) {
        if (windowsMayClose()) CloseSecondaryWindows();
        return;
    }
    // A file that loads replaces the structure and with it any typed text;
    // a refused one leaves the windows, and what was typed, as they were.
    if (app_.LoadStructureFile(file)) CloseSecondaryWindows();
}

void Window1::PushButtonInventory_Pressed() { ListInventory(app_.model(), report_); }

void Window1::PushButtonSave_Pressed() { app_.SaveStructureFile(); }

void Window1::PushButtonDistances_Pressed() {
    if (!windowsMayClose()) return;
    app_.model().CommandMode = "Distances";
    CloseSecondaryWindows();
    app_.registry().show(ToolWindow::ORGTAR);
}

void Window1::PushButtonAngles_Pressed() {
    if (!windowsMayClose()) return;
    app_.model().CommandMode = "Angles";
    CloseSecondaryWindows();
    app_.registry().show(ToolWindow::ORGTAR);
}

void Window1::chooseDialogDefaults(bool chooseIsDefault) {
    // Reaching the dialog creates and opens it; its opening runs first.
    ToolWindowBase* choose = app_.registry().show(ToolWindow::Choose);
    if (!choose) return;
    auto* chooseButton = choose->findChild<QPushButton*>(QStringLiteral("PushButton3"));
    auto* removeButton = choose->findChild<QPushButton*>(QStringLiteral("PushButton4"));
    if (chooseButton) chooseButton->setDefault(chooseIsDefault);
    if (removeButton) removeButton->setDefault(!chooseIsDefault);
}

void Window1::PushButtonChoose_Pressed() {
    if (!windowsMayClose()) return;
    app_.model().CommandMode = "Choose";
    CloseSecondaryWindows();
    chooseDialogDefaults(true);
}

void Window1::PushButtonKind_Pressed() {
    if (!windowsMayClose()) return;
    CloseSecondaryWindows();
    app_.registry().show(ToolWindow::Kind);
}

void Window1::PushButtonBond_Pressed() {
    if (app_.model().BondInstrCount != 0) {
        if (!windowsMayClose()) return;
        CloseSecondaryWindows();
        app_.registry().show(ToolWindow::Bond);
    } else {
        // No instruction yet: straight to a new one; the open windows stay.
        app_.registry().pressButton(ToolWindow::Bond, QStringLiteral("PushButton2"));
    }
}

void Window1::PushButtonOrient_Pressed() {
    Model& m = app_.model();
    if (m.ListCount == 0) {
        // Choose would find nothing to choose in a structure without atoms.
        m.messages().showMessage(m.AtomCount >= 1 ? NoAtomsSelectedMessage : StructureHasNoAtomsMessage);
        return;
    }
    if (!windowsMayClose()) return;
    m.CommandMode = "Orient";
    m.AutoScale = 1;
    CloseSecondaryWindows();
    app_.registry().show(ToolWindow::Orient);
}

void Window1::PushButtonGraph_Pressed() {
    Model& m = app_.model();
    if (m.ListCount == 0) {
        // Choose would find nothing to choose in a structure without atoms.
        m.messages().showMessage(m.AtomCount >= 1 ? NoAtomsSelectedMessage : StructureHasNoAtomsMessage);
        return;
    }
    if (!windowsMayClose()) return;
    m.CommandMode = "Graph";
    CloseSecondaryWindows();
    app_.registry().show(ToolWindow::Graph);
}

void Window1::PushButtonPrint_Pressed() {
    Model& m = app_.model();
    PageSetup setup;
    if (!PreparePrinter(setup, app_.printDialogs, m.PrinterSettings, false)) return;

    std::string text;
    for (std::size_t i = 0; i < report_.rowCount(); ++i) text += report_.row(i) + m.LineTerminator;
    TextField1->setPlainText(ToQString(text));

    QPrinter& printer = setup.printer();
    // The block's corner is measured from the paper's corner, whatever the
    // margins of the page set-up.
    printer.setFullPage(true);
    QPainter page(&printer);
    if (!page.isActive()) return;  // the printing facility has said why
    const QSizeF block = PrintTextBlock(printer.pageLayout().fullRect(QPageLayout::Point).size());
    StyledTextPrinter textPrinter(ToQString(text), TextField1->font(), printer, block.width());
    while (!textPrinter.eof()) {
        textPrinter.drawBlock(page, PrintTextLeft, PrintTextTop, block.height());
        if (!textPrinter.eof()) printer.newPage();
    }
}  // ending the painter completes the print job

void Window1::PushButtonQuick_Pressed() {
    Model& m = app_.model();
    WindowRegistry& windows = app_.registry();
    ReportSink& list = report_;
    if (!windowsMayClose()) return;
    CloseSecondaryWindows();  // whatever the answer
    // The best plane and the drawing need a cell; the question would be moot.
    if (!CheckCellForMeasuring(m)) return;
    if (m.messages().askThreeButtons(QuickStartQuestion, QuickStartExplanation, "Cancel", "", "OK") != 3) return;

    const std::int64_t n = m.AtomCount;
    m.SearchRange(1) = 155501;
    m.SearchRange(2) = n * 100000 + 55501;
    m.SearchRange(3) = 1;
    m.SearchRange(4) = n;
    m.SearchMaxDistance = 2.0f;
    ApplyAtomRun(m, "Choose");  // the asymmetric unit, whatever the last command was

    if (n >= 3 || m.ListCount >= 3) {
        windows.pressButton(ToolWindow::Orient, QStringLiteral("PushButton3"));  // Best Plane
        windows.close(ToolWindow::Orient);
    } else if (n >= 1) {
        // What Best Plane would say: Quick Start has chosen the atoms, and
        // only their images can give a plane now, if any can.
        m.messages().showMessage(TooFewForPlaneMessage(m));
    }  // no atom at all: the run has said so

    m.BondInstrCount = 1;
    const float bond[9] = {1.0f, static_cast<float>(n), 1.0f, static_cast<float>(n), 1.7f, 0.9f, 0.04f, 5.0f, 1.0f};
    for (int c = 1; c <= 9; ++c) m.BondInstr(1, c) = bond[c - 1];

    list.clear();
    ListSelectedAtoms(m, list);
    ListBondInstructions(m, list);
    m.CommandMode = "graph";
    windows.show(ToolWindow::Graph);
}

void Window1::PushButtonKey_Pressed() { app_.registry().show(ToolWindow::Key); }

// ---- Menu bar --------------------------------------------------------------------------

void Window1::bindMenuItem(const char* name, std::function<void()> handler) {
    QAction* item = app_.MenuInstance().item(QString::fromLatin1(name));
    if (!item) return;
    connect(item, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void Window1::AddMenuHandlers() {
    WindowRegistry& windows = app_.registry();
    Model& m = app_.model();
    bindMenuItem("FileQuit", [this] { app_.quit(); });
    bindMenuItem("FileSave", [this] { PushButtonSave->click(); });
    bindMenuItem("FileLoad", [this] { PushButtonLoad->click(); });
    // New replaces the structure, and the typed text with it, on purpose:
    // the windows close unasked.
    bindMenuItem("ParametersNew", [this, &windows] {
        CloseSecondaryWindows();
        windows.pressButton(ToolWindow::Param, QStringLiteral("PushButton6"));
    });
    bindMenuItem("ParametersModify", [this] { PushButtonParameters_Pressed(); });
    bindMenuItem("ParametersThermal", [&windows] { windows.show(ToolWindow::Thermal); });
    bindMenuItem("ParametersInventory", [this] { PushButtonInventory->click(); });
    bindMenuItem("ParametersPrint", [this] { PushButtonPrint->click(); });
    bindMenuItem("CalculateDistances", [this] { PushButtonDistances->click(); });
    bindMenuItem("CalculateAngles", [this] { PushButtonAngles->click(); });
    bindMenuItem("SelectChoose", [this] { PushButtonChoose->click(); });
    bindMenuItem("SelectRemove", [this, &m] {
        if (!windowsMayClose()) return;
        m.CommandMode = "Remove";
        CloseSecondaryWindows();
        chooseDialogDefaults(false);
    });
    bindMenuItem("SelectKind", [this] { PushButtonKind->click(); });
    bindMenuItem("SelectOrient", [this] { PushButtonOrient->click(); });
    bindMenuItem("SelectBond", [this] { PushButtonBond->click(); });
    bindMenuItem("DrawGraph", [this] { PushButtonGraph->click(); });
    bindMenuItem("FileAbout", [this] { app_.ShowAboutText(); });
    bindMenuItem("CalculateDihedral", [this, &windows] {
        if (!windowsMayClose()) return;
        CloseSecondaryWindows();
        windows.show(ToolWindow::Dihedral);
    });
    bindMenuItem("CalculatePlane", [this, &windows, &m] {
        if (!windowsMayClose()) return;
        m.CommandMode = "Plane";
        CloseSecondaryWindows();
        windows.show(ToolWindow::ORG);
    });
    bindMenuItem("FileCheck", [this] { ShowUpdateWindow(app_); });
    bindMenuItem("DrawExport", [&windows] { windows.pressButton(ToolWindow::Graph, QStringLiteral("PushButton3")); });
    bindMenuItem("DrawPrint", [&windows] { windows.pressButton(ToolWindow::Graph, QStringLiteral("PushButton4")); });
    bindMenuItem("ParametersImportCIF", [this, &windows, &m] {
        // An open Parameters window stays for the import, so that a
        // cancelled or refused file leaves its text as typed; the others are
        // asked, since the file is chosen only after they have closed.
        if (!windowsMayClose(ToolWindow::Param)) return;
        if (!m.WindowParamOpen) m.ParamFillMode = 1;  // the open window keeps its direction
        windows.CloseSecondaryWindows(ToolWindow::Param);
        windows.show(ToolWindow::Param);
        windows.pressButton(ToolWindow::Param, QStringLiteral("PushButton4"));
    });
    bindMenuItem("DrawKey", [&windows] { windows.pressButton(ToolWindow::Key, QStringLiteral("PushButton1")); });
    bindMenuItem("DrawQuickStart", [this] { PushButtonQuick->click(); });
    bindMenuItem("DrawAdjust", [&windows] { windows.show(ToolWindow::Adjust); });
}

void Window1::refreshMenuEnabling() {
    Menu& menu = app_.MenuInstance();
    for (const QString& name : menu.itemNames()) {
        QAction* item = menu.item(name);
        item->setEnabled(Menu::autoEnabled(item));
    }
    Event_MenuBarSelected();
}

void Window1::Event_MenuBarSelected() {
    Menu& menu = app_.MenuInstance();
    auto enable = [&menu](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (QAction* item = menu.item(QString::fromLatin1(name))) item->setEnabled(true);
    };
    enable({"FileLoad", "ParametersNew", "ParametersModify"});
    if (app_.model().AtomCount >= 1)
        enable({"CalculateAngles", "CalculateDihedral", "CalculateDistances", "CalculatePlane", "DrawAdjust",
                "DrawExport", "DrawGraph", "DrawKey", "DrawPrint", "DrawQuickStart", "FileSave", "ParametersInventory",
                "ParametersPrint", "ParametersThermal", "SelectBond", "SelectChoose", "SelectKind", "SelectOrient",
                "SelectRemove"});
}

}  // namespace ovalyx
