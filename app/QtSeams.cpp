#include "app/QtSeams.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "app/ToolWindowBase.h"
#include "app/WindowRegistry.h"
#include "core/Model.h"

namespace ovalyx {

QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

std::filesystem::path ToPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString DisplayText(const std::string& utf8) {
    QString text = ToQString(utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// ---- Report list -----------------------------------------------------------

namespace {
constexpr int RawTextRole = Qt::UserRole + 1;
}

void ListBoxReportSink::clear() { list_->clear(); }

void ListBoxReportSink::addRow(const std::string& text) {
    auto* item = new QListWidgetItem(DisplayText(text));
    item->setData(RawTextRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    list_->addItem(item);
}

std::size_t ListBoxReportSink::rowCount() const { return static_cast<std::size_t>(list_->count()); }

std::string ListBoxReportSink::row(std::size_t index) const {
    if (index >= rowCount()) return {};
    const QListWidgetItem* item = list_->item(static_cast<int>(index));
    const QVariant raw = item->data(RawTextRole);
    if (raw.isValid()) return raw.toByteArray().toStdString();
    return ToUtf8(item->text());
}

// ---- The main window's report list ---------------------------------------------

namespace {
// Columns and lines of a row as it is shown (CR LF, a lone CR and LF each
// break the line). The list's font is fixed-pitch: a character takes one
// column, one from the scripts of three- and four-byte UTF-8 (CJK among
// them) is counted as two, as such a character is drawn wide.
struct RowExtent {
    std::size_t columns = 0, lines = 1;
};

RowExtent MeasureRow(const std::string& text) {
    RowExtent extent;
    std::size_t line = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            extent.columns = std::max(extent.columns, line);
            line = 0;
            ++extent.lines;
        } else if (byte >= 0xE0) {
            line += 2;
        } else if ((byte & 0xC0) != 0x80) {
            ++line;
        }
    }
    extent.columns = std::max(extent.columns, line);
    return extent;
}

class UniformRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = qobject_cast<const ReportListModel*>(index.model());
        if (!model || model->rowCount() == 0) return QStyledItemDelegate::sizeHint(option, index);
        const QSize wide = QStyledItemDelegate::sizeHint(option, model->index(model->widestRow()));
        return wide.expandedTo(QStyledItemDelegate::sizeHint(option, model->index(model->tallestRow())));
    }
};
}  // namespace

ReportListModel::ReportListModel(QObject* parent) : QAbstractListModel(parent) {
    // The event loop announces the rows as it starts each pass, before it
    // delivers anything, so that the views lay them out in that same pass.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
        connect(loop, &QAbstractEventDispatcher::awake, this, &ReportListModel::announceRows);
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &ReportListModel::announceRows);
    }
}

int ReportListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(announced_);
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || index.row() < 0 || static_cast<std::size_t>(index.row()) >= announced_) return {};
    return DisplayText(rowText(static_cast<std::size_t>(index.row())));
}

namespace {
constexpr std::size_t ReportBlockBytes = std::size_t{1} << 20;
}

std::string ReportListModel::rowText(std::size_t index) const {
    const auto after = std::upper_bound(blockFirstRow_.begin(), blockFirstRow_.end(), index);
    const auto block = static_cast<std::size_t>(after - blockFirstRow_.begin()) - 1;
    const std::size_t start = index == blockFirstRow_[block] ? 0 : ends_[index - 1];
    return blocks_[block].substr(start, ends_[index] - start);
}

void ReportListModel::clearRows() {
    // Rows not yet announced go with the rest: the views never hear of them.
    beginResetModel();
    // Swapped out, not cleared: a report of millions of rows gives its memory back.
    std::vector<std::string>().swap(blocks_);
    std::vector<std::size_t>().swap(blockFirstRow_);
    std::vector<std::size_t>().swap(ends_);
    announced_ = 0;
    widestRow_ = tallestRow_ = shownWidestRow_ = shownTallestRow_ = 0;
    widestColumns_ = tallestLines_ = 0;
    endResetModel();
}

void ReportListModel::appendRow(const std::string& text) {
    // A QListView's row numbers are ints: rows past that are not kept.
    if (ends_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
    const int row = static_cast<int>(ends_.size());
    const RowExtent extent = MeasureRow(text);
    if (blocks_.empty() || blocks_.back().size() + text.size() > blocks_.back().capacity()) {
        blocks_.emplace_back().reserve(std::max(ReportBlockBytes, text.size()));
        blockFirstRow_.push_back(ends_.size());
    }
    blocks_.back() += text;
    ends_.push_back(blocks_.back().size());
    if (row == 0 || extent.columns > widestColumns_) {
        widestRow_ = row;
        widestColumns_ = extent.columns;
    }
    if (row == 0 || extent.lines > tallestLines_) {
        tallestRow_ = row;
        tallestLines_ = extent.lines;
    }
    if (!announcementPosted_) {
        // Should the event loop start a pass without telling, this call still
        // reaches it; otherwise it finds the rows announced and does nothing.
        announcementPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                announcementPosted_ = false;
                announceRows();
            },
            Qt::QueuedConnection);
    }
}

