// Text from the system (paths, reasons, the command line) as UTF-8 into
// wide text and back: what is valid is read as written, and a byte outside
// a valid sequence stands for itself without taking the rest with it.
#include "framework/platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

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
    {"beyond 16 bits", "ice \xF0\x9F\x8D\xA6!", std::wstring(L"ice ") + wchar_t(0xD83C) + wchar_t(0xDF66) + L"!", true},
    {"a Latin-1 name", "caf\xE9.dmo", L"caf\u00E9.dmo", false},
    {"a lone continuation", "a\x80z", L"a\uFFFDz", false},
    {"cut at the end", "ab\xC3", L"ab\u00C3", false},
    {"cut before ascii", "\xE2\x82" "5", L"\u00E2\uFFFD" L"5", false},
    {"overlong", "\xC0\xAF/x", L"\u00C0\u00AF/x", false},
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
