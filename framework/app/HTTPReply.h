#pragma once
// The reading of an HTTP reply, apart from the socket it comes from: the
// status line and headers, then the body framed by Content-Length, chunks
// or the end of the connection. The bytes come in pieces of any size, and
// are read the same however they are cut. A reply past the bounds below, or
// with a length that is not one, is refused with an error naming what is
// wrong.
#include <cstddef>
#include <string>

namespace Plix {

class HTTPReplyReader {
public:
  // A crash report's reply is a few lines; these leave room to spare. The
  // status line and headers together, with their line ends:
  static constexpr size_t kMaxHeaderBytes = 64 * 1024;
  // The body, however it is framed:
  static constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;
  // A chunk's size line, with its line end:
  static constexpr size_t kMaxChunkLineBytes = 1024;

  enum class State {
    Reading,   // more bytes are wanted
    Done,      // the whole body, after a status 200 or none
    NotFound,  // status 404
    Refused,   // another status, a malformed status line, or a header refused
    Broken,    // the body's framing refused, or the reply ended before it was whole
  };

  // Takes the next bytes of the reply; ignored once it is finished.
  State Add(const char* data, size_t size);
  // The peer closed the connection: only a body read to the end of the
  // connection is whole then.
  State End();
  State GetState() const { return mState; }
  // What was wrong, once the state is neither Reading nor Done.
  const std::string& GetError() const { return mError; }
  // The body bytes read since the last call.
  std::string TakeBody();

private:
  void ReadHeaderLines();
  void ReadHeaderLine(const std::string& line);
  void ReadBody();
  void ReadChunks();
  bool AddBody(const char* data, size_t size);
  void Stop(State state, const std::string& error);

  State mState = State::Reading;
  std::string mError;
  std::string mUnread;
  std::string mBody;      // read and not yet taken
  size_t mBodySize = 0;   // all the body read
  bool mInHeader = true;
  size_t mHeaderBytes = 0;
  bool mChunked = false;
  bool mHasLength = false;
  size_t mLength = 0;
  std::string mLengthText;
  bool mChunkOpen = false;
  size_t mChunkRemaining = 0;
};

}  // namespace Plix
