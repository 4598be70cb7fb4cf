/*
 * Turns a file of XML text into a stream of tokens, one per call. Opening the file picks a decoder
 * from the byte-order mark; bytes then pass through a buffer and that decoder to become
 * characters, and the tokenizer takes these one at a time, after any characters it has pushed
 * back. The path of open elements lives on between calls, so that end tags can be matched with
 * their starts. A failure sticks until another file is opened, while a plain end of input returns
 * false without setting an error.
 */
#include "framework/resources/XMLParser.h"

#include "framework/resources/PakInterface.h"
#include "framework/util/Utilities.h"

namespace Plix {

namespace {

bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length test comes first because s.size() - n would wrap round for a string shorter than the
// tail.
bool EndsWith(const std::wstring& s, const wchar_t* tail) {
  size_t n = std::char_traits<wchar_t>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// What a character beyond 16 bits becomes.
constexpr wchar_t kReplacement = 0xFFFD;

}  // namespace

// A repeated name keeps its last value and returns false. The lone "/" of a self-closing tag is
// stored, but stays out of the order list.
bool XMLToken::AddAttribute(const std::wstring& name, const std::wstring& value) {
  bool isNew = mAttributes.insert_or_assign(name, value).second;
  if (name != L"/") mAttributeOrder.push_back(name);
  return isNew;
}

XMLParser::~XMLParser() {
  if (mFile) PakFClose(mFile);
}

bool XMLParser::Fail(const wchar_t* text) {
  mHasFailed = true;
  mErrorText = text;
  return false;
}

bool XMLParser::OpenFile(const std::string& fileName) {
  // Buffered bytes and pushed-back characters belong to the previous file, so they go with it.
  if (mFile) PakFClose(mFile);
  mBufferPos = mBufferSize = 0;
  mPushBack.clear();
  mFile = PakFOpen(fileName, "r");
  if (!mFile) {
    mLineNum = 0;
    mHasFailed = true;
    mErrorText = L"Unable to open file " + Utf8ToWString(fileName);
    return false;
  }
  // The byte-order mark chooses the decoder; it is read again, and dropped,
  // as the first character.
  PakFSeek(mFile, 0, SEEK_END);
  long size = PakFTell(mFile);
  PakFSeek(mFile, 0, SEEK_SET);
  mDecoder = Decoder::SingleByte;
  uint8_t mark[3] = {};
  // A file of two bytes can still hold a UTF-16 mark; a shorter one is read as single bytes.
  size_t got = PakFRead(mark, 1, size >= 3 ? 3 : size >= 2 ? 2 : 0, mFile);
  if (got >= 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF)))
    mDecoder = Decoder::Utf16;
  else if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
    mDecoder = Decoder::Utf8;
  PakFSeek(mFile, 0, SEEK_SET);

  mFileName = fileName;
  mLineNum = 1;
  mHasFailed = false;
  mErrorText.clear();
  mSection.clear();
  mFirstChar = true;
  mByteSwap = false;
  return true;
}

// Whole reads only: the character reader of the pak layer drops byte 13,
// which would corrupt UTF-16 text and make archived files read unlike
// loose ones.
int XMLParser::ReadByte() {
  if (mBufferPos == mBufferSize) {
    mBufferSize = mFile ? PakFRead(mBuffer, 1, sizeof mBuffer, mFile) : 0;
    mBufferPos = 0;
    if (mBufferSize == 0) return kEnd;
  }
  return mBuffer[mBufferPos++];
}

int XMLParser::DecodeUtf8() {
  for (;;) {
    int lead = ReadByte();
    // kEnd is negative, so this test lets it through together with ASCII.
    if (lead < 0x80) return lead;  // a character, or the end
    int len, value;
    if ((lead & 0xE0) == 0xC0) {
      len = 2;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      len = 3;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      len = 4;
      value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
      len = 5;
      value = lead & 0x03;
    } else {
      return kIllegal;
    }
    int second = 0;
    for (int i = 1; i < len; ++i) {
      int c = ReadByte();
      // Input that stops inside a sequence also lands here, and counts as an illegal character
      // rather than as the end.
      if (c < 0 || (c & 0xC0) != 0x80) return kIllegal;
      if (i == 1) second = c;
      // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
      value = value << 6 | (c & 0x3F);
    }
    // An overlong form spends more bytes than its value needs: C1 81 would decode to 0x41, which
    // is the single byte 'A'. Surrogates, 0xFFFE and 0xFFFF are refused as well.
    bool overlong = (len == 2 && (lead & 0x3E) == 0) || (len == 3 && (lead & 0x1F) == 0 && (second & 0x20) == 0) ||
                    (len == 4 && (lead & 0x0F) == 0 && (second & 0x30) == 0) ||
                    (len == 5 && (lead & 0x07) == 0 && (second & 0x38) == 0);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) return kIllegal;
    if (value == 0xFEFF && mFirstChar) {
      mFirstChar = false;
      continue;
    }
    return value > 0xFFFF ? kReplacement : value;
  }
}

