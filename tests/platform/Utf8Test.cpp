// Text from the system (paths, reasons, the command line) as UTF-8 into
// wide text and back: what is valid is read as written, and a byte outside
// a valid sequence stands for itself without taking the rest with it.
#include "framework/platform/Utf8.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/FontEngine.h"
#include "framework/platform/SdlEvents.h"

namespace Plix::utf8_test {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::wstring wide;
  bool valid;  // else the bytes do not come back from the wide text
};

const Case kCases[] = {
    {"ascii", "/home/jo/profdatavx.bin", L"/home/jo/profdatavx.bin", true},
    {"latin", "/home/Jos\xC3\xA9/profdatavx.bin", L"/home/Jos\u00E9/profdatavx.bin", true},
    {"cyrillic", "/home/\xD0\x94\xD0\xB8\xD0\xBC\xD0\xB0", L"/home/\u0414\u0438\u043C\u0430", true},
    {"cjk", "/home/\xE7\x8E\x8B\xE8\x8A\xB3/a", L"/home/\u738B\u82B3/a", true},
    {"beyond 16 bits", "ice \xF0\x9F\x8D\xA6!", std::wstring(L"ice ") + wchar_t(0x1F366) + L"!", true},
    {"a Latin-1 name", "caf\xE9.dmo", L"caf\u00E9.dmo", false},
    {"a lone continuation", "a\x80z", L"a\uFFFDz", false},
    {"cut at the end", "ab\xC3", L"ab\u00C3", false},
    {"cut before ascii", "\xE2\x82" "5", L"\u00E2\uFFFD" L"5", false},
    {"overlong", "\xC0\xAF/x", L"\u00C0\u00AF/x", false},
    // A four-byte form of what three bytes hold (F0 then 80 to 8F), and a
    // three-byte form of what two hold: each byte for itself.
    {"overlong past 16 bits", "\xF0\x8F\xBF\xBF", L"\u00F0\uFFFD\u00BF\u00BF", false},
    {"an overlong NUL in four bytes", "\xF0\x80\x80\x80/", L"\u00F0\uFFFD\uFFFD\uFFFD/", false},
    {"overlong three bytes", "\xE0\x9F\xBF", L"\u00E0\uFFFD\u00BF", false},
    {"an encoded surrogate", "\xED\xA0\x80.", L"\u00ED\u00A0\uFFFD.", false},
    {"past the last code point", "\xF4\x90\x80\x80", L"\u00F4\uFFFD\uFFFD\uFFFD", false},
};

TEST(Utf8, SystemTextReadsAsWrittenAndABadByteStandsForItself) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf8(c.bytes.c_str()), c.wide);
    EXPECT_EQ(FromUtf8(std::string_view(c.bytes)), c.wide);
    if (c.valid) {
      EXPECT_EQ(Utf8(c.wide), c.bytes);
    }
  }
  // A NUL inside a counted text ends nothing.
  EXPECT_EQ(FromUtf8(std::string_view("a\0\xC3\xA9", 4)), std::wstring(L"a") + L'\0' + L"\u00E9");
}

// No sequence starts with F5 to FF (it would be past U+10FFFF or no UTF-8
// at all): each reads as its Latin-1 character, and what follows reads on.
TEST(Utf8, ALeadByteFromF5OnStartsNoSequence) {
  for (unsigned lead = 0xF5; lead <= 0xFF; ++lead) {
    SCOPED_TRACE(testing::Message() << std::hex << lead);
    const std::string bytes = {static_cast<char>(lead), '\x8F', '\xBF', '\xBF', '\xBF', 'x'};
    const std::wstring wide = {static_cast<wchar_t>(lead), L'\uFFFD', L'\u00BF', L'\u00BF', L'\u00BF', L'x'};
    EXPECT_EQ(FromUtf8(std::string_view(bytes)), wide);
  }
}