void ReportListModel::announceRows() {
    if (announcing_ || announced_ == ends_.size()) return;
    announcing_ = true;
    beginInsertRows(QModelIndex(), static_cast<int>(announced_), static_cast<int>(ends_.size() - 1));
    announced_ = ends_.size();
    shownWidestRow_ = widestRow_;
    shownTallestRow_ = tallestRow_;
    endInsertRows();
    announcing_ = false;
}

void ShowReportRows(QListView* view, ReportListModel* model) {
    view->setUniformItemSizes(true);
    view->setItemDelegate(new UniformRowDelegate(view));
    view->setModel(model);
}

// ---- Three-button question ---------------------------------------------------

namespace {
// QMessageBox counts a close by the window's close box as a press of its
// escape button (here the cancel button, which accepts Quick Start's reset),
// and lets Escape press a lone action button. A question closed without one
// of its buttons must answer 0, and Escape stands only for the cancel button.
class QuestionBox final : public QMessageBox {
public:
    bool closedWithoutButton = false;
    bool escapeWithoutCancel = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        const bool answered = clickedButton() != nullptr;
        QMessageBox::closeEvent(event);
        if (event->isAccepted() && !answered) closedWithoutButton = true;
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (escapeWithoutCancel && event->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(event);
    }
};
}  // namespace

std::int64_t AskThreeButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                             const QString& alternateCaption, const QString& cancelCaption) {
    QuestionBox box;  // no parent: modal for the whole application
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* action = box.addButton(actionCaption, QMessageBox::AcceptRole);
    QPushButton* alternate = nullptr;
    QPushButton* cancel = nullptr;
    if (!alternateCaption.isEmpty()) alternate = box.addButton(alternateCaption, QMessageBox::ActionRole);
    if (!cancelCaption.isEmpty()) {
        cancel = box.addButton(cancelCaption, QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    }
    box.escapeWithoutCancel = cancel == nullptr;
    box.setDefaultButton(action);
    box.exec();
    const QAbstractButton* pressed = box.clickedButton();
    if (pressed == nullptr || box.closedWithoutButton) return 0;
    if (pressed == action) return 1;
    if (alternate && pressed == alternate) return 2;
    if (cancel && pressed == cancel) return 3;
    return 0;
}

// ---- Messages ----------------------------------------------------------------

namespace {
int paintingDepth = 0;

void showBox(const std::string& message, const std::string& explanation) {
    QMessageBox box;
    box.setText(DisplayText(message));
    if (!explanation.empty()) box.setInformativeText(DisplayText(explanation));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
}  // namespace

PaintingScope::PaintingScope() { ++paintingDepth; }
PaintingScope::~PaintingScope() { --paintingDepth; }
bool PaintingScope::active() { return paintingDepth > 0; }

void QtUserMessages::showMessage(const std::string& message, const std::string& explanation) {
    if (!PaintingScope::active() && pending_.empty()) {
        showBox(message, explanation);
        return;
    }
    // Inside a paint handler, or behind messages still waiting: keep the order.
    pending_.push_back({message, explanation});
    if (!flushScheduled_) {
        flushScheduled_ = true;
        QMetaObject::invokeMethod(this, &QtUserMessages::showDeferred, Qt::QueuedConnection);
    }
}

void QtUserMessages::showDeferred() {
    if (PaintingScope::active()) {  // still painting: try again after this event
        QMetaObject::invokeMethod(this, &QtUserMessages::showDeferred, Qt::QueuedConnection);
        return;
    }
    // flushScheduled_ stays set meanwhile, so messages arriving while a box is
    // open queue up behind it instead of scheduling a second flush.
    while (!pending_.empty()) {
        Pending next = pending_.front();
        pending_.erase(pending_.begin());
        showBox(next.message, next.explanation);
    }
    flushScheduled_ = false;
}

int QtUserMessages::askThreeButtons(const std::string& message, const std::string& explanation,
                                    const std::string& actionCaption, const std::string& alternateCaption,
                                    const std::string& cancelCaption) {
    if (PaintingScope::active()) return 0;
    return static_cast<int>(AskThreeButtons(DisplayText(message), DisplayText(explanation), ToQString(actionCaption),
                                            ToQString(alternateCaption), ToQString(cancelCaption)));
}

// ---- Repaints ----------------------------------------------------------------

void QtRepaintRequests::repaintOpenDrawings() {
    for (ToolWindow w : {ToolWindow::Graph, ToolWindow::Key, ToolWindow::Orient}) {
        if (!registry_.model().windowOpen(w)) continue;
        if (ToolWindowBase* window = registry_.instance(w)) window->repaintDrawing();
    }
}

}  // namespace ovalyx