int XMLParser::DecodeUtf16() {
  auto unit = [this]() -> int {
    int lo = ReadByte();
    int hi = lo < 0 ? kEnd : ReadByte();
    if (hi < 0) return kEnd;
    // Low byte first until the mark says otherwise. The bytes FE FF read that way give 0xFFFE,
    // which turns swapping on for the rest of the file.
    return mByteSwap ? lo << 8 | hi : hi << 8 | lo;
  };
  for (;;) {
    int u = unit();
    if (u < 0) return kEnd;
    if (mFirstChar) {
      mFirstChar = false;
      if (u == 0xFEFF) continue;
      if (u == 0xFFFE) {
        mByteSwap = true;
        continue;
      }
    }
    // A surrogate pair: beyond 16 bits. A high half without its low half
    // ends the text.
    if ((u & 0xFC00) == 0xD800) {
      int low = unit();
      if (low < 0 || (low & 0xFC00) != 0xDC00) return kEnd;
      return kReplacement;
    }
    return u;
  }
}

int XMLParser::GetChar() {
  // Pushed-back characters are already decoded and come out last in, first out, so a string has to
  // be pushed in reverse.
  if (!mPushBack.empty()) {
    wchar_t c = mPushBack.back();
    mPushBack.pop_back();
    return c;
  }
  switch (mDecoder) {
    case Decoder::SingleByte:
      return ReadByte();
    case Decoder::Utf8:
      return DecodeUtf8();
    case Decoder::Utf16:
      return DecodeUtf16();
  }
  return kEnd;
}

