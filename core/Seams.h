// The interfaces through which the core reaches the user interface.
// The core never touches a widget: the application plugs Qt adapters in,
// tests plug recording fakes in, and a model without any gets silent ones.
#pragma once

#include <cstddef>
#include <string>

namespace ovalyx {

// A one-column list of text rows: the main window's report list, or a
// window's own list (the bond-instruction list). Rows are UTF-8.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void clear() = 0;
    virtual void addRow(const std::string& text) = 0;
    virtual std::size_t rowCount() const = 0;
    virtual std::string row(std::size_t index) const = 0;  // 0-based
};

// Modal message boxes.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A message with an optional explanation below it, and an OK button.
    virtual void showMessage(const std::string& message, const std::string& explanation = {}) = 0;
    // Three buttons: returns 1 for the action button, 2 for the alternate
    // button (shown only with a caption), 3 for the cancel button (shown only
    // with a caption), 0 when the box was dismissed otherwise.
    virtual int askThreeButtons(const std::string& message, const std::string& explanation,
                                const std::string& actionCaption, const std::string& alternateCaption,
                                const std::string& cancelCaption) = 0;
};

// Deferred repaint of the open drawings: plot, key and orientation preview,
// in that order, each only while its window-open flag is set.
class RepaintRequests {
public:
    virtual ~RepaintRequests() = default;
    virtual void repaintOpenDrawings() = 0;
};

// Silent stand-ins used when nothing is plugged in.
class NullReportSink final : public ReportSink {
public:
    void clear() override {}
    void addRow(const std::string&) override {}
    std::size_t rowCount() const override { return 0; }
    std::string row(std::size_t) const override { return {}; }
};

class NullUserMessages final : public UserMessages {
public:
    void showMessage(const std::string&, const std::string&) override {}
    int askThreeButtons(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) override {
        return 0;
    }
};

class NullRepaintRequests final : public RepaintRequests {
public:
    void repaintOpenDrawings() override {}
};

}  // namespace ovalyx
