#include "framework/app/HTTPReply.h"

#include <algorithm>
#include <cstdint>

namespace Plix {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Header names and codings are told apart without case; `lower` is in
// small letters.
bool SameLetters(const std::string& s, const char* lower) {
  size_t i = 0;
  for (; i < s.size() && lower[i] != 0; ++i) {
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (c != lower[i]) return false;
  }
  return i == s.size() && lower[i] == 0;
}

// A peer's text in an error: quoted, cut short, and without the bytes a
// message box or a log cannot show.
std::string Quote(const std::string& text) {
  constexpr size_t kShown = 40;
  std::string shown = "\"";
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return shown + (text.size() > kShown ? "...\"" : "\"");
}

std::string TrimBlanks(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The digits of a number in the given radix, or -1 for anything else;
// past `limit` the value stops growing at limit + 1.
int64_t ParseCount(const std::string& text, int radix, int64_t limit) {
  if (text.empty()) return -1;
  int64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return -1;
    }
    value = std::min(value * radix + digit, limit + 1);
  }
  return value;
}

constexpr int64_t kBodyLimit = static_cast<int64_t>(HTTPReplyReader::kMaxBodyBytes);

}  // namespace

HTTPReplyReader::State HTTPReplyReader::Add(const char* data, size_t size) {
  if (mState != State::Reading) return mState;
  mUnread.append(data, size);
  if (mInHeader) ReadHeaderLines();
  if (mState == State::Reading && !mInHeader) ReadBody();
  return mState;
}

HTTPReplyReader::State HTTPReplyReader::End() {
  if (mState != State::Reading) return mState;
  if (mInHeader) {
    Stop(State::Broken, mHeaderBytes == 0 && mUnread.empty() ? "the connection closed without a reply"
                                                              : "the reply ended inside its header");
  } else if (mChunked) {
    Stop(State::Broken, "the reply ended before its last chunk");
  } else if (mHasLength) {
    Stop(State::Broken, "the reply ended after " + std::to_string(mBodySize) + " of the " + std::to_string(mLength) +
                            " bytes its Content-Length states");
  } else {
    mState = State::Done;  // read to the end of the connection
  }
  return mState;
}

std::string HTTPReplyReader::TakeBody() {
  std::string body;
  body.swap(mBody);
  return body;
}

void HTTPReplyReader::Stop(State state, const std::string& error) {
  mState = state;
  mError = error;
  mUnread.clear();
}

void HTTPReplyReader::ReadHeaderLines() {
  while (mState == State::Reading && mInHeader) {
    const size_t end = mUnread.find("\r\n");
    // Bounded before the line is whole: a peer that never ends a line is
    // not kept in memory. A pending line has at least one byte still to come.
    const size_t lineBytes = end == std::string::npos ? mUnread.size() + 1 : end + 2;
    if (mHeaderBytes + lineBytes > kMaxHeaderBytes) {
      Stop(State::Refused, "the reply's header is longer than " + std::to_string(kMaxHeaderBytes) + " bytes");
      return;
    }
    if (end == std::string::npos) return;
    const std::string line = mUnread.substr(0, end);
    mUnread.erase(0, end + 2);
    mHeaderBytes += lineBytes;
    ReadHeaderLine(line);
  }
}

