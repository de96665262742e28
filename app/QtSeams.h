// Qt adapters of the core's seams: the report list, message boxes and the
// three-button question, and the deferred repaint of the open drawings.
#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStyledItemDelegate>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Seams.h"

class QListView;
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

// The rows of the main window's report list. A report may run to millions
// of rows, so each row is kept once, as UTF-8 in blocks of rows that never
// move once written (a growing single buffer would copy them over and over), and the view
// asks only for the rows it shows. The rows with the most characters on one
// line and with the most lines are remembered as they arrive: every row is
// shown at their size, so no row is measured on its own.
//
// Telling the views of each row as it arrives would cost more than keeping
// it, so rows added one after another are announced together, by the event
// loop: as it starts its next pass, before it delivers anything, or by a
// posted call should a pass start without that signal. Until then the views
// and the model's own rowCount() and data() know only the rows announced, so
// the model never changes under a view that asks it something. rows() and
// rowText() always hold every row: read them (or the report sink) to see a
// report whole at once.
class ReportListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ReportListModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void clearRows();
    void appendRow(const std::string& text);
    std::size_t rows() const { return ends_.size(); }
    std::string rowText(std::size_t index) const;
    // The announced rows that set the common row size (0 while none is announced).
    int widestRow() const { return shownWidestRow_; }
    int tallestRow() const { return shownTallestRow_; }
    // Tells the views of the rows added since they were last told.
    void announceRows();

private:
    std::vector<std::string> blocks_;        // the rows one after another, none split
    std::vector<std::size_t> blockFirstRow_;  // the first row of each block
    std::vector<std::size_t> ends_;           // where each row ends in its block
    int widestRow_ = 0, tallestRow_ = 0;      // among every row
    std::size_t widestColumns_ = 0, tallestLines_ = 0;
    std::size_t announced_ = 0;                // the rows the views know of: the model's rowCount()
    int shownWidestRow_ = 0, shownTallestRow_ = 0;  // among those
    bool announcing_ = false;                  // inside beginInsertRows .. endInsertRows
    bool announcementPosted_ = false;          // a posted call to announceRows() is on its way
};

// The report sink over a ReportListModel.
class ReportListSink final : public ReportSink {
public:
    explicit ReportListSink(ReportListModel* model = nullptr) : model_(model) {}
    void attach(ReportListModel* model) { model_ = model; }
    void clear() override { model_->clearRows(); }
    void addRow(const std::string& text) override { model_->appendRow(text); }
    std::size_t rowCount() const override { return model_->rows(); }
    std::string row(std::size_t index) const override {
        return index < model_->rows() ? model_->rowText(index) : std::string();
    }

private:
    ReportListModel* model_;
};

// Shows a ReportListModel in a list view with one size for every row, that
// of the widest and of the tallest row, so that the view measures two rows
// instead of every one and its sideways scrolling still reaches the end of
// the longest row.
void ShowReportRows(QListView* view, ReportListModel* model);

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
