// What Load and the CIF import share about a file's text: how text that is
// not UTF-8 is read and what they say about it, and the longest line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

// The longest line Load and the CIF import take, in characters. No line the
// program writes comes near it, nor does a CIF line (2048 at most); a line of
// a megabyte still reads and shows within a second, while a longer one shown
// in a window would hold it for seconds.
inline constexpr std::size_t MaxFileLineLength = std::size_t{1} << 21;

// "The file a.zel is not UTF-8 text: it was read as Latin-1."
inline std::string ReadAsLatin1Message(std::string_view fileName) {
    return "The file " + std::string(fileName) + " is not UTF-8 text: it was read as Latin-1.";
}

inline constexpr const char* ReadAsLatin1Explanation =
    "Each byte beyond ASCII was taken as one Latin-1 character, as older programs wrote text; a file in "
    "another 8-bit encoding may show other letters than it meant. Save writes the text as UTF-8.";

// The text of a file that is not valid UTF-8, as the program holds it, and
// the one message that says how it was read, shown once the file is taken.
struct EightBitText {
    std::string text;  // UTF-8
    std::string message;
    std::string explanation;
};

// Valid UTF-8 characters stay as they are and only the other bytes are taken
// as Latin-1 characters (Latin1WhereNotUtf8): one stray byte does not turn
// the names of a UTF-8 file into other letters. A file without any UTF-8
// character beyond ASCII is Latin-1 throughout and is said to be so.
inline EightBitText ReadEightBitText(std::string_view bytes, std::string_view fileName) {
    EightBitText out{Latin1WhereNotUtf8(bytes), {}, {}};
    if (!HoldsMultiByteUtf8(bytes)) {
        out.message = ReadAsLatin1Message(fileName);
        out.explanation = ReadAsLatin1Explanation;
        return out;
    }
    // The line of the first stray byte, counted as the readers split lines
    // (CR LF, LF or CR), so that the user can find it.
    const std::size_t stray = FirstNonUtf8Byte(bytes);
    std::int64_t line = 1;
    for (std::size_t i = 0; i < stray && i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
    out.message = "The file " + std::string(fileName) +
                  " is not all UTF-8 text: the bytes that are not, the first on line " + PlainIntegerText(line) +
                  ", were read as Latin-1.";
    out.explanation =
        "Its UTF-8 characters were read as they stand and each other byte beyond ASCII as one Latin-1 character, "
        "so a name or title with such a byte may show another letter than it meant. Save writes the text as UTF-8.";
    return out;
}

}  // namespace ovalyx
