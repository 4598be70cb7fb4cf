// An HTTP reply as the crash report's upload reads it: whatever the bytes,
// the reader ends in one state with an error exactly when it failed, keeps
// the body within its bound and a stated length, and reads the bytes the
// same whole as cut into pieces of one byte or of a few.
#include <algorithm>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const Read whole = ReadInPieces(bytes, size, std::max<size_t>(size, 1));
  for (size_t piece : {1, 3}) {
    const Read cut = ReadInPieces(bytes, size, piece);
    if (cut.state != whole.state || cut.error != whole.error) std::abort();
    if (whole.state == HTTPReplyReader::State::Done && cut.body != whole.body) std::abort();
  }
  // A body framed by a stated length is never longer than the length.
  const std::string text(bytes, size);
  // Where the header ends: its first empty line.
  const size_t header = text.rfind("\r\n", 0) == 0 ? 0 : text.find("\r\n\r\n");
  if (whole.state == HTTPReplyReader::State::Done && header != std::string::npos &&
      text.find("Transfer-Encoding: ") > header) {
    const size_t at = text.find("\r\nContent-Length: ");
    if (at != std::string::npos && at < header) {
      const unsigned long stated = std::strtoul(text.c_str() + at + 18, nullptr, 10);
      if (whole.body.size() != stated) std::abort();
    }
  }
  return 0;
}
