#pragma once
// UTF-8 text as code points: a character of the app's texts is a code point, never a byte, so a
// typewriter types "é" in one step and a text never holds half a character.
#include <string>
#include <string_view>
#include <vector>

namespace engine::Utf8 {

// The code points of a UTF-8 text; a malformed byte reads as U+FFFD and counts as one.
std::vector<char32_t> Decode(std::string_view text);
// Appends one code point, encoded.
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);
std::string Encode(const std::vector<char32_t>& cps);
// How many code points.
size_t Length(std::string_view text);
// The first n code points (all of them when there are fewer).
std::string Prefix(std::string_view text, size_t n);
// Whether the code point occurs in the text.
bool Contains(std::string_view text, char32_t cp);

}  // namespace engine::Utf8
