// Saving a file whole: flushing, links, read-only files, leftovers of an
// interrupted save and the reasons a save failed.
#include "files/FileReplace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/StructureFileWriter.h"
#include "support/Recorders.h"

namespace {

// The calls a save makes to flush and rename, in their order, while
// `recording` is on; `fsyncError` makes the flush of a file fail.
bool recording = false;
int fsyncError = 0;
std::vector<std::string> calls;

bool IsFolder(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Stand-ins for the C library's calls, which they pass on; the program's
// code calls them directly, so these see every flush and rename of a save.
extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    if (recording) {
        const bool folder = IsFolder(fd);
        calls.push_back(folder ? "flush folder" : "flush file");
        if (fsyncError != 0 && !folder) {
            errno = fsyncError;
            return -1;
        }
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    using Fn = int (*)(const char*, const char*);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "rename"));
    if (recording) calls.push_back("rename");
    return real(from, to);
}

namespace ovalyx {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The names in a folder, sorted, to show what a save left behind.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("ovalyx-replace-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Recording {
    Recording() {
        calls.clear();
        fsyncError = 0;
        recording = true;
    }
    ~Recording() {
        recording = false;
        fsyncError = 0;
    }
};

// The data reaches the disk before the rename, and the folder entry after.
TEST(FileReplace, FlushesTheFileThenRenamesThenFlushesTheFolder) {
    TempDir dir;
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        const fs::path target = dir.path() / "a.zel";
        if (existing) WriteAll(target, "old");
        Recording r;
        EXPECT_EQ(ReplaceFileWhole(target, "new text"), "");
        EXPECT_EQ(calls, (std::vector<std::string>{"flush file", "rename", "flush folder"}));
        EXPECT_EQ(ReadAll(target), "new text");
    }
}

// A flush that fails is a failed save in the system's words: the old file
// stays and no temporary file is left.
TEST(FileReplace, FailedFlushKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    const fs::path target = dir.path() / "a.zel";
    WriteAll(target, "old");
    for (int error : {ENOSPC, EIO}) {
        Recording r;
        fsyncError = error;
        EXPECT_EQ(ReplaceFileWhole(target, "new text"),
                  "The file could not be written to the disk: " + std::generic_category().message(error) + ".");
        EXPECT_EQ(calls, (std::vector<std::string>{"flush file"}));
        EXPECT_EQ(ReadAll(target), "old");
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.zel"}));
    }
    EXPECT_EQ(std::generic_category().message(ENOSPC), "No space left on device");
}

// Each failure names its reason in the system's words.
TEST(FileReplace, FailuresSayWhyInTheSystemsWords) {
    TempDir dir;
    WriteAll(dir.path() / "plain", "a file, not a folder");
    fs::create_directories(dir.path() / "taken.zel" / "inside");
    const struct {
        fs::path target;
        std::string reason;
    } cases[] = {
        {dir.path() / "missing" / "a.zel", "The file could not be created: No such file or directory."},
        {dir.path() / "plain" / "a.zel", "The file could not be created: Not a directory."},
        {dir.path() / "taken.zel", "The file could not be replaced: Is a directory."},
    };
    const std::vector<std::string> before = Entries(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        EXPECT_EQ(ReplaceFileWhole(c.target, "text"), c.reason);
        EXPECT_EQ(Entries(dir.path()), before);
    }
    EXPECT_EQ(NotSavedExplanation(cases[0].reason, cases[0].target, "\n"),
              cases[0].reason + "\n" + cases[0].target.string() + "\nAny file of that name is unchanged.");
}