// On this platform a wide character holds any code point: one beyond 16
// bits is one character, not two halves, and narrows back as written.
TEST(Utf8, ACharacterBeyond16BitsIsOneWideCharacter) {
  const struct {
    const char* name;
    std::string bytes;
    size_t length;
  } cases[] = {
      {"double-struck A", "\xF0\x9D\x94\xB8", 1},
      {"in a path", "/home/\xF0\x9D\x94\xB8\xF0\x9D\x94\xB9/p.bin", 14},
      {"the first past 16 bits", "\xF0\x90\x80\x80", 1},
      {"the last code point", "\xF4\x8F\xBF\xBF", 1},
      {"beside the last of 16 bits", "\xEF\xBF\xBF\xF0\x9F\x8D\xA6", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring wide = FromUtf8(std::string_view(c.bytes));
    EXPECT_EQ(wide.size(), c.length);
    EXPECT_EQ(Utf8(wide), c.bytes);
  }
  EXPECT_EQ(FromUtf8("\xF0\x9D\x94\xB8"), std::wstring(1, wchar_t(0x1D538)));
}

// A character typed comes from SDL as UTF-8, goes to the widgets as the
// UTF-16 units the original platform sends, and is stored as one character
// again: around the 16-bit boundary none is split wrong or lost.
TEST(Utf8, ATypedCharacterReachesTheTextWhole) {
  HWND const window = reinterpret_cast<HWND>(0x1000);
  SdlEventTranslator translator({[&](uint32_t) { return window; }, [](HWND) { return POINT{}; }});
  const struct {
    const char* name;
    std::string bytes;
    std::wstring units;  // the character messages
  } cases[] = {
      {"the last of 16 bits", "\xEF\xBF\xBF", std::wstring(1, wchar_t(0xFFFF))},
      {"the first past 16 bits", "\xF0\x90\x80\x80", {wchar_t(0xD800), wchar_t(0xDC00)}},
      {"the last with the first high half", "\xF0\x90\x8F\xBF", {wchar_t(0xD800), wchar_t(0xDFFF)}},
      {"the first with the second high half", "\xF0\x90\x90\x80", {wchar_t(0xD801), wchar_t(0xDC00)}},
      {"the last code point", "\xF4\x8F\xBF\xBF", {wchar_t(0xDBFF), wchar_t(0xDFFF)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    e.text.windowID = 1;
    std::strncpy(e.text.text, c.bytes.c_str(), sizeof(e.text.text) - 1);
    std::vector<MSG> messages;
    translator.Translate(e, messages);
    std::wstring units;
    for (const MSG& m : messages)
      if (m.message == WM_CHAR) units.push_back(static_cast<wchar_t>(m.wParam));
    EXPECT_EQ(units, c.units);
    EXPECT_EQ(FromUtf8(std::string_view(c.bytes)).size(), 1u);
    EXPECT_EQ(Utf8(units), c.bytes);
  }
}

// The boxes draw such a character from a message as the font's one glyph
// for it, not as two fallback glyphs for halves.
TEST(Utf8, ACharacterBeyond16BitsDrawsAsItsGlyph) {
  PinFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");  // it has a double-struck A
  const std::unique_ptr<FontFace> face = FontFace::Create("Tahoma", 16, false, false, false);
  PinFontFile("");
  ASSERT_NE(face, nullptr);
  const auto draw = [&](const std::wstring& text) {
    const int w = 64, h = face->Height();
    std::vector<uint8_t> coverage(static_cast<size_t>(w * h), 0);
    face->Render(text, 0, face->Ascent(), coverage.data(), w, h);
    return coverage;
  };
  const std::wstring fromMessage = FromUtf8("\xF0\x9D\x94\xB8");
  const std::wstring glyph(1, wchar_t(0x1D538));
  EXPECT_EQ(face->StringWidth(fromMessage), face->StringWidth(glyph));
  EXPECT_EQ(draw(fromMessage), draw(glyph));
  EXPECT_NE(draw(glyph), draw(L""));
}

TEST(Utf8, WideTextNarrowsToValidUtf8) {
  struct Narrow {
    const char* name;
    std::wstring wide;
    std::string bytes;
  };
  const Narrow cases[] = {
      {"latin", L"Jos\u00E9", "Jos\xC3\xA9"},
      {"a whole code point in one unit", std::wstring(L"ice ") + wchar_t(0x1F366), "ice \xF0\x9F\x8D\xA6"},
      {"a lone high surrogate", std::wstring(1, wchar_t(0xD83C)) + L"x", "\xEF\xBF\xBDx"},
      {"a lone low surrogate", std::wstring(1, wchar_t(0xDF66)), "\xEF\xBF\xBD"},
      {"past the last code point", std::wstring(1, wchar_t(0x110000)), "\xEF\xBF\xBD"},
  };
  for (const Narrow& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(c.wide), c.bytes);
  }
}

}  // namespace
}  // namespace Plix::utf8_test
