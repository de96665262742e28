// Saving a file whole: it is written to a temporary file beside the target,
// which replaces the target in one step only once it is complete, so a
// failed save never leaves a partial file or damages the file it replaces.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ovalyx {

// Writes `bytes` to `target` through a temporary file in the target's
// folder (under a name nothing uses yet) and renames it over the target; a
// replaced file keeps its permissions. Returns an empty text on success;
// otherwise the reason, one sentence, with the temporary file removed and
// any existing target unchanged.
std::string ReplaceFileWhole(const std::filesystem::path& target, std::string_view bytes);

// The explanation of a save that failed: the reason, the file's path and
// that any file of that name is unchanged, on lines joined by `lineEnd`.
std::string NotSavedExplanation(std::string_view reason, const std::filesystem::path& target,
                                std::string_view lineEnd);

}  // namespace ovalyx
