/*
 * Decides why a typed number was refused and words the message. The comma tests either parse the
 * text again with points in place of commas or count its commas, and RefusalExplanation turns such
 * a verdict into the hint. The too-large messages share one helper, which quotes the typed text
 * trimmed and shortened.
 */
#include "core/TypedRefusal.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/Text.h"

namespace ovalyx {

std::string DecimalCommasAsPoints(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out(text);
    // The loop limits guarantee a neighbour on both sides, also for an empty text.
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == ',' && digit(out[i - 1]) && digit(out[i + 1])) out[i] = '.';
    return out;
}

bool OneNumberWithDecimalComma(std::string_view text) {
    return !ParseStrictNumber(text) && ParseStrictNumber(DecimalCommasAsPoints(text)).has_value();
}

bool MoreCommasThanSeparators(std::string_view text, int count) {
    // A text with a decimal point ("0.5,0.5,0,0") was written with points.
    if (text.find('.') != std::string_view::npos) return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    int commas = 0;
    bool betweenDigits = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ',') continue;
        ++commas;
        betweenDigits = betweenDigits || (i > 0 && i + 1 < text.size() && digit(text[i - 1]) && digit(text[i + 1]));
    }
    // For three numbers "0,5,0,5,0,5" has five commas where two would do, so the result is true;
    // "1,2,3" has just two.
    return betweenDigits && commas > count - 1;
}

std::string RefusalExplanation(bool decimalComma, std::string_view rest) {
    if (!decimalComma) return std::string(rest);
    if (rest.empty()) return DecimalCommaHint;
    return std::string(DecimalCommaHint) + " " + std::string(rest);
}

std::string QuotedForMessage(std::string_view text) {
    constexpr std::int64_t Longest = 60;
    // Cut before the control characters are written out, so that none is cut in half.
    if (CharLength(text) <= Longest) return "\"" + ControlCharactersShown(text) + "\"";
    // The bytes are the UTF-8 ellipsis, placed inside the closing quote.
    return "\"" + ControlCharactersShown(Left(text, Longest)) + "\xE2\x80\xA6\"";
}

namespace {
std::string tooLarge(std::string_view field, std::string_view limit, std::string_view typed) {
    return std::string(field) + " takes " + std::string(limit) + ": " + QuotedForMessage(Trim(typed)) +
           " is too large.";
}
}  // namespace

std::string TooLargeMessage(std::string_view field, std::string_view bound, std::string_view typed) {
    return tooLarge(field, "at most " + std::string(bound), typed);
}

std::optional<std::string> TooLargeRefusal(std::string_view field, std::string_view typed,
                                           std::optional<double> value, const UpperBound& bound) {
    if (!value || std::isnan(*value)) return std::nullopt;
    const double size = bound.eitherWay ? std::fabs(*value) : *value;
    // A value equal to an included bound passes, but 180 against "less than 180" is refused. With
    // eitherWay, -200 is compared as 200; without it, a negative value stays below any positive
    // bound.
    if (bound.included ? !(size > bound.most) : !(size >= bound.most)) return std::nullopt;
    const std::string limit = (bound.included ? "at most " : "less than ") + std::string(bound.text) +
                              (bound.eitherWay ? " either way" : "");
    return tooLarge(field, limit, typed);
}

}  // namespace ovalyx
