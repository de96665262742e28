// Saving a file whole: it is written to a temporary file beside the target,
// flushed to the disk, and only then put in the target's place in one step,
// so that neither a failed save, a killed program nor a power cut leaves a
// partial file or damages the file it replaces.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ovalyx {

// Writes `bytes` to `target` through a temporary file in the target's
// folder, flushes it, renames it over the target and flushes the folder. A
// replaced file keeps its permissions; a symbolic link stays a link and the
// file it leads to is replaced. A temporary file an interrupted save left is
// removed. A read-only target is refused. Returns an empty text on success;
// otherwise the reason, one sentence ending in the system's own words where
// the system gave the error, with the temporary file removed and any
// existing target unchanged.
std::string ReplaceFileWhole(const std::filesystem::path& target, std::string_view bytes);

// The explanation of a save that failed: the reason, the file's path and
// that any file of that name is unchanged, on lines joined by `lineEnd`.
std::string NotSavedExplanation(std::string_view reason, const std::filesystem::path& target,
                                std::string_view lineEnd);

}  // namespace ovalyx
