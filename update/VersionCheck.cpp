/*
 * Turns the result of the version query into an outcome and a text for the user, and scales
 * download sizes for the progress bar. QueryOutcome() sorts out missing and unusable answers, and
 * only then does VersionOutcome() compare the body with the running version. OutcomeMessage()
 * words the result. The functions keep no state, so each result depends on the arguments alone.
 */
#include "update/VersionCheck.h"

#include <QString>
#include <limits>

namespace ovalyx {

std::string ArchiveFileName(const std::string& programName) { return programName + ".zip"; }

int CompareVersionTexts(const std::string& a, const std::string& b) {
    // Qt folds the case of every character (not only ASCII letters) and then
    // compares code by code; a shorter text that begins the other comes first.
    const int order = QString::compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                                       QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                                       Qt::CaseInsensitive);
    // QString::compare() promises only a sign, which is reduced here to -1, 0 or 1. Digits count
    // as characters, not as numbers: "1.10" against "1.9" gives -1, because "1" comes before "9".
    return (order > 0) - (order < 0);
}

UpdateOutcome VersionOutcome(const std::string& reply, const std::string& versionText) {
    if (reply.find('<') != std::string::npos) return UpdateOutcome::BadLink;  // an HTML page, not the file
    // The reply is the first argument, so a positive order means the server is ahead: "2.1"
    // against a running "2.0" gives NewerOnServer.
    const int order = CompareVersionTexts(reply, versionText);
    if (order > 0) return UpdateOutcome::NewerOnServer;
    if (order < 0) return UpdateOutcome::RunningNewer;
    return UpdateOutcome::UpToDate;
}

UpdateOutcome QueryOutcome(const std::optional<VersionAnswer>& answer, const std::string& versionText) {
    if (!answer) return UpdateOutcome::NoNetwork;
    // An error page without any "<" ("Not Found") must not pass for a newer version.
    if (answer->status < 200 || answer->status > 299 || answer->truncated) return UpdateOutcome::BadLink;
    return VersionOutcome(answer->body, versionText);
}

std::string OutcomeMessage(UpdateOutcome outcome, const std::string& reply, const std::string& versionText,
                           const std::string& lineTerminator, bool darkMode) {
    const std::string& le = lineTerminator;
    switch (outcome) {
        case UpdateOutcome::NoNetwork:
            return "Web connection was unsuccessful." + le + "Please check network or use a browser to access link.";
        case UpdateOutcome::BadLink:
            return "There is a problem with the update link." + le + "Please use a browser to access link.";
        case UpdateOutcome::NewerOnServer:
            return "The newest version is " + reply + "." + le + "You are running version " + versionText + "." + le +
                   le + "Download latest version to desktop?";
        case UpdateOutcome::RunningNewer:
            return "You are running version " + versionText + le + "which is newer than online " + reply + ".";
        case UpdateOutcome::UpToDate: {
            std::string text = "You are running version " + versionText + "." + le + le +
                               "This 64 bit version of Ovalyx is up to date.";
            if (darkMode) text += le + "Currently running in dark mode.";
            return text;
        }
    }
    return {};
}

std::string DownloadFailedMessage(const std::string& lineTerminator) {
    return "The download was unsuccessful." + lineTerminator + "Please use a browser to access link.";
}

ProgressRange ProgressBarRange(std::int64_t received, std::int64_t total) {
    if (total <= 0) return {0, 0};
    constexpr std::int64_t intMax = std::numeric_limits<int>::max();
    // Doubling stops at the first divisor that brings the total into int range. For 5,000,000,000
    // bytes that is 4, so the maximum is 1,250,000,000, and 2,500,000,000 bytes received become
    // 625,000,000, still half.
    std::int64_t divisor = 1;
    while (total / divisor > intMax) divisor *= 2;
    const std::int64_t maximum = total / divisor;
    std::int64_t value = received / divisor;
    if (value < 0) value = 0;
    if (value > maximum) value = maximum;
    return {static_cast<int>(value), static_cast<int>(maximum)};
}

}  // namespace ovalyx
