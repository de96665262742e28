// The arithmetic of the update check, free of any window: the text order
// of version texts, the outcome of a version reply, the messages of the
// update window and the progress bar's range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ovalyx {

// Name of the version file under the update address.
inline constexpr char VersionFileName[] = "Ovalyx_version.txt";

// Seconds the version query may hold the program, and the download's
// allowed silence before it is given up.
inline constexpr int VersionQueryTimeoutSeconds = 30;
inline constexpr int DownloadTimeoutSeconds = 60;

// The version file holds one short line; a longer reply is not read.
inline constexpr std::int64_t MaxVersionReplyBytes = 64 * 1024;

// The archive of a program: ProgramName + ".zip".
std::string ArchiveFileName(const std::string& programName);

// Orders two texts (UTF-8) as plain text with letter case ignored: the first
// character that differs decides by its code, a text that begins a longer
// one orders before it. Negative, 0 or positive, like strcmp.
int CompareVersionTexts(const std::string& a, const std::string& b);

enum class UpdateOutcome {
    NoNetwork,      // no connection, or the query got no answer
    BadLink,        // the reply is not a version text
    NewerOnServer,  // the server offers a newer version: the download is offered
    RunningNewer,   // the running version orders after the server's
    UpToDate,
};

// The outcome of a version reply: "<" anywhere makes it a bad link; else
// the text order of the reply and the running version decides.
UpdateOutcome VersionOutcome(const std::string& reply, const std::string& versionText);

// What the version query brought back: the HTTP status and the body as
// received; truncated when the body was longer than MaxVersionReplyBytes.
struct VersionAnswer {
    int status = 0;
    std::string body;
    bool truncated = false;
};

// The outcome of the version query. No answer at all (refused, host
// unknown, time-out) counts as an unsuccessful connection; an answer whose
// status is not a success (2xx), or an overlong one, is not the version
// file and counts as a bad link; otherwise the body decides.
UpdateOutcome QueryOutcome(const std::optional<VersionAnswer>& answer, const std::string& versionText);

// The message of the update window for an outcome; its lines are joined by
// lineTerminator. The reply enters as received. The dark-mode note is added
// only to the up-to-date message.
std::string OutcomeMessage(UpdateOutcome outcome, const std::string& reply, const std::string& versionText,
                           const std::string& lineTerminator, bool darkMode);

// The download's status text once a transfer has failed.
std::string DownloadFailedMessage(const std::string& lineTerminator);

// Value and maximum of a progress bar with int range for a transfer of
// `received` of `total` bytes. An unknown total (0 or less) gives 0 of 0,
// the bar's busy look; totals beyond the int range are scaled down in
// proportion; received is kept within 0 .. maximum.
struct ProgressRange {
    int value = 0;
    int maximum = 0;
    friend bool operator==(const ProgressRange&, const ProgressRange&) = default;
};
ProgressRange ProgressBarRange(std::int64_t received, std::int64_t total);

}  // namespace ovalyx
