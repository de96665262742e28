#include <gtest/gtest.h>

#include <climits>

#include "update/VersionCheck.h"

using namespace ovalyx;

namespace {
const std::string Running = "3.42 August 9, 2022";
const std::string CRLF = "\r\n";
}  // namespace

TEST(VersionCheck, RepliesOrderAsPlainTextWithoutRegardToCase) {
    struct Case {
        const char* what;
        std::string reply;
        UpdateOutcome expected;
    };
    const Case cases[] = {
        {"same text", Running, UpdateOutcome::UpToDate},
        {"same apart from case", "3.42 AUGUST 9, 2022", UpdateOutcome::UpToDate},
        {"line end after the same text", Running + "\r\n", UpdateOutcome::NewerOnServer},
        {"empty reply", "", UpdateOutcome::RunningNewer},
        {"beginning of the running text", "3.42", UpdateOutcome::RunningNewer},
        {"3.5 after 3.42 as text", "3.5 January 1, 2023", UpdateOutcome::NewerOnServer},
        {"10 before 3 as text", "10.0 May 5, 2030", UpdateOutcome::RunningNewer},
        {"later date, same number", "3.42 September 1, 2022", UpdateOutcome::NewerOnServer},
        {"\"<\" first", "<html>", UpdateOutcome::BadLink},
        {"\"<\" further on", "3.50 <b>new</b>", UpdateOutcome::BadLink},
        {"\"<\" last", "9.99<", UpdateOutcome::BadLink},
    };
    for (const Case& c : cases) EXPECT_EQ(VersionOutcome(c.reply, Running), c.expected) << c.what;
}

TEST(VersionCheck, CaseFoldingCoversLettersBeyondAscii) {
    EXPECT_EQ(CompareVersionTexts("3.42 ÉTÉ", "3.42 été"), 0);
    EXPECT_LT(CompareVersionTexts("abc", "ABCD"), 0);
    EXPECT_GT(CompareVersionTexts("b", "A"), 0);
}

TEST(VersionCheck, QueryAnswersDecideTheOutcome) {
    struct Case {
        const char* what;
        std::optional<VersionAnswer> answer;
        UpdateOutcome expected;
    };
    const Case cases[] = {
        {"no answer at all", std::nullopt, UpdateOutcome::NoNetwork},
        {"version file", VersionAnswer{200, "3.50 May 1, 2024", false}, UpdateOutcome::NewerOnServer},
        {"error status without markup", VersionAnswer{404, "Not Found", false}, UpdateOutcome::BadLink},
        {"server error", VersionAnswer{500, "3.50", false}, UpdateOutcome::BadLink},
        {"unfollowed redirect", VersionAnswer{301, "", false}, UpdateOutcome::BadLink},
        {"overlong reply", VersionAnswer{200, std::string(100, '9'), true}, UpdateOutcome::BadLink},
        {"other success status", VersionAnswer{203, Running, false}, UpdateOutcome::UpToDate},
    };
    for (const Case& c : cases) EXPECT_EQ(QueryOutcome(c.answer, Running), c.expected) << c.what;
}

TEST(VersionCheck, MessagesOfEveryOutcome) {
    struct Case {
        UpdateOutcome outcome;
        std::string reply;
        bool dark;
        std::string expected;
    };
    const Case cases[] = {
        {UpdateOutcome::NoNetwork, "", false,
         "Web connection was unsuccessful.\r\nPlease check network or use a browser to access link."},
        {UpdateOutcome::NoNetwork, "", true,
         "Web connection was unsuccessful.\r\nPlease check network or use a browser to access link."},
        {UpdateOutcome::BadLink, "<html>", true,
         "There is a problem with the update link.\r\nPlease use a browser to access link."},
        {UpdateOutcome::NewerOnServer, "3.50 May 1, 2024", true,
         "The newest version is 3.50 May 1, 2024.\r\nYou are running version 3.42 August 9, 2022.\r\n\r\n"
         "Download latest version to desktop?"},
        {UpdateOutcome::NewerOnServer, Running + "\r\n", false,
         "The newest version is 3.42 August 9, 2022\r\n.\r\nYou are running version 3.42 August 9, 2022.\r\n\r\n"
         "Download latest version to desktop?"},
        {UpdateOutcome::RunningNewer, "", true,
         "You are running version 3.42 August 9, 2022\r\nwhich is newer than online ."},
        {UpdateOutcome::RunningNewer, "3.1", false,
         "You are running version 3.42 August 9, 2022\r\nwhich is newer than online 3.1."},
        {UpdateOutcome::UpToDate, Running, false,
         "You are running version 3.42 August 9, 2022.\r\n\r\nThis 64 bit version of Ovalyx is up to date."},
        {UpdateOutcome::UpToDate, Running, true,
         "You are running version 3.42 August 9, 2022.\r\n\r\nThis 64 bit version of Ovalyx is up to date.\r\n"
         "Currently running in dark mode."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutcomeMessage(c.outcome, c.reply, Running, CRLF, c.dark), c.expected)
            << static_cast<int>(c.outcome) << " dark " << c.dark;
}

TEST(VersionCheck, ArchiveIsNamedAfterTheProgram) {
    EXPECT_EQ(ArchiveFileName("Ovalyx"), "Ovalyx.zip");
    EXPECT_EQ(ArchiveFileName("Other"), "Other.zip");
}

TEST(VersionCheck, ProgressBarRangeFollowsTheTransfer) {
    struct Case {
        const char* what;
        std::int64_t received, total;
        ProgressRange expected;
    };
    const std::int64_t big = 6LL * 1024 * 1024 * 1024;  // 6 GiB, beyond an int
    const Case cases[] = {
        {"start", 0, 1000, {0, 1000}},
        {"part", 250, 1000, {250, 1000}},
        {"whole", 1000, 1000, {1000, 1000}},
        {"no length announced", 500, -1, {0, 0}},
        {"zero length announced", 0, 0, {0, 0}},
        {"more than announced", 1200, 1000, {1000, 1000}},
        {"largest int total", INT_MAX, INT_MAX, {INT_MAX, INT_MAX}},
        {"total beyond int, half", big / 2, big, {static_cast<int>(big / 4 / 2), static_cast<int>(big / 4)}},
        {"total beyond int, whole", big, big, {static_cast<int>(big / 4), static_cast<int>(big / 4)}},
    };
    for (const Case& c : cases) {
        const ProgressRange r = ProgressBarRange(c.received, c.total);
        EXPECT_EQ(r, c.expected) << c.what << ": " << r.value << " of " << r.maximum;
        EXPECT_LE(r.value, r.maximum) << c.what;
    }
}
