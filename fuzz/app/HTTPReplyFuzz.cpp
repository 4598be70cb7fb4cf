// An HTTP reply as the crash report's upload reads it: whatever the bytes,
// the reader ends in one state with an error exactly when it failed, keeps
// the body within its bound and a stated length, finishes chunks only at
// their last, and reads the bytes the same whole as cut into pieces of one
// byte or of a few.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/app/HTTPReply.h"

namespace {

using Plix::HTTPReplyReader;

struct Read {
  HTTPReplyReader::State state;
  std::string body;
  std::string error;
};

Read ReadInPieces(const char* bytes, size_t size, size_t piece) {
  HTTPReplyReader reader;
  Read read{HTTPReplyReader::State::Reading, {}, {}};
  for (size_t at = 0; at < size && reader.GetState() == HTTPReplyReader::State::Reading; at += piece) {
    reader.Add(bytes + at, std::min(piece, size - at));
    read.body += reader.TakeBody();
    if (read.body.size() > HTTPReplyReader::kMaxBodyBytes) std::abort();
  }
  read.state = reader.End();
  read.body += reader.TakeBody();
  read.error = reader.GetError();
  if (read.state == HTTPReplyReader::State::Reading) std::abort();
  if ((read.state == HTTPReplyReader::State::Done) != read.error.empty()) std::abort();
  return read;
}

bool SameLetters(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return i == a.size() && b[i] == 0;
}

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The framing the header states, read apart from the reader: names in any
// case, blanks around values, the last coding of the last
// Transfer-Encoding, the first Content-Length.
struct HeaderFields {
  bool chunked = false;
  bool hasLength = false;
  unsigned long length = 0;
};

HeaderFields ReadHeaderFields(const std::string& header) {
  HeaderFields fields;
  size_t at = 0;
  while (at <= header.size()) {
    size_t end = header.find("\r\n", at);
    if (end == std::string::npos) end = header.size();
    const std::string line = header.substr(at, end - at);
    at = end + 2;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    const std::string value = Trimmed(line.substr(colon + 1));
    if (SameLetters(name, "transfer-encoding")) {
      const size_t comma = value.rfind(',');
      fields.chunked = SameLetters(Trimmed(comma == std::string::npos ? value : value.substr(comma + 1)), "chunked");
    } else if (SameLetters(name, "content-length") && !fields.hasLength) {
      fields.hasLength = true;
      fields.length = std::strtoul(value.c_str(), nullptr, 10);
    }
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const Read whole = ReadInPieces(bytes, size, std::max<size_t>(size, 1));
  for (size_t piece : {1, 3}) {
    const Read cut = ReadInPieces(bytes, size, piece);
    if (cut.state != whole.state || cut.error != whole.error) std::abort();
    if (whole.state == HTTPReplyReader::State::Done && cut.body != whole.body) std::abort();
  }
  // Where the header ends: its first empty line.
  const std::string text(bytes, size);
  const size_t header = text.rfind("\r\n", 0) == 0 ? 0 : text.find("\r\n\r\n");
  if (whole.state != HTTPReplyReader::State::Done || header == std::string::npos) return 0;
  const HeaderFields fields = ReadHeaderFields(text.substr(0, header));
  if (fields.chunked) {
    // A chunked body ends only at its last chunk, a size line of nought.
    bool lastChunk = false;
    for (size_t at = text.find("\r\n", header); at != std::string::npos && !lastChunk; at = text.find("\r\n", at + 2)) {
      const size_t first = text.find_first_not_of(" \t", at + 2);
      lastChunk = first != std::string::npos && text[first] == '0';
    }
    if (!lastChunk) std::abort();
  } else if (fields.hasLength) {
    // A body framed by a stated length is never longer than the length.
    if (whole.body.size() != fields.length) std::abort();
  }
  return 0;
}