bool XMLParser::NextToken(XMLToken& token) {
  if (mHasFailed) return false;
  for (;;) {
    token = XMLToken();
    // Copied before this token changes the path: a start tag carries its parent's path, an end tag
    // a path that still includes its own element.
    token.mSection = mSection;
    std::wstring attrName, attrValue, lastName;
    bool quoted = false, pendingSpace = false, inAttributes = false, afterEquals = false, valueWasQuoted = false;
    auto completeAttribute = [&]() {
      token.AddAttribute(XMLDecodeEntities(attrName), XMLDecodeEntities(attrValue));
      lastName = attrName;
      attrName.clear();
      attrValue.clear();
      afterEquals = false;
    };

    bool complete = false;
    while (!complete) {
      int c = GetChar();
      if (c < 0) {
        if (c == kIllegal) return Fail(L"Illegal Character");
        if (token.mKind != XMLTokenKind::None) return Fail(L"Unexpected End of File");
        return false;
      }
      wchar_t ch = static_cast<wchar_t>(c);
      if (ch == L'\n') ++mLineNum;

      // Comments and instructions are taken raw up to their closing mark, so quotes and angle
      // brackets inside them have no effect.
      if (token.mKind == XMLTokenKind::Comment) {
        token.mText += ch;
        if (ch == L'>' && EndsWith(token.mText, L"-->")) {
          token.mText.resize(token.mText.size() - 3);
          complete = true;
        }
        continue;
      }
      if (token.mKind == XMLTokenKind::Instruction) {
        // The first whitespace switches from mValue to mText for good: <?xml version="1.0"?> gives
        // the value xml and the text version="1.0" with its leading space.
        std::wstring& into = token.mText.empty() && !IsSpace(c) ? token.mValue : token.mText;
        into += ch;
        if (ch == L'>' && EndsWith(into, L"?>")) {
          into.resize(into.size() - 2);
          complete = true;
        }
        continue;
      }

      // Within quotes, angle brackets, '=' and spaces are plain data. The quote marks themselves
      // are dropped in tags but kept in text.
      bool ordinary = quoted;
      if (ch == L'"') {
        quoted = !quoted;
        if (!quoted) valueWasQuoted = true;
        if (token.mKind != XMLTokenKind::None && token.mKind != XMLTokenKind::Text) continue;
        ordinary = true;
      }
      if (!ordinary) {
        if (ch == L'<') {
          if (token.mKind == XMLTokenKind::Text) {
            // This '<' ends the text but belongs to the next tag, so the next call has to read it
            // again.
            mPushBack.push_back(ch);
            complete = true;
          } else if (token.mKind == XMLTokenKind::None) {
            token.mKind = XMLTokenKind::Start;
          } else {
            return Fail(L"Unexpected '<'");
          }
          continue;
        }
        if (ch == L'>') {
          if (token.mKind == XMLTokenKind::Start) {
            valueWasQuoted = false;
            bool selfClosing = false;
            // The closing slash can arrive in three ways: as a name of its own in <a />, at the
            // end of the last value in <a b=1/>, or at the end of the element name in <a/>.
            if (attrName == L"/") {
              selfClosing = true;
            } else {
              if (!attrName.empty()) completeAttribute();
              if (!lastName.empty()) {
                std::wstring& value = token.mAttributes[XMLDecodeEntities(lastName)];
                if (!value.empty() && value.back() == L'/') {
                  value = XMLDecodeEntities(value.substr(0, value.size() - 1));
                  selfClosing = true;
                }
              } else if (!token.mValue.empty() && token.mValue.back() == L'/') {
                token.mValue.pop_back();
                selfClosing = true;
              }
            }
            if (selfClosing) {
              // The next token is the matching end tag.
              std::wstring end = L"</" + token.mValue + L">";
              // Reversed because GetChar takes from the back: <a/> leaves ">a/<" here, which is
              // read as "</a>". The end tag then takes the normal path and removes the element
              // from mSection.
              mPushBack.insert(mPushBack.end(), end.rbegin(), end.rend());
            }
            if (!mSection.empty()) mSection += L'/';
            mSection += token.mValue;
            complete = true;
          } else if (token.mKind == XMLTokenKind::End) {
            size_t slash = mSection.rfind(L'/');
            std::wstring last = slash == std::wstring::npos ? mSection : mSection.substr(slash + 1);
            // Needed before the comparison: with nothing open, the name in "</>" would equal the
            // empty last part and pass.
            if (mSection.empty()) return Fail(L"Unexpected End");
            if (last != token.mValue) {
              mHasFailed = true;
              mErrorText = L"End '" + token.mValue + L"' Doesn't Match Start '" + last + L"'";
              return false;
            }
            // Cuts off the last part along with its slash: "a/b" becomes "a", and "a" becomes
            // empty.
            mSection.resize(slash == std::wstring::npos ? 0 : slash);
            complete = true;
          } else {
            return Fail(L"Unexpected '>'");
          }
          continue;
        }
        if (token.mKind == XMLTokenKind::Start && token.mValue.empty() && (ch == L'/' || ch == L'?')) {
          token.mKind = ch == L'/' ? XMLTokenKind::End : XMLTokenKind::Instruction;
          continue;
        }
        if (IsSpace(c)) {
          // Whitespace is only noted here and acted on at the next ordinary character. Runs in
          // text therefore shrink to one space, and leading or trailing ones vanish.
          if (!token.mValue.empty()) pendingSpace = true;
          if (token.mKind == XMLTokenKind::Start && token.mValue == L"!--") token.mKind = XMLTokenKind::Comment;
          continue;
        }
        // Whitespace has been handled above, so this catches the other control characters outside
        // quotes.
        if (c < 0x21) return Fail(L"Illegal Character");
      }

      // An ordinary character.
      if (token.mKind == XMLTokenKind::None) token.mKind = XMLTokenKind::Text;
      if (token.mKind == XMLTokenKind::Text || token.mKind == XMLTokenKind::End) {
        if (pendingSpace) token.mValue += L' ';
        pendingSpace = false;
        token.mValue += ch;
      } else if (token.mKind == XMLTokenKind::Start) {
        // After a space, a character may begin a new attribute or continue the current one. In a =
        // 1 the '=' and the 1 still belong to a. In a="" b=1 the value is empty, and
        // valueWasQuoted is what shows that a is finished before b starts.
        if (pendingSpace) {
          if (!inAttributes)
            inAttributes = true;
          else if (!afterEquals && ch != L'=')
            completeAttribute();  // a name without a value
          else if (afterEquals && (!attrValue.empty() || valueWasQuoted))
            completeAttribute();
          pendingSpace = false;
        }
        if (!inAttributes) {
          token.mValue += ch;
        } else if (ch == L'=' && !quoted) {
          afterEquals = true;
          valueWasQuoted = false;
        } else {
          (afterEquals ? attrValue : attrName) += ch;
        }
      }
    }

    // What can remain here is the lone "/" of a tag like <a />, since '>' has already completed
    // any other name.
    if (!attrName.empty()) completeAttribute();
    // Decoded last, so an escaped '<' never opens a tag; mSection and the end-tag match use the
    // undecoded names.
    token.mValue = XMLDecodeEntities(token.mValue);
    // A finished comment is discarded and the loop starts over with a fresh token, so callers
    // never receive one.
    if (token.mKind != XMLTokenKind::Comment) return true;
  }
}

}  // namespace Plix
