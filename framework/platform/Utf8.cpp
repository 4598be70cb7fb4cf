#include "framework/platform/Utf8.h"

#include <cstdint>

namespace Plix {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// A wide character holds any code point here: what lies beyond 16 bits
// is one character, which the fonts and the narrowing take whole.
static_assert(sizeof(wchar_t) == 4);

// The length of the valid sequence at `at` and its code point; 0 when the
// byte there starts none (a stray byte, a sequence cut short, overlong, a
// surrogate or past U+10FFFF).
size_t Sequence(std::string_view s, size_t at, uint32_t& code) {
  const auto byte = [&](size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  const uint32_t b = byte(0);
  size_t n;
  uint32_t low = 0x80, high = 0xBF;  // the second byte's range
  if (b < 0x80) {
    code = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    code = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    code = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    code = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (size_t i = 1; i < n; ++i) {
    const uint32_t c = byte(i);
    if (i == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return 0;
    code = (code << 6) | (c & 0x3F);
  }
  return n;
}

}  // namespace

std::string Utf8(const std::wstring& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t u = static_cast<uint32_t>(s[i]);
    // Typed characters come in UTF-16 halves, as the original platform
    // sends them: a pair of halves is the one character.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.size()) {
      const uint32_t low = static_cast<uint32_t>(s[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A surrogate left alone, or past Unicode, has no UTF-8 form.
    if ((u >= 0xD800 && u < 0xE000) || u > 0x10FFFF) u = kReplacement;
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (u >> 18)));
      out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

std::wstring FromUtf8(const char* text) { return FromUtf8(std::string_view(text ? text : "")); }

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    uint32_t code = 0;
    const size_t n = Sequence(text, i, code);
    if (n == 0) {
      // A name written as Latin-1 still reads as itself; the C1 controls,
      // which show nothing, stand out as U+FFFD instead.
      const auto b = static_cast<unsigned char>(text[i]);
      out.push_back(static_cast<wchar_t>(b >= 0xA0 ? b : kReplacement));
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(code));
    i += n;
  }
  return out;
}

}  // namespace Plix