void HTTPReplyReader::ReadHeaderLine(const std::string& line) {
  if (StartsWith(line, "HTTP/1.")) {
    const std::string status = line.size() >= 12 ? line.substr(9, 3) : std::string();
    if (status.empty()) {
      Stop(State::Refused, "the reply's status line " + Quote(line) + " is malformed");
    } else if (status == "404") {
      Stop(State::NotFound, "the server answered " + Quote(line));
    } else if (status != "200") {
      Stop(State::Refused, "the server answered " + Quote(line));
    }
    return;
  }
  if (line.empty()) {
    mInHeader = false;
    return;
  }
  // A field: its name up to the colon, its value with the blanks around it
  // left out.
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  const std::string name = line.substr(0, colon);
  const std::string text = TrimBlanks(line.substr(colon + 1));
  if (SameLetters(name, "transfer-encoding")) {
    // Chunks frame the body only when they are the last coding applied.
    const size_t comma = text.rfind(',');
    mChunked = SameLetters(TrimBlanks(comma == std::string::npos ? text : text.substr(comma + 1)), "chunked");
  } else if (SameLetters(name, "content-length")) {
    const int64_t length = ParseCount(text, 10, kBodyLimit);
    if (length < 0) {
      Stop(State::Refused, "the reply's Content-Length " + Quote(text) +
                               (StartsWith(text, "-") ? " is negative" : " is not a number of bytes"));
    } else if (length > kBodyLimit) {
      Stop(State::Refused, "the reply's Content-Length " + Quote(text) + " is more than the " +
                               std::to_string(kMaxBodyBytes) + " bytes a reply may have");
    } else if (mHasLength && static_cast<size_t>(length) != mLength) {
      Stop(State::Refused, "the reply states two lengths, " + Quote(mLengthText) + " and " + Quote(text));
    } else {
      mHasLength = true;
      mLength = static_cast<size_t>(length);
      mLengthText = text;
    }
  }
}

bool HTTPReplyReader::AddBody(const char* data, size_t size) {
  if (size > kMaxBodyBytes - mBodySize) {
    Stop(State::Broken, "the reply's body is longer than " + std::to_string(kMaxBodyBytes) + " bytes");
    return false;
  }
  mBody.append(data, size);
  mBodySize += size;
  return true;
}

void HTTPReplyReader::ReadBody() {
  if (mChunked) {
    ReadChunks();
    return;
  }
  if (mHasLength) {
    // Bytes past the stated length are not the body's.
    const size_t take = std::min(mUnread.size(), mLength - mBodySize);
    if (!AddBody(mUnread.data(), take)) return;
    mUnread.clear();
    if (mBodySize == mLength) mState = State::Done;
    return;
  }
  if (AddBody(mUnread.data(), mUnread.size())) mUnread.clear();
}

void HTTPReplyReader::ReadChunks() {
  while (mState == State::Reading && (!mUnread.empty() || !mChunkOpen)) {
    if (!mChunkOpen) {
      const size_t end = mUnread.find("\r\n");
      const size_t lineBytes = end == std::string::npos ? mUnread.size() + 1 : end + 2;
      if (lineBytes > kMaxChunkLineBytes) {
        Stop(State::Broken, "a chunk size line of the reply is longer than " + std::to_string(kMaxChunkLineBytes) +
                                " bytes");
        return;
      }
      if (end == std::string::npos) return;  // the size line is not whole yet
      const std::string line = TrimBlanks(mUnread.substr(0, end));
      mUnread.erase(0, end + 2);
      // Extensions after a semicolon carry nothing this reader needs.
      const int64_t size = ParseCount(TrimBlanks(line.substr(0, line.find(';'))), 16, kBodyLimit);
      if (size < 0) {
        Stop(State::Broken, "the reply's chunk size line " + Quote(line) + " is not a hexadecimal number");
        return;
      }
      if (size == 0) {
        mState = State::Done;  // the last chunk
        return;
      }
      if (size > kBodyLimit - static_cast<int64_t>(mBodySize)) {
        Stop(State::Broken, "the reply's chunk size " + Quote(line) + " takes its body past " +
                                std::to_string(kMaxBodyBytes) + " bytes");
        return;
      }
      mChunkOpen = true;
      mChunkRemaining = static_cast<size_t>(size);
    }
    if (mChunkRemaining > 0) {
      const size_t take = std::min(mUnread.size(), mChunkRemaining);
      if (!AddBody(mUnread.data(), take)) return;
      mUnread.erase(0, take);
      mChunkRemaining -= take;
    }
    if (mChunkRemaining > 0) return;
    // The chunk's closing line end.
    if (mUnread.size() < 2) return;
    if (mUnread.compare(0, 2, "\r\n") != 0) {
      Stop(State::Broken, "a chunk of the reply does not end with a line end");
      return;
    }
    mUnread.erase(0, 2);
    mChunkOpen = false;
  }
}

}  // namespace Plix
