/*
 * Checks HTTPReplyReader without a socket. ReadReply feeds a reply, held as a string, to a fresh
 * reader in pieces of a chosen size, then calls End as if the peer had closed, and returns the
 * state, body and error together. One test compares each reply read whole with the same reply cut
 * small. The other builds replies that sit exactly on a size limit or one byte past it, and checks
 * which of them are accepted.
 */
#include "framework/app/HTTPReply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/LoopbackServer.h"

namespace Plix::http_reply_test {
namespace {

using State = HTTPReplyReader::State;

struct Read {
  State state;
  std::string body;
  std::string error;
};

// The reply given in pieces of `piece` bytes (0: whole), then the close.
Read ReadReply(const std::string& reply, size_t piece) {
  HTTPReplyReader reader;
  Read read{State::Reading, "", ""};
  const size_t step = piece == 0 ? std::max<size_t>(reply.size(), 1) : piece;
  // Feeding stops as soon as the reader leaves Reading, so pieces after a finished or refused
  // reply are never added.
  for (size_t at = 0; at < reply.size() && reader.GetState() == State::Reading; at += step) {
    reader.Add(reply.data() + at, std::min(step, reply.size() - at));
    // The body is taken out after each piece and joined here, so the total must not depend on
    // where the cuts fell.
    read.body += reader.TakeBody();
  }
  // End stands for the close. It settles a body that has no stated length and fails one that
  // stopped short, such as 3 bytes of a stated 10. The TakeBody after it collects what is left.
  read.state = reader.End();
  read.body += reader.TakeBody();
  read.error = reader.GetError();
  return read;
}

using Testing::kChunked;
using Testing::kOk;

TEST(HTTPReplyReader, ReadsAReplyTheSameHoweverItsBytesAreCut) {
  const std::vector<std::string> replies = {
      std::string(kOk) + "Content-Length: 5\r\n\r\nhello, and more",
      std::string(kChunked) + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
      std::string(kChunked) + "3\r\nabc\r\n5;x=y\r\nhello\r\n",
      std::string(kChunked) + "3 ;x=y\r\nabc\r\n0;end\r\n\r\n",
      std::string(kChunked) + "3\r\nabc\r\nfive\r\n",
      std::string(kOk) + "content-length:\t5\r\n\r\nhello, and more",
      std::string(kOk) + "transfer-encoding:CHUNKED\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
      std::string(kOk) + "Server: x\r\n\r\nuntil the end",
      "HTTP/1.1 404 Not Found\r\n\r\n",
      "HTTP/1.1 20\r\n\r\n",
      std::string(kOk) + "Content-Length: -1\r\n\r\n",
      std::string(kOk) + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
      std::string(kOk) + "Content-Length: 10\r\n\r\nabc",
      std::string(kChunked) + "FFFFFFFF\r\n",
      std::string(kOk) + "X-Pad: " + std::string(HTTPReplyReader::kMaxHeaderBytes, 'a') + "\r\n\r\n",
      std::string(kChunked) + std::string(HTTPReplyReader::kMaxChunkLineBytes, '1') + "\r\n",
      "",
  };
  for (const std::string& reply : replies) {
    SCOPED_TRACE(reply.substr(0, 60));
    const Read whole = ReadReply(reply, 0);
    // Checks both directions at once: a finished reply must have no error, and any other outcome
    // must name one.
    EXPECT_EQ(whole.state == State::Done, whole.error.empty()) << whole.error;
    // Pieces of 1 split every line end between its CR and LF, while 2 and 7 put the cuts at
    // changing places in lines and chunks.
    for (size_t piece : {1, 2, 7}) {
      const Read cut = ReadReply(reply, piece);
      EXPECT_EQ(cut.state, whole.state) << "in pieces of " << piece;
      EXPECT_EQ(cut.error, whole.error) << "in pieces of " << piece;
      // A failed reply must agree in state and error only; its partial body is not compared.
      if (whole.state == State::Done) {
        EXPECT_EQ(cut.body, whole.body) << "in pieces of " << piece;
      }
    }
  }
}

// Each bound holds what reaches it exactly and refuses one byte more.
TEST(HTTPReplyReader, TakesUpToEachBoundAndRefusesOneByteMore) {
  const size_t header = HTTPReplyReader::kMaxHeaderBytes;
  const size_t body = HTTPReplyReader::kMaxBodyBytes;
  const size_t chunkLine = HTTPReplyReader::kMaxChunkLineBytes;
  // The status line, a padding header line and the blank line, `extra`
  // bytes past the bound.
  auto header_of = [&](size_t extra) {
    const std::string fixed = std::string(kOk) + "X-Pad: " + "\r\n" + "\r\n";
    // fixed holds everything but the padding, so the header measures header + extra bytes with its
    // blank line counted. The 4 bytes of "body" lie outside it, hence the body size of 4 in the
    // case at the bound.
    return std::string(kOk) + "X-Pad: " + std::string(header - fixed.size() + extra, 'a') + "\r\n\r\nbody";
  };
  auto hex = [](size_t n) {
    char text[32];
    std::snprintf(text, sizeof(text), "%zX", n);
    return std::string(text);
  };
  // A chunk size line of leading zeros, `extra` bytes past the bound.
  auto chunk_line = [&](size_t extra) {
    // chunkLine - 3 zeros, the digit 3 and the CR LF add up to chunkLine bytes, so the bound
    // includes the line end. The zeros leave the chunk's size at 3, which matches "abc".
    return std::string(kChunked) + std::string(chunkLine - 3 + extra, '0') + "3\r\nabc\r\n0\r\n\r\n";
  };
  struct Case {
    const char* name;
    std::string reply;
    State state;
    size_t bodySize;
  };
  // The chunked rows cross the limit by their sum: body - 1 bytes and then 1 reach it exactly,
  // body bytes and then 1 pass it. The stated length past the limit comes without a body, so the
  // header alone must be enough to refuse it.
  const Case cases[] = {
      {"header at the bound", header_of(0), State::Done, 4},
      {"header past it", header_of(1), State::Refused, 0},
      {"body read to the close at the bound", std::string(kOk) + "\r\n" + std::string(body, 'b'), State::Done, body},
      {"body read to the close past it", std::string(kOk) + "\r\n" + std::string(body + 1, 'b'), State::Broken, 0},
      {"stated length at the bound",
       std::string(kOk) + "Content-Length: " + std::to_string(body) + "\r\n\r\n" + std::string(body, 'b'), State::Done,
       body},
      {"stated length past it", std::string(kOk) + "Content-Length: " + std::to_string(body + 1) + "\r\n\r\n",
       State::Refused, 0},
      {"chunks at the bound",
       std::string(kChunked) + hex(body - 1) + "\r\n" + std::string(body - 1, 'b') + "\r\n1\r\nb\r\n0\r\n\r\n",
       State::Done, body},
      {"chunks past it", std::string(kChunked) + hex(body) + "\r\n" + std::string(body, 'b') + "\r\n1\r\n",
       State::Broken, 0},
      {"chunk size line at the bound", chunk_line(0), State::Done, 3},
      {"chunk size line past it", chunk_line(1), State::Broken, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = ReadReply(c.reply, 65536);
    EXPECT_EQ(read.state, c.state) << read.error;
    // bodySize counts for finished replies only; the 0 in the failing rows is not checked.
    if (c.state == State::Done) {
      EXPECT_EQ(read.body.size(), c.bodySize);
    } else {
      EXPECT_NE(read.error, "");
    }
  }
}

}  // namespace
}  // namespace Plix::http_reply_test
