/*
 * Runs HTTPTransfer against a LoopbackServer on this machine, from the request to the result code,
 * content and error text. A test starts a server with a prepared reply, calls SendRequest, and
 * polls GetResultCode through WaitForResult until the worker has finished or nothing has moved for
 * kStall. The table of ResponseCase rows covers framing, status codes and limits; single tests
 * cover connecting, stopping, and splitting the URL. The last two tests install a FakeDemo as the
 * process-wide demo host and check that results are recorded, and replayed without touching the
 * network.
 */
#include "framework/app/HTTPTransfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "framework/app/Buffer.h"
#include "framework/app/DemoHost.h"
#include "tests/app/FakeDemoHost.h"
#include "tests/app/LoopbackServer.h"

namespace Plix::http_transfer_test {
namespace {

using Testing::LoopbackServer;
using Testing::ScopedDemoHost;
using FakeDemo = Testing::FakeDemoHost;

// Has no Content-Length, so the server takes the request as complete at the blank line. The tests
// compare what the server received with this text byte for byte.
const char* kRequest = "GET / HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";

// A wait below gives up once nothing has moved for this long: no byte more
// sent by the server, none more read by the transfer, no result. A bound on
// the whole wait would measure the machine (a 16 MiB body under the
// sanitizers on a busy machine has taken longer than 10 s), and a reader
// that stops would cost minutes before it failed.
constexpr auto kStall = std::chrono::seconds(20);

// Polls until done(), or until moved() (called now and then, so it may be
// slow) has not changed for kStall; whether done() came.
template <typename Done, typename Moved>
bool WaitWhileMoving(Done done, Moved moved) {
  // The first sample and the start time form the baseline, so a wait in which nothing ever moves
  // ends about kStall after it began.
  auto last = moved();
  auto lastMove = std::chrono::steady_clock::now();
  auto lastLook = lastMove;
  while (!done()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto now = std::chrono::steady_clock::now();
    // done() is asked every 5 ms, moved() only about once a second. A stall is therefore noticed
    // up to roughly a second late.
    if (now - lastLook < std::chrono::seconds(1)) continue;
    lastLook = now;
    // Any difference from the last sample counts as movement and restarts the kStall period, so a
    // slow but steady transfer may take as long as it needs.
    if (auto seen = moved(); seen != last) {
      last = seen;
      lastMove = now;
    } else if (now - lastMove >= kStall) {
      // Asks once more, since the awaited event may have come between the check at the top of the
      // loop and this point.
      return done();
    }
  }
  return true;
}

// Waits until the server has read a request; whether it did.
bool WaitForRequest(LoopbackServer& server) {
  // The constant 0 never changes, which turns the wait into a plain limit of kStall.
  return WaitWhileMoving([&] { return !server.Requests().empty(); }, [] { return 0; });
}

// Polls until the transfer leaves "in progress", while it moves.
int WaitForResult(HTTPTransfer& transfer, const LoopbackServer* server = nullptr) {
  // Either number growing is progress: the server may still be sending while the reader has shown
  // nothing new, or the reader may be working through bytes already sent. Without a server only
  // the body read counts.
  auto moved = [&] { return std::make_pair(server ? server->BytesSent() : 0, transfer.GetContent().size()); };
  // Each poll goes through GetResultCode, which does more than look: with a demo host installed it
  // also writes or reads the demo's records.
  if (!WaitWhileMoving([&] { return transfer.GetResultCode() != HTTPTransfer::RESULT_NOT_COMPLETED; }, moved)) {
    const auto [sent, read] = moved();
    ADD_FAILURE() << "the transfer stood still for " << kStall.count() << " s, " << sent << " bytes sent and " << read
                  << " of the body read";
  }
  // A stall has already been reported as a failure, but the code is still returned, so the
  // caller's own comparison runs as well.
  return transfer.GetResultCode();
}

struct ResponseCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  std::string response;
  bool holdOpen;  // true: the body must be framed without the close
  // The code GetResultCode must end with. In this table 0 is a finished reply, 3 a 404, 4 another
  // refused status or a header that is not accepted, and 10 a body or connection that broke off or
  // broke a rule.
  int result;
  // Compared only when the result is RESULT_DONE; the failing rows leave it empty and it is not
  // looked at.
  const char* content;
  // Null skips the search for a certain text. A failing case must still give some error.
  const char* error = nullptr;  // a part of the error it must give
  // Bytes of 'b' the server sends after the response: made as the case
  // runs, not as every process of this executable starts.
  size_t padding = 0;
};

class ResponseTest : public testing::TestWithParam<ResponseCase> {};

TEST_P(ResponseTest, FramesTheBodyAndReportsTheResult) {
  const ResponseCase& c = GetParam();
  // The padding is joined on here, so a body of 16 MiB and one byte exists only while its own case
  // runs.
  LoopbackServer server(c.response + std::string(c.padding, 'b'), c.holdOpen);
  HTTPTransfer transfer;
  transfer.SendRequest(server.Address(), kRequest);
  // The server is passed along so that bytes it sends count as movement while a large body is
  // under way.
  EXPECT_EQ(WaitForResult(transfer, &server), c.result);
  if (c.result == HTTPTransfer::RESULT_DONE) {
    EXPECT_EQ(transfer.GetContent(), c.content);
    EXPECT_EQ(transfer.GetError(), "");
  } else {
    EXPECT_NE(transfer.GetError(), "");
  }
  if (c.error) {
    EXPECT_NE(transfer.GetError().find(c.error), std::string::npos) << transfer.GetError();
  }
  // The server stores a request before it answers or closes, so the request is already there once
  // the transfer has a result, even for an empty reply. Exactly one also shows that a failed reply
  // is not requested again.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], kRequest);
}

using Testing::kChunked;
using Testing::kOk;

// Rows with holdOpen true prove that the transfer finds the end by itself, as the server does not
// close after replying. Some numbers are chosen to catch a careless conversion:
// 18446744073709551621 is 2^64 + 5, which would wrap to 5 in 64 bits and fit "hello"; FFFFFFFF is
// -1 as a signed 32-bit value; 1000001 in hexadecimal is 16777217, one byte past the bound. The
// lengths 5 and 05 are the same number and agree, while 5 and 6 contradict each other.
INSTANTIATE_TEST_SUITE_P(
    HTTPTransfer, ResponseTest,
    testing::Values(
        ResponseCase{"ContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, 0, "hello"},
        ResponseCase{"ContentLengthExtraBytesIgnored", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhello", true, 0,
                     "he"},
        ResponseCase{"Chunked",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
                     true, 0, "hello world"},
        ResponseCase{"ChunkedUpperHex",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n", true, 0,
                     "0123456789"},
        ResponseCase{"IdentityIsNotChunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\n5\r\nab", false, 0,
                     "5\r\nab"},
        ResponseCase{"ReadToClose", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nuntil the end", false, 0, "until the end"},
        ResponseCase{"NoStatusLineReadToClose", "X-Note: y\r\n\r\nbody", false, 0, "body"},
        // A chunk extension is passed over: the chunk is read, the body goes on.
        ResponseCase{"ChunkExtensionIsPassedOver",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n5;x=y\r\nhello\r\n0\r\n\r\n",
                     true, 0, "abchello"},
        ResponseCase{"ChunkExtensionsAmidBlanks",
                     std::string(kChunked) + "1a ; name=value;flag\r\n" + std::string(26, 'z') + "\r\n0;end=1\r\n\r\n",
                     true, 0, "zzzzzzzzzzzzzzzzzzzzzzzzzz"},
        // A chunk size line that is not a number is refused, not taken for the end.
        ResponseCase{"ChunkSizeIsAWord", std::string(kChunked) + "3\r\nabc\r\nfive\r\nhello\r\n0\r\n\r\n", true, 10,
                     "", "the reply's chunk size line \"five\" is not a hexadecimal number"},
        ResponseCase{"ChunkSizeIsEmpty", std::string(kChunked) + "3\r\nabc\r\n\r\nhello\r\n0\r\n\r\n", true, 10, "",
                     "the reply's chunk size line \"\" is not a hexadecimal number"},
        ResponseCase{"ChunkSizeIsNegative", std::string(kChunked) + "-3\r\nabc\r\n0\r\n\r\n", true, 10, "",
                     "the reply's chunk size line \"-3\" is not a hexadecimal number"},
        ResponseCase{"ChunkSizeWithATail", std::string(kChunked) + "3x\r\nabc\r\n0\r\n\r\n", true, 10, "",
                     "the reply's chunk size line \"3x\" is not a hexadecimal number"},
        ResponseCase{"ChunkWithoutItsLineEnd", std::string(kChunked) + "3\r\nabcXY0\r\n\r\n", true, 10, "",
                     "a chunk of the reply does not end with a line end"},
        // Header names in any case, the blanks after the colon optional.
        ResponseCase{"LengthInSmallLettersWithoutABlank", std::string(kOk) + "content-length:5\r\n\r\nhello, and more",
                     true, 0, "hello"},
        ResponseCase{"LengthInCapitalsAfterATab",
                     std::string(kOk) + "CONTENT-LENGTH:\t5\t\r\n\r\nhello, and more", true, 0, "hello"},
        ResponseCase{"LengthInSmallLettersChecked", std::string(kOk) + "content-length:five\r\n\r\nhello", true, 4, "",
                     "Content-Length \"five\" is not a number of bytes"},
        ResponseCase{"TwoLengthsInTwoCases", std::string(kOk) + "Content-Length: 5\r\ncontent-length:6\r\n\r\nhello!",
                     true, 4, "", "two lengths, \"5\" and \"6\""},
        ResponseCase{"ChunkedInSmallLettersWithoutABlank",
                     std::string(kOk) + "transfer-encoding:chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", true, 0, "hello"},
        ResponseCase{"ChunkedInCapitalsAmidTabs",
                     std::string(kOk) + "TRANSFER-ENCODING:\tCHUNKED\t\r\n\r\n5\r\nhello\r\n0\r\n\r\n", true, 0,
                     "hello"},
        ResponseCase{"IdentityInCapitalsIsNotChunked",
                     std::string(kOk) + "Transfer-Encoding: Identity \r\n\r\n5\r\nab", false, 0, "5\r\nab"},
        // Only a last coding of chunked frames the body in chunks; after
        // another the body runs to the close.
        ResponseCase{"CodingAfterChunkedReadsToTheClose",
                     std::string(kOk) + "Transfer-Encoding: chunked, gzip\r\n\r\n5\r\nab", false, 0, "5\r\nab"},
        ResponseCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", true, 3, "",
                     "the server answered \"HTTP/1.1 404 Not Found\""},
        ResponseCase{"Redirect", "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", true, 4, ""},
        ResponseCase{"ServerError", "HTTP/1.0 500 Oops\r\n\r\n", false, 4, ""},
        ResponseCase{"ShortStatusLine", "HTTP/1.1 20\r\n\r\nbody", false, 4, ""},
        // Ends before its stated length, inside a chunk, before the last
        // chunk, inside the headers, or without any answer: not finished.
        ResponseCase{"EarlyCloseBeforeLength", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", false, 10, ""},
        ResponseCase{"EarlyCloseInsideChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc", false,
                     10, ""},
        ResponseCase{"EarlyCloseBeforeLastChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n",
                     false, 10, ""},
        ResponseCase{"EarlyCloseInHeaders", "HTTP/1.1 200 OK\r\nContent-Len", false, 10, ""},
        ResponseCase{"NoAnswer", "", false, 10, ""},
        ResponseCase{"NegativeChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\nabc", true,
                     10, ""},
        ResponseCase{"AbsurdChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7FFFFFFF\r\nabc", true,
                     10, ""},
        // The length is read checked, and a stated nought ends the body.
        ResponseCase{"ZeroLengthHeldOpen", std::string(kOk) + "Content-Length: 0\r\n\r\n", true, 0, ""},
        ResponseCase{"LengthAmidBlanks", std::string(kOk) + "Content-Length: \t5 \r\n\r\nhello", true, 0, "hello"},
        ResponseCase{"NegativeLength", std::string(kOk) + "Content-Length: -5\r\n\r\nhello", true, 4, "",
                     "Content-Length \"-5\" is negative"},
        ResponseCase{"WordForALength", std::string(kOk) + "Content-Length: five\r\n\r\nhello", true, 4, "",
                     "Content-Length \"five\" is not a number of bytes"},
        ResponseCase{"LengthWithATail", std::string(kOk) + "Content-Length: 5x\r\n\r\nhello", true, 4, "",
                     "Content-Length \"5x\" is not a number of bytes"},
        ResponseCase{"EmptyLength", std::string(kOk) + "Content-Length: \r\n\r\nhello", true, 4, "",
                     "Content-Length \"\" is not a number of bytes"},
        ResponseCase{"OverflowingLength", std::string(kOk) + "Content-Length: 18446744073709551621\r\n\r\nhello",
                     true, 4, "", "Content-Length \"18446744073709551621\" is more than the 16777216 bytes"},
        ResponseCase{"LengthPastTheBound", std::string(kOk) + "Content-Length: 16777217\r\n\r\nhello", true, 4, "",
                     "is more than the 16777216 bytes a reply may have"},
        ResponseCase{"TwoLengths", std::string(kOk) + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello", true, 4,
                     "", "two lengths, \"5\" and \"6\""},
        ResponseCase{"TheSameLengthTwice", std::string(kOk) + "Content-Length: 5\r\nContent-Length: 05\r\n\r\nhello",
                     true, 0, "hello"},
        // A peer that sends without end is cut off at the bounds.
        ResponseCase{"EndlessHeaderLine", std::string(kOk) + "X-Pad: " + std::string(70000, 'a'), true, 4, "",
                     "the reply's header is longer than 65536 bytes"},
        ResponseCase{"EndlessHeaders", std::string(kOk) + [] {
                       std::string lines;
                       // No line is long here, only their sum: 9 fixed bytes a line make 72000 and
                       // the digits of 0 to 7999 another 30890, well past 65536. The bound must
                       // hold for the header as a whole, not line by line.
                       for (int i = 0; i < 8000; ++i) lines += "X-Pad: " + std::to_string(i) + "\r\n";
                       return lines;
                     }(),
                     true, 4, "", "the reply's header is longer than 65536 bytes"},
        ResponseCase{"EndlessBody", std::string(kOk) + "\r\n", true, 10, "",
                     "the reply's body is longer than 16777216 bytes", 16 * 1024 * 1024 + 1},
        ResponseCase{"ChunkPastTheBound", std::string(kChunked) + "1000001\r\nabc", true, 10, "",
                     "chunk size \"1000001\" takes its body past 16777216 bytes"},
        ResponseCase{"EndlessChunkSizeLine", std::string(kChunked) + std::string(2000, '1'), true, 10, "",
                     "a chunk size line of the reply is longer than 1024 bytes"}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

// Sends 2000 chunks, from "0," with size 2 to "1999," with size 5. Each adds 5 bytes of framing,
// about 19 KB in all, so the end of a read can fall inside a size line, a piece or a line end.
TEST(HTTPTransfer, ManySmallChunksAcrossReads) {
  std::string body;
  std::string response = kChunked;
  for (int i = 0; i < 2000; ++i) {
    std::string piece = std::to_string(i) + ",";
    body += piece;
    char size[16];
    // Chunk sizes are written in hexadecimal. Here they stay between 2 and 5, so each takes one
    // digit.
    snprintf(size, sizeof(size), "%zx", piece.size());
    response += std::string(size) + "\r\n" + piece + "\r\n";
  }
  response += "0\r\n\r\n";
  LoopbackServer server(response, true);
  HTTPTransfer transfer;
  transfer.SendRequest(server.Address(), kRequest);
  EXPECT_EQ(WaitForResult(transfer, &server), 0);
  EXPECT_EQ(transfer.GetContent(), body);
}

TEST(HTTPTransfer, RefusedConnection) {
  HTTPTransfer transfer;
  // UnusedPort gives a port that was bound and closed again without ever listening, so the
  // connection is refused at once rather than timing out.
  transfer.SendRequest("127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()), kRequest);
  EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_CONNECT_FAIL);
}

TEST(HTTPTransfer, UnknownHost) {
  HTTPTransfer transfer;
  // The top-level name "invalid" is reserved and never resolves, so the failure comes from the
  // name lookup and not from connecting.
  transfer.SendRequest("no-such-host.invalid", kRequest);
  EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::RESULT_INVALID_ADDR);
}

TEST(HTTPTransfer, AbortWhileWaitingForTheAnswer) {
  LoopbackServer server("", true);  // reads the request and never answers
  HTTPTransfer transfer;
  transfer.SendRequest(server.Address(), kRequest);
  // Makes sure the worker has connected and sent its request. Without this wait the abort could
  // come while it is still connecting, which is another path.
  ASSERT_TRUE(WaitForRequest(server));
  EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
  transfer.Abort();
  // The server holds the connection open and sends nothing, so only Abort can end this transfer.
  EXPECT_EQ(WaitForResult(transfer, &server), HTTPTransfer::RESULT_ABORTED);
}

// Covers a Reset in the middle of a transfer: the code goes back to not started and the id
// changes. Demo records are matched by that id, so a record made for the earlier request does not
// fit the next one.
TEST(HTTPTransfer, ResetReturnsToIdleWithANewTransferId) {
  LoopbackServer server("", true);
  HTTPTransfer transfer;
  EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_NOT_STARTED);
  transfer.SendRequest(server.Address(), kRequest);
  // Has to be read before Reset, which replaces it.
  int id = transfer.GetTransferId();
  transfer.Reset();  // stops the waiting worker
  EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_NOT_STARTED);
  EXPECT_NE(transfer.GetTransferId(), id);
}

// The check is that the test ends at all. The server never answers or closes, so a destructor that
// waited for the worker without stopping it would hang here.
TEST(HTTPTransfer, DestructorStopsARunningTransfer) {
  LoopbackServer server("", true);
  auto transfer = std::make_unique<HTTPTransfer>();
  transfer->SendRequest(server.Address(), kRequest);
  ASSERT_TRUE(WaitForRequest(server));
  transfer.reset();  // returns once the worker has gone
}

// Reads the parts right after SendRequest without waiting, so they must be set by the time it
// returns. A missing protocol stays empty, a missing port becomes 80 and a missing path "/"; the
// path keeps its query, as in "/a/b?c".
TEST(HTTPTransfer, TheURLNamesProtocolHostPortAndPath) {
  struct Case {
    const char* url;
    const char* protocol;
    const char* host;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {"example.test", "", "example.test", 80, "/"},
      {"example.test:8080", "", "example.test", 8080, "/"},
      {"http://example.test/a/b?c", "http", "example.test", 80, "/a/b?c"},
      {"https://example.test:81/", "https", "example.test", 81, "/"},
  };
  for (const Case& c : cases) {
    HTTPTransfer transfer;
    transfer.SendRequest(c.url, "");
    EXPECT_EQ(transfer.GetProtocol(), c.protocol) << c.url;
    EXPECT_EQ(transfer.GetHost(), c.host) << c.url;
    EXPECT_EQ(transfer.GetPort(), c.port) << c.url;
    EXPECT_EQ(transfer.GetPath(), c.path) << c.url;
    // Only the splitting matters here, so the transfer is stopped whatever its worker has reached.
    transfer.Abort();
  }
}

TEST(HTTPTransfer, HostWithPortConnectsThere) {
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true);
  HTTPTransfer transfer;
  // The other tests give a bare address and port. This one adds a protocol and a path, neither of
  // which may end up in the host or port that is connected to.
  transfer.SendRequest("http://127.0.0.1:" + std::to_string(server.Port()) + "/upload", kRequest);
  EXPECT_EQ(WaitForResult(transfer, &server), 0);
  EXPECT_EQ(transfer.GetContent(), "ok");
}

// Builds by hand the record a transfer is expected to write, in the order FakeDemoHost and the
// transfer read it: the header bits, then id, result and content. A change of the record's layout
// has to be made here too.
void WriteResultRecord(Buffer& b, uint32_t id, int result, const std::string& content) {
  // The time delta, equal to the 4 zero bits that FakeDemoHost writes while mPrefixDelta is 0.
  b.WriteBits(0, 4);
  // A 0 marks the long form, which makes the reader take 5 bits for the type instead of 1.
  b.WriteBits(0, 1);
  b.WriteBits(HTTPTransfer::kDemoRecordType, 5);
  b.WriteLong(id);
  b.WriteByte(static_cast<uint8_t>(result));
  b.WriteString(content);
}

TEST(HTTPTransfer, RecordingWritesEveryChangeOfTheResult) {
  FakeDemo demo;
  demo.mRecording = true;
  // Declared after the demo and before the transfer, so the transfer is destroyed first, then the
  // host is unset, and the demo goes last.
  ScopedDemoHost scope(&demo);
  // The answer waits until the transfer was seen unfinished: a worker that
  // finished before the first look would leave that change out.
  std::atomic<bool> seenUnfinished{false};
  // The responder runs on the server's thread and uses the flag by reference. The flag is declared
  // before the server, so it outlives the thread, which the server's destructor joins.
  LoopbackServer server([&](const std::string&) {
    // If the check for "not completed" below fails, the flag is never set. The limit on this wait
    // then lets the responder return, so the server's destructor can join its thread.
    WaitWhileMoving([&] { return seenUnfinished.load(); }, [] { return 0; });
    return LoopbackServer::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody", true};
  });
  HTTPTransfer transfer;
  transfer.SendRequest(server.Address(), kRequest);
  // This look is itself what writes the first record, since changes are recorded when
  // GetResultCode is called. The flag may be set only after it.
  ASSERT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
  seenUnfinished = true;
  ASSERT_EQ(WaitForResult(transfer, &server), 0);

  Buffer expected;
  // Two records are expected: 2 for the unfinished state with no content, then 0 with the body.
  WriteResultRecord(expected, static_cast<uint32_t>(transfer.GetTransferId()), 2, "");
  WriteResultRecord(expected, static_cast<uint32_t>(transfer.GetTransferId()), 0, "body");
  // Stops the test on different lengths, so the comparison below never reads past the shorter
  // buffer.
  ASSERT_EQ(demo.mBuffer.GetDataLen(), expected.GetDataLen());
  EXPECT_EQ(0, memcmp(demo.mBuffer.GetDataPtr(), expected.GetDataPtr(), expected.GetDataLen()));
  transfer.GetResultCode();  // unchanged: nothing more is written
  EXPECT_EQ(demo.mBuffer.GetDataLen(), expected.GetDataLen());
}

TEST(HTTPTransfer, ReplayTakesTheResultFromTheDemoWithoutTraffic) {
  FakeDemo demo;
  demo.mPlaying = true;
  ScopedDemoHost scope(&demo);
  // Its body "real" differs from the recorded one, so content taken from the network could not
  // pass for the replayed result.
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nreal", true);
  HTTPTransfer transfer;
  transfer.SendRequest(server.Address(), kRequest);
  // Taken after SendRequest, as the records below must carry the id of this very request to be
  // accepted or passed over.
  uint32_t id = static_cast<uint32_t>(transfer.GetTransferId());

  // Nothing recorded yet: the result stays in progress.
  EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
  // Another transfer's record stays pending.
  WriteResultRecord(demo.mBuffer, id + 1000, 0, "other");
  EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_NOT_COMPLETED);
  EXPECT_EQ(demo.mConsumed, 0);
  demo.mBuffer.Clear();
  // The failed look had already read the header of the foreign record. Without this reset the fake
  // host would count the header of the next record as read, and its bits would be taken for the
  // id.
  demo.mNeedHeader = true;
  WriteResultRecord(demo.mBuffer, id, 0, "recorded");
  EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_DONE);
  EXPECT_EQ(transfer.GetContent(), "recorded");
  EXPECT_EQ(demo.mConsumed, 1);
  // Must return although no answer ever comes from the server.
  transfer.WaitFinish();  // the replayed result ends the transfer
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace Plix::http_transfer_test
