// Qt adapters of the core's seams: the report list, message boxes and the
// three-button question, and the deferred repaint of the open drawings.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Seams.h"

class QListWidget;

namespace ovalyx {

class WindowRegistry;

QString ToQString(const std::string& utf8);
std::string ToUtf8(const QString& text);
// A file name from a dialog as a path for the Qt-free file routines.
std::filesystem::path ToPath(const QString& file);

// A text as it is shown: CR LF (and a lone CR) become line breaks. Stored
// texts keep their line ends; only the display changes.
QString DisplayText(const std::string& utf8);

// The report sink over a one-column list widget (the main window's
// ListBox1). Rows keep every blank; row(i) gives back the text as added.
class ListBoxReportSink final : public ReportSink {
public:
    explicit ListBoxReportSink(QListWidget* list = nullptr) : list_(list) {}
    void attach(QListWidget* list) { list_ = list; }
    void clear() override;
    void addRow(const std::string& text) override;
    std::size_t rowCount() const override;
    std::string row(std::size_t index) const override;

private:
    QListWidget* list_;
};

// The three-button question: a modal message box with the message, the
// explanation, the action button (always shown, the default button), the
// alternate button (shown when its caption is not empty) and the cancel
// button (shown when its caption is not empty; Escape presses it). Returns
// 1, 2 or 3 for the button pressed, 0 when the box closed otherwise.
std::int64_t AskThreeButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                             const QString& alternateCaption, const QString& cancelCaption);

// Marks a paint handler for its duration: a message asked for meanwhile is
// shown once painting is over, never from inside the paint event.
class PaintingScope {
public:
    PaintingScope();
    ~PaintingScope();
    PaintingScope(const PaintingScope&) = delete;
    PaintingScope& operator=(const PaintingScope&) = delete;
    static bool active();
};

// Message boxes through QMessageBox.
class QtUserMessages final : public QObject, public UserMessages {
    Q_OBJECT
public:
    using QObject::QObject;
    void showMessage(const std::string& message, const std::string& explanation) override;
    // While painting no question can be asked: the answer is 0, as for a box
    // closed without a button.
    int askThreeButtons(const std::string& message, const std::string& explanation, const std::string& actionCaption,
                        const std::string& alternateCaption, const std::string& cancelCaption) override;

private:
    void showDeferred();
    struct Pending {
        std::string message, explanation;
    };
    std::vector<Pending> pending_;
    bool flushScheduled_ = false;
};

// Repaint requests: asks the open plot, key and orientation windows, in
// that order, each only while its open flag is set, to repaint their
// drawing (a deferred update, painted when the event loop next runs).
class QtRepaintRequests final : public RepaintRequests {
public:
    explicit QtRepaintRequests(WindowRegistry& registry) : registry_(registry) {}
    void repaintOpenDrawings() override;

private:
    WindowRegistry& registry_;
};

}  // namespace ovalyx
