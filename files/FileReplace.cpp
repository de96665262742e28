#include "files/FileReplace.h"

#include <fstream>
#include <system_error>

namespace ovalyx {

std::string ReplaceFileWhole(const std::filesystem::path& target, std::string_view bytes) {
    namespace fs = std::filesystem;

    // The temporary file lives in the target's folder so that the final
    // rename stays on one file system and replaces the target in one step.
    // Its name is one that nothing uses yet, so no file of the user's is
    // overwritten or removed on the way.
    fs::path temp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target;
        temp += attempt == 0 ? std::string(".saving") : ".saving" + std::to_string(attempt);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(temp, ec))) break;
    }

    std::string failure;
    bool created = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            failure = "The file could not be created.";
        } else {
            created = true;
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            if (out.fail()) failure = "The file could not be written completely.";
        }
    }
    if (failure.empty()) {
        // A file that is replaced keeps its permissions.
        std::error_code ec;
        const fs::file_status old = fs::status(target, ec);
        if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
        ec.clear();
        fs::rename(temp, target, ec);
        if (ec) failure = "The file could not be replaced: " + ec.message() + ".";
    }
    if (!failure.empty() && created) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return failure;
}

std::string NotSavedExplanation(std::string_view reason, const std::filesystem::path& target,
                                std::string_view lineEnd) {
    const std::u8string path = target.u8string();
    std::string text(reason);
    text += lineEnd;
    text.append(path.begin(), path.end());
    text += lineEnd;
    text += "Any file of that name is unchanged.";
    return text;
}

}  // namespace ovalyx
