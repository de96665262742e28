// Text helpers on UTF-8 strings.
//
// Every position, length and width here counts characters, not bytes: "Å"
// and "°" are one character each. Positions are 0-based and -1 means "not
// found". Comparisons ignore letter case for ASCII and Latin-1 letters
// ("x" matches "X", "å" matches "Å"); every other character must match
// exactly. Text that is not valid UTF-8 is taken one byte per character for
// the invalid bytes, so nothing here ever reads past the end of its input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovalyx {

// The position of the first occurrence, at or after `start`, of the first
// character of `set` that occurs there at all: the order of `set`, not the
// order of `text`, decides. -1 when none occurs, when `set` or `text` is
// empty, or when `start` lies past the last character (a negative start is
// taken as 0).
std::int64_t FindCharFromSet(std::string_view text, std::string_view set, std::int64_t start);

// `text` trimmed of leading and trailing blanks, tabs, CR and LF, with every
// run of blanks inside reduced to one blank. Tabs inside stay as they are.
std::string CollapseSpaces(std::string_view text);

// The last n characters of six blanks followed by `text`, n being `width`
// truncated toward zero (the whole of it when shorter than n; empty for
// n <= 0). So a short text gets at most six blanks of padding.
std::string RightJustify(std::string_view text, float width);

// An atom name in `width` columns: RightJustify where the name fits, the
// whole name where it is longer. A report never cuts the start off a name:
// "Fe10_10" shown as "e10_10" reads as another atom, without its element.
std::string NameColumns(std::string_view name, float width);

// ---- Small platform text operations (all counting characters) -----------

// The number of characters.
std::int64_t CharLength(std::string_view text);

// Up to `count` characters from 0-based position `start0` (all the rest when
// count < 0). Clamped to the text: a start past the end gives "", a negative
// start is taken as 0.
std::string Mid(std::string_view text, std::int64_t start0, std::int64_t count = -1);

// The first / last `count` characters (the whole text when shorter; "" for
// count <= 0).
std::string Left(std::string_view text, std::int64_t count);
std::string Right(std::string_view text, std::int64_t count);

// `text` without leading and trailing blanks, tabs, CR and LF.
std::string Trim(std::string_view text);

// Equality ignoring letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The text with the letters EqualsNoCase folds in lower case: two texts are
// equal ignoring letter case exactly when these are equal, so they can key
// a map.
std::string CaseFolded(std::string_view text);

// The character position of the first occurrence of `needle` in `text` at or
// after character position `start`, ignoring letter case; -1 when absent.
// An empty needle is found at `start` when start lies within the text or at
// its end.
std::int64_t FindNoCase(std::string_view text, std::string_view needle, std::int64_t start = 0);

// Every occurrence of `from` replaced by `to`, left to right without
// overlaps, matching `from` regardless of letter case. An empty `from`
// changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The lines of `text`, split at CR LF, LF or CR. A final line terminator does
// not start an extra empty line; an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines as views into `text`, which must outlive them.
std::vector<std::string_view> SplitLineViews(std::string_view text);

// ---- Encodings --------------------------------------------------------------

// True when `text` is valid UTF-8: no stray continuation byte, no sequence
// cut short, no overlong form, no surrogate, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);

// `text` in UTF-8: its valid UTF-8 characters as they stand, and every
// other byte taken as one Latin-1 character (two bytes in UTF-8). Text in
// Latin-1 throughout, which holds no valid sequence of more than one byte,
// comes out with every byte one Latin-1 character.
std::string Latin1WhereNotUtf8(std::string_view text);

// The byte offset of the first byte of `text` that is no part of a valid
// UTF-8 character; npos when the text is valid UTF-8.
std::size_t FirstNonUtf8Byte(std::string_view text);

// Whether `text` holds a valid UTF-8 character of more than one byte.
bool HoldsMultiByteUtf8(std::string_view text);

// The items as a message names them: "a", "a and c", "a, b and c".
std::string JoinAsList(const std::vector<std::string>& items);

// The text with each control character but the tab shown as a backslash,
// "x" and two hex digits: a NUL byte as \x00, a carriage return as \x0D,
// DEL as \x7F. A message box would drop such characters, break its line at
// them or end the text there; written out, the user can find them.
std::string ControlCharactersShown(std::string_view text);

// A value read from a file as a message shows it: trimmed, cut after
// `longest` characters with "...", and its control characters shown
// (ControlCharactersShown).
std::string FileValueForMessage(std::string_view text, std::int64_t longest = 24);

}  // namespace ovalyx
