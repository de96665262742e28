/*
 * Walks UTF-8 text one character at a time without building an array of code points. DecodeAt is
 * the common step: code that counts or compares characters gives it a byte offset and advances by
 * the bytes it reports, while ByteOffset turns a character position into such an offset for
 * slicing. Letter comparison goes through SameLetter and so through Fold. Trimming, line splitting
 * and the showing of control characters go byte by byte instead, which works because every byte of
 * a multi-byte character is 0x80 or above and cannot equal an ASCII one.
 */
#include "core/Text.h"

namespace ovalyx {

namespace {

// One decoded character: its code point (or a value above the Unicode range
// standing for a lone invalid byte, so that it only ever equals itself) and
// the number of bytes it takes.
struct Char {
    char32_t code;
    std::size_t bytes;
};

// One past the last code point, so a single comparison tells an invalid byte from a character: a
// stray 0xE9 becomes 0x1100E9, which does not equal U+00E9.
constexpr char32_t InvalidByteBase = 0x110000;

// Decodes the character at byte offset `at` (< text.size()). A malformed or
// truncated sequence counts as one character of one byte.
Char DecodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t len = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and 0xF5 upward would pass U+10FFFF.
    // They fall to the last branch together with stray continuation bytes, 0x80 to 0xBF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return {InvalidByteBase + lead, 1};
    }
    // Keeps the loop below inside the text. The subtraction cannot wrap, as at lies before the
    // end.
    if (text.size() - at < len) return {InvalidByteBase + lead, 1};
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char c = byte(at + i);
        // Only the lead byte is consumed, so decoding resumes at the byte that broke the sequence:
        // E2 41 gives one invalid byte, then "A".
        if ((c & 0xC0) != 0x80) return {InvalidByteBase + lead, 1};
        code = (code << 6) | (c & 0x3F);
    }
    // The minimum catches overlong forms: E0 80 80 has the right shape but decodes to 0, below
    // 0x800.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {InvalidByteBase + lead, 1};
    }
    return {code, len};
}

// Lower case for ASCII and Latin-1 letters; everything else unchanged.
char32_t Fold(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    // 0xD7 is the multiplication sign; adding 0x20 would make it equal to the division sign, 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;  // Y with diaeresis: its lower case is Latin-1
    return c;
}

// Invalid bytes lie above every range Fold changes, so they match only the same byte.
bool SameLetter(char32_t a, char32_t b) { return a == b || Fold(a) == Fold(b); }

// The byte offset of character position `pos` (>= 0), or text.size() when
// the text has fewer characters.
std::size_t ByteOffset(std::string_view text, std::int64_t pos) {
    std::size_t at = 0;
    for (std::int64_t k = 0; k < pos && at < text.size(); ++k) at += DecodeAt(text, at).bytes;
    return at;
}

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The number of bytes of `text` from `at` that match all of `needle`
// ignoring case, or 0 when they do not (needle must not be empty).
std::size_t MatchAt(std::string_view text, std::size_t at, std::string_view needle) {
    // Separate offsets, each moved by the size of its own character. A non-empty needle matches at
    // least one byte, so a result of 0 can only mean no match.
    std::size_t t = at;
    std::size_t n = 0;
    while (n < needle.size()) {
        if (t >= text.size()) return 0;
        const Char a = DecodeAt(text, t);
        const Char b = DecodeAt(needle, n);
        if (!SameLetter(a.code, b.code)) return 0;
        t += a.bytes;
        n += b.bytes;
    }
    return t - at;
}

}  // namespace

std::int64_t FindCharFromSet(std::string_view text, std::string_view set, std::int64_t start) {
    if (start < 0) start = 0;
    // Found once, since the scan restarts here for each character of the set. With text "P-1/2"
    // and set "/-" the result is 3: the slash is tried over the whole text before the hyphen at 1
    // is considered. A start past the end leaves nothing to scan.
    const std::size_t from = ByteOffset(text, start);
    for (std::size_t s = 0; s < set.size();) {
        const Char wanted = DecodeAt(set, s);
        std::int64_t k = start;
        for (std::size_t t = from; t < text.size(); ++k) {
            const Char c = DecodeAt(text, t);
            if (SameLetter(c.code, wanted.code)) return k;
            t += c.bytes;
        }
        s += wanted.bytes;
    }
    return -1;
}