// A read-only file in a writable folder is refused, as editors do, even for
// a user the system would let replace it; a writable one is replaced.
TEST(FileReplace, ReadOnlyFileIsRefused) {
    TempDir dir;
    const fs::path target = dir.path() / "kept.zel";
    for (fs::perms perms : {fs::perms::owner_read, fs::perms::owner_read | fs::perms::group_read |
                                                       fs::perms::others_read | fs::perms::group_write}) {
        WriteAll(target, "old");
        fs::permissions(target, perms);
        EXPECT_EQ(ReplaceFileWhole(target, "new"), "The file is read-only.");
        EXPECT_EQ(ReadAll(target), "old");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, perms);
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"kept.zel"}));
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        fs::remove(target);
    }

    // Through Save: the message, and the name of the file stays as it was.
    WriteAll(target, "old");
    fs::permissions(target, fs::perms::owner_read);
    Model m;
    m.resetToStartup();
    test::RecordingMessages messages;
    m.Messages = &messages;
    m.CurrentFileName = "before.zel";
    EXPECT_FALSE(SaveStructureFile(m, target));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message, "The structure was not saved.");
    EXPECT_EQ(messages.shown[0].explanation.substr(0, 23), "The file is read-only.\r");
    EXPECT_EQ(m.CurrentFileName, "before.zel");
    EXPECT_EQ(ReadAll(target), "old");
}

// A killed save leaves its temporary file; the next save to the same name
// removes it. Files of other names, and a folder of that name, stay.
TEST(FileReplace, NextSaveRemovesTheTemporaryFileOfAnInterruptedOne) {
    TempDir dir;
    const fs::path target = dir.path() / "quartz.zel";
    WriteAll(target, "old");
    WriteAll(dir.path() / "quartz.zel.saving", "half a file");
    WriteAll(dir.path() / "quartz.zel.bak", "backup");
    EXPECT_EQ(ReplaceFileWhole(target, "new"), "");
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"quartz.zel", "quartz.zel.bak"}));

    // A link left under the temporary name is removed, not written through.
    WriteAll(dir.path() / "elsewhere", "not to be touched");
    fs::create_symlink("elsewhere", dir.path() / "quartz.zel.saving");
    EXPECT_EQ(ReplaceFileWhole(target, "newer"), "");
    EXPECT_EQ(ReadAll(target), "newer");
    EXPECT_EQ(ReadAll(dir.path() / "elsewhere"), "not to be touched");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "quartz.zel.saving")));

    fs::create_directories(dir.path() / "quartz.zel.saving" / "inside");
    EXPECT_EQ(ReplaceFileWhole(target, "newest"), "");
    EXPECT_EQ(ReadAll(target), "newest");
    EXPECT_TRUE(fs::is_directory(dir.path() / "quartz.zel.saving" / "inside"));
    EXPECT_FALSE(fs::exists(dir.path() / "quartz.zel.saving1"));
}

// Saving onto a symbolic link writes the file it leads to, through a
// temporary file beside that file, and leaves the link a link.
TEST(FileReplace, SymbolicLinkStaysALinkAndItsFileIsReplaced) {
    TempDir dir;
    fs::create_directories(dir.path() / "real");
    const fs::path file = dir.path() / "real" / "structure.zel";
    WriteAll(file, "old");
    const fs::path link = dir.path() / "link.zel";
    const fs::path chain = dir.path() / "chain.zel";
    fs::create_symlink(fs::path("real") / "structure.zel", link);
    fs::create_symlink("link.zel", chain);
    const fs::path dangling = dir.path() / "new.zel";
    fs::create_symlink(fs::path("real") / "created.zel", dangling);

    const struct {
        fs::path target, written;
    } cases[] = {{link, file}, {chain, file}, {dangling, dir.path() / "real" / "created.zel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        Recording r;
        EXPECT_EQ(ReplaceFileWhole(c.target, "through " + c.target.filename().string()), "");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.target)));
        EXPECT_EQ(ReadAll(c.written), "through " + c.target.filename().string());
        EXPECT_EQ(calls, (std::vector<std::string>{"flush file", "rename", "flush folder"}));
    }
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"chain.zel", "link.zel", "new.zel", "real"}));
    EXPECT_EQ(Entries(dir.path() / "real"), (std::vector<std::string>{"created.zel", "structure.zel"}));

    // A link to a read-only file refuses like the file; a loop of links fails.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(ReplaceFileWhole(link, "x"), "The file is read-only.");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    fs::create_symlink("loop-b", dir.path() / "loop-a");
    fs::create_symlink("loop-a", dir.path() / "loop-b");
    EXPECT_EQ(ReplaceFileWhole(dir.path() / "loop-a", "x"),
              "The link could not be followed: " + std::generic_category().message(ELOOP) + ".");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "loop-a")));
}

}  // namespace
}  // namespace ovalyx
