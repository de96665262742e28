// What Load and the CIF import say about a file whose text is not UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace ovalyx {

// "The file a.zel is not UTF-8 text: it was read as Latin-1."
inline std::string ReadAsLatin1Message(std::string_view fileName) {
    return "The file " + std::string(fileName) + " is not UTF-8 text: it was read as Latin-1.";
}

inline constexpr const char* ReadAsLatin1Explanation =
    "Each byte beyond ASCII was taken as one Latin-1 character, as older programs wrote text; a file in "
    "another 8-bit encoding may show other letters than it meant. Save writes the text as UTF-8.";

}  // namespace ovalyx