std::string CollapseSpaces(std::string_view text) {
    const std::string trimmed = Trim(text);
    std::string out;
    out.reserve(trimmed.size());
    for (char c : trimmed) {
        // Looking at the last character written needs no separate flag. Blanks on both sides of a
        // tab survive, as they are not adjacent.
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

std::string RightJustify(std::string_view text, float width) {
    // Truncate toward zero without undefined behaviour for NaN or huge widths.
    std::int64_t n = 0;
    if (width >= 1.0f) n = width >= 1e9f ? 1000000000 : static_cast<std::int64_t>(width);
    std::string padded(6, ' ');
    padded.append(text);
    // "C1" in width 5 is cut from eight characters to three blanks and the name; width 12 returns
    // all eight.
    return Right(padded, n);
}

std::string NameColumns(std::string_view name, float width) {
    // The length is compared with the untruncated width. With 4.5, a name of four characters goes
    // on and fills its four columns, while one of five is returned whole here.
    if (width >= 1.0f && static_cast<float>(CharLength(name)) >= width) return std::string(name);
    return RightJustify(name, width);
}

std::int64_t CharLength(std::string_view text) {
    std::int64_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++n) at += DecodeAt(text, at).bytes;
    return n;
}

std::string Mid(std::string_view text, std::int64_t start0, std::int64_t count) {
    if (start0 < 0) start0 = 0;
    const std::size_t from = ByteOffset(text, start0);
    if (count < 0) return std::string(text.substr(from));
    // The second offset is counted within the remainder, so start0 and count need not be added,
    // which could overflow for a huge count.
    const std::string_view rest = text.substr(from);
    return std::string(rest.substr(0, ByteOffset(rest, count)));
}

std::string Left(std::string_view text, std::int64_t count) {
    if (count <= 0) return {};
    return std::string(text.substr(0, ByteOffset(text, count)));
}

std::string Right(std::string_view text, std::int64_t count) {
    if (count <= 0) return {};
    const std::int64_t length = CharLength(text);
    if (count >= length) return std::string(text);
    return std::string(text.substr(ByteOffset(text, length - count)));
}

std::string Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmed(text[first])) ++first;
    while (last > first && IsTrimmed(text[last - 1])) --last;
    // For a text of blanks alone, first has reached last and the result is empty.
    return std::string(text.substr(first, last - first));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const Char x = DecodeAt(a, i);
        const Char y = DecodeAt(b, j);
        if (!SameLetter(x.code, y.code)) return false;
        i += x.bytes;
        j += y.bytes;
    }
    // Both must be used up: "Fe" and "FE1" agree as far as the shorter goes but are not equal.
    return i == a.size() && j == b.size();
}

std::string CaseFolded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Char c = DecodeAt(text, at);
        // Unchanged characters are copied as their original bytes, which also carries invalid
        // bytes through. A changed one is encoded anew: U+00C5 folds to U+00E5 and is written C3
        // A5.
        const char32_t folded = Fold(c.code);
        if (folded == c.code) {
            out.append(text.substr(at, c.bytes));
        } else if (folded < 0x80) {
            out.push_back(static_cast<char>(folded));
        } else {
            // Every folded letter lies below U+0100: two bytes.
            out.push_back(static_cast<char>(0xC0 | (folded >> 6)));
            out.push_back(static_cast<char>(0x80 | (folded & 0x3F)));
        }
        at += c.bytes;
    }
    return out;
}

std::int64_t FindNoCase(std::string_view text, std::string_view needle, std::int64_t start) {
    if (start < 0) start = 0;
    std::size_t at = 0;
    std::int64_t k = 0;
    // Steps by hand rather than with ByteOffset, which cannot tell the end of the text from a
    // start beyond it. An empty needle in "abc" is found at 3, but a start of 4 gives -1.
    for (; k < start; ++k) {
        if (at >= text.size()) return -1;
        at += DecodeAt(text, at).bytes;
    }
    if (needle.empty()) return k;
    for (; at < text.size(); ++k) {
        if (MatchAt(text, at, needle) > 0) return k;
        at += DecodeAt(text, at).bytes;
    }
    return -1;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t matched = MatchAt(text, at, from); matched > 0) {
            out.append(to);
            // Jumping past the match prevents overlaps, and the replacement is not searched again:
            // "aa" replaced by "b" turns "aaa" into "ba".
            at += matched;
        } else {
            const std::size_t bytes = DecodeAt(text, at).bytes;
            out.append(text.substr(at, bytes));
            at += bytes;
        }
    }
    return out;
}

std::vector<std::string_view> SplitLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(begin, at - begin));
            // CR LF counts as one terminator; otherwise each such line end would add an empty
            // line.
            at += (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
            begin = at;
        } else {
            ++at;
        }
    }
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

std::vector<std::string> SplitLines(std::string_view text) {
    const std::vector<std::string_view> views = SplitLineViews(text);
    return std::vector<std::string>(views.begin(), views.end());
}

bool IsValidUtf8(std::string_view text) { return FirstNonUtf8Byte(text) == std::string_view::npos; }

std::size_t FirstNonUtf8Byte(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Char c = DecodeAt(text, at);
        if (c.code >= InvalidByteBase) return at;
        at += c.bytes;
    }
    return std::string_view::npos;
}

bool HoldsMultiByteUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Char c = DecodeAt(text, at);
        if (c.code < InvalidByteBase && c.bytes > 1) return true;
        at += c.bytes;
    }
    return false;
}

std::string Latin1WhereNotUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t at = 0; at < text.size();) {
        const Char c = DecodeAt(text, at);
        // A pair of Latin-1 bytes that happens to form valid UTF-8, such as C3 A9, stays one
        // character. A lone E9 becomes C3 A9.
        if (c.code < InvalidByteBase) {
            out.append(text.substr(at, c.bytes));
        } else {
            // Only a byte from 0x80 up is ever invalid.
            const auto byte = static_cast<unsigned char>(text[at]);
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
        at += c.bytes;
    }
    return out;
}

std::string JoinAsList(const std::vector<std::string>& items) {
    std::string out;
    // The first item is tested before the last, so a single item gets no " and ".
    for (std::size_t k = 0; k < items.size(); ++k)
        out += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    return out;
}

std::string ControlCharactersShown(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed; bytes from 0x80 up would then be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string FileValueForMessage(std::string_view text, std::int64_t longest) {
    // Cut before the control characters are written out, so that none is cut in half.
    const std::string value = Trim(text);
    // The limit counts characters of the value itself. The dots, and the four characters each
    // control character turns into, come on top.
    if (CharLength(value) > longest) return ControlCharactersShown(Left(value, longest)) + "...";
    return ControlCharactersShown(value);
}

}  // namespace ovalyx
