/*
 * Converts between UTF-8 bytes and code points. The readers all step through Next, which takes at
 * least one byte per call, so they end on malformed text and agree on how many characters it
 * holds. Both Encode forms write through Append.
 */
#include "engine/core/Utf8.h"

namespace engine::Utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// One code point from text at i; i moves past it.
char32_t Next(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    // The lead byte's high bits tell how many bytes follow; -1 marks a stray continuation byte or
    // an impossible lead.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return kReplacement;
    }
    // Keeps the payload bits of the lead byte. For "é", C3 A9, that is 3, and the loop makes it (3
    // << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + size_t(k) >= text.size() || (byte(i + size_t(k)) & 0xC0) != 0x80) {
            // Skips only the lead byte, so a broken sequence followed by "A" still yields the "A".
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + size_t(k)) & 0x3F);
    }
    // Overlong forms, surrogates and values past the range are not characters.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += size_t(extra) + 1;
    return cp;
}
}  // namespace

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    // Enough for any text, as a code point takes at least one byte.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(Next(text, i));
    return out;
}

void Append(std::string& out, char32_t cp) {
    // Surrogates and values past the range have no UTF-8 form, so U+FFFD is written instead.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string Encode(char32_t cp) {
    std::string s;
    Append(s, cp);
    return s;
}

std::string Encode(const std::vector<char32_t>& cps) {
    std::string s;
    for (char32_t cp : cps) Append(s, cp);
    return s;
}

size_t Length(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) Next(text, i);
    return n;
}

std::string Prefix(std::string_view text, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n && i < text.size(); ++k) Next(text, i);
    // The cut falls where Next stopped, so a well-formed character is never split.
    return std::string(text.substr(0, i));
}

bool Contains(std::string_view text, char32_t cp) {
    for (size_t i = 0; i < text.size();)
        if (Next(text, i) == cp) return true;
    return false;
}

}  // namespace engine::Utf8
