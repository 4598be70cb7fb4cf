#pragma once
// Wide text (one character a code point; a pair of UTF-16 halves narrows
// as its code point too) to and from UTF-8, the system's narrow text
// (SDL's, file names, the command line, the reasons the C library gives).
// A byte outside a valid sequence reads as its Latin-1 character, or
// U+FFFD where that is a control, and the rest reads on; a character with
// no UTF-8 form narrows as U+FFFD.
#include <string>
#include <string_view>

namespace Plix {

std::string Utf8(const std::wstring& s);
std::wstring FromUtf8(const char* text);
std::wstring FromUtf8(std::string_view text);

}  // namespace Plix
