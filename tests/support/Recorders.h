// Recording fakes of the core's seams: tests assert exact report rows,
// message texts and repaint requests through them.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/Seams.h"

namespace ovalyx::test {

class RecordingReportSink : public ReportSink {
public:
    std::vector<std::string> rows;
    // Counts calls to clear(), so a report that was emptied can be told from one that was never
    // written to.
    int clears = 0;

    void clear() override {
        // Afterwards rows holds only what was added since the latest clear.
        rows.clear();
        ++clears;
    }
    void addRow(const std::string& text) override { rows.push_back(text); }
    std::size_t rowCount() const override { return rows.size(); }
    // An index past the end gives an empty string, which looks the same as a blank row; rowCount()
    // tells the two apart.
    std::string row(std::size_t index) const override { return index < rows.size() ? rows[index] : std::string(); }
};

struct RecordedMessage {
    std::string message;
    std::string explanation;
    bool threeButtons = false;
    std::string action, alternate, cancel;
};

class RecordingMessages : public UserMessages {
public:
    std::vector<RecordedMessage> shown;
    std::deque<int> answers;  // answers for askThreeButtons, in order; 0 when none left

    void showMessage(const std::string& message, const std::string& explanation) override {
        shown.push_back({message, explanation, false, {}, {}, {}});
    }
    int askThreeButtons(const std::string& message, const std::string& explanation, const std::string& action,
                        const std::string& alternate, const std::string& cancel) override {
        // Recorded before an answer is looked up, so the question is logged even when no answer is
        // queued.
        shown.push_back({message, explanation, true, action, alternate, cancel});
        // Calling front() on an empty deque is undefined, hence the early return. With answers {2,
        // 1}, three calls return 2, 1 and 0.
        if (answers.empty()) return 0;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
};

class RecordingRepaint : public RepaintRequests {
public:
    int requests = 0;
    void repaintOpenDrawings() override { ++requests; }
};

}  // namespace ovalyx::test
