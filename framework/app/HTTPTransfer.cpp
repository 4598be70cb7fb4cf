/*
 * Runs one HTTP request at a time on a detached worker thread while the caller polls for the
 * result. SendRequest resets the previous transfer, splits the URL and starts the worker, which
 * connects, sends the request and feeds what it receives to a reply reader. Both sides share
 * atomic flags and the result, while a lock guards the body and the error text. Polling also
 * writes result changes into a demo being recorded, or takes them from one being replayed, when no
 * worker is started.
 */
#include "framework/app/HTTPTransfer.h"

#include <cstdlib>

#include "framework/app/Buffer.h"
#include "framework/app/DemoHost.h"
#include "framework/app/HTTPReply.h"
#include "framework/platform/Clock.h"
#include "framework/platform/Sockets.h"
#include "framework/util/Utilities.h"

namespace Plix {

namespace {

// Demo records carry these numbers, so a replay finds its records only if transfers are created,
// reset and sent in the same order as while recording.
std::atomic<int> gNextTransferId{1};

}  // namespace

HTTPTransfer::HTTPTransfer() : mTransferId(gNextTransferId++) {}

HTTPTransfer::~HTTPTransfer() {
  Abort();
  while (mWorkerRunning) Sleep(20);
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request) {
  {
    AutoCrit lock(mContentLock);
    mContent.clear();
  }
  // Must come before the request is stored, because the reset inside clears it.
  PrepareTransfer(url);
  mRequest = request;
  StartThread();
}

void HTTPTransfer::Abort() {
  mUserAbort = true;
  mStop = true;
}

void HTTPTransfer::Reset() {
  if (mWorkerRunning) {
    // The old worker must be done before the fields are cleared: it reads them without a lock, and
    // clearing the stop flag early would let it run on.
    Abort();
    WaitFinish();
  }
  mTransferId = gNextTransferId++;
  mResult = RESULT_NOT_STARTED;
  mRecordedResult = RESULT_NOT_STARTED;
  mPending = false;  // a replayed transfer has no worker to clear it
  mURL.clear();
  mRequest.clear();
  mPath.clear();
  {
    AutoCrit lock(mContentLock);
    mContent.clear();
    mError.clear();
  }
  mStop = false;
  mUserAbort = false;
}

int HTTPTransfer::GetResultCode() {
  UpdateStatus();
  return mResult;
}

void HTTPTransfer::WaitFinish() {
  // Polling inside the wait is what lets a replayed transfer end, since UpdateStatus clears its
  // pending flag.
  while (mPending) {
    UpdateStatus();
    Sleep(20);
  }
}

std::string HTTPTransfer::GetContent() {
  AutoCrit lock(mContentLock);
  return mContent;
}

std::string HTTPTransfer::GetError() {
  AutoCrit lock(mContentLock);
  return mError;
}

void HTTPTransfer::PrepareTransfer(const std::string& url) {
  Reset();
  mTransferId = gNextTransferId++;
  mURL = url;
  mStop = false;
  mUserAbort = false;
  mResult = RESULT_NOT_COMPLETED;
  {
    AutoCrit lock(mContentLock);
    mContent.clear();
    mError.clear();
  }
  mPort = 80;
  mProtocol.clear();

  size_t hostStart = 0;
  // With "//" at index 5, as after "http:", the protocol is the 4 characters before the colon and
  // the host starts at 7. Without it the protocol stays empty and the host starts at 0.
  size_t slashes = url.find("//");
  if (slashes != std::string::npos) {
    mProtocol = slashes > 0 ? url.substr(0, slashes - 1) : std::string();
    hostStart = slashes + 2;
  }
  size_t pathStart = url.find('/', hostStart);
  if (pathStart != std::string::npos) {
    mHost = url.substr(hostStart, pathStart - hostStart);
    mPath = url.substr(pathStart);
  } else {
    mHost = url.substr(hostStart);
    mPath = "/";
  }
  // "host:8080" becomes host "host" and port 8080; without a colon the port stays 80, whatever the
  // protocol.
  size_t colon = mHost.find(':');
  if (colon != std::string::npos) {
    mPort = std::atoi(mHost.c_str() + colon + 1);
    mHost.erase(colon);
  }
}

void HTTPTransfer::StartThread() {
  // Set before the demo check, so that WaitFinish waits for a replayed transfer too.
  mPending = true;
  DemoHost* demo = GetDemoHost();
  if (demo != nullptr && demo->IsPlayingDemo()) return;  // the results come from the demo
  // Set before the thread starts: a quick worker could otherwise clear the flag first and have it
  // set again after it ended.
  mWorkerRunning = true;
  if (!StartDetachedThread([this] { TransferThread(); })) {
    mResult = RESULT_SOCKET_ERROR;
    mPending = false;
    mWorkerRunning = false;
  }
}

// The text is stored before the result, so a caller that polls and sees the failure finds its
// reason in GetError. The stop flag then ends the worker's loops.
void HTTPTransfer::Fail(int result, const std::string& error) {
  {
    AutoCrit lock(mContentLock);
    mError = error;
  }
  mResult = result;
  mStop = true;
}

// Waits in slices of 100 ms so that a stop is noticed soon. A stop also returns true, so callers
// test the stop flag before using the socket; false means Fail has already been called.
bool HTTPTransfer::WaitForSocket(bool readable, bool writable) {
  for (;;) {
    if (mStop) return true;
    switch (Net::WaitForSocket(mSocket, readable, writable, 100)) {
      case Net::WaitResult::Ready:
        return true;
      case Net::WaitResult::Failed:
        Fail(RESULT_SOCKET_ERROR, "waiting on the connection failed");
        return false;
      case Net::WaitResult::TimedOut:
        break;
    }
  }
}

bool HTTPTransfer::Connect() {
  std::vector<Net::SocketAddress> addresses = Net::ResolveHost(mHost, mPort);
  if (addresses.empty()) {
    Fail(RESULT_INVALID_ADDR, "the host \"" + mHost + "\" was not found");
    return false;
  }
  // Every address in turn: "localhost" may name an IPv6 address first on
  // which nothing listens.
  bool anySocket = false;
  for (const Net::SocketAddress& address : addresses) {
    if (mStop) return false;
    mSocket = Net::OpenTcpSocket(address);
    if (mSocket < 0) continue;
    anySocket = true;
    Net::ConnectStart start = Net::StartConnect(mSocket, address);
    if (start == Net::ConnectStart::Connected) return true;
    if (start == Net::ConnectStart::InProgress) {
      for (;;) {
        if (mStop) return false;
        Net::WaitResult w = Net::WaitForSocket(mSocket, false, true, 100);
        if (w == Net::WaitResult::TimedOut) continue;
        // A socket also turns ready when the connection was refused, so the outcome is asked for
        // separately.
        if (w == Net::WaitResult::Ready && Net::ConnectSucceeded(mSocket)) return true;
        break;
      }
    }
    Net::CloseSocket(mSocket);
    mSocket = -1;
  }
  if (anySocket) {
    Fail(RESULT_CONNECT_FAIL, "no connection to " + mHost + ":" + std::to_string(mPort));
  } else {
    Fail(RESULT_SOCKET_ERROR, "no socket for " + mHost + ":" + std::to_string(mPort));
  }
  return false;
}

void HTTPTransfer::ReadReply() {
  HTTPReplyReader reply;
  char chunk[4096];
  while (!mStop) {
    if (!WaitForSocket(true, false) || mStop) return;
    const long got = Net::ReceiveSome(mSocket, chunk, sizeof(chunk));
    if (got == -2) continue;
    if (got < 0) {
      Fail(RESULT_RECEIVE_FAIL, "reading the reply failed");
      return;
    }
    const HTTPReplyReader::State state = got == 0 ? reply.End() : reply.Add(chunk, static_cast<size_t>(got));
    // Taken before the state is looked at, so the body bytes of the last piece are in the content
    // when the worker finishes.
    if (std::string body = reply.TakeBody(); !body.empty()) {
      AutoCrit lock(mContentLock);
      mContent += body;
    }
    switch (state) {
      case HTTPReplyReader::State::Reading:
        break;
      case HTTPReplyReader::State::Done:
        return;
      case HTTPReplyReader::State::NotFound:
        Fail(RESULT_NOT_FOUND, reply.GetError());
        return;
      case HTTPReplyReader::State::Refused:
        Fail(RESULT_HTTP_ERROR, reply.GetError());
        return;
      case HTTPReplyReader::State::Broken:
        Fail(RESULT_RECEIVE_FAIL, reply.GetError());
        return;
    }
  }
}

void HTTPTransfer::TransferThread() {
  if (!mStop && Connect()) {
    while (!mRequest.empty() && !mStop) {
      if (!WaitForSocket(false, true) || mStop) break;
      long sent = Net::SendSome(mSocket, mRequest.data(), mRequest.size());
      if (sent < 0) {
        Fail(RESULT_SEND_FAIL, "sending the request failed");
        break;
      }
      mRequest.erase(0, static_cast<size_t>(sent));
    }
    if (!mStop) ReadReply();
  }

  Net::CloseSocket(mSocket);
  mSocket = -1;
  // A user's stop wins over any result reached before it, even a whole reply. Otherwise a result
  // still at not completed means that nothing called Fail.
  if (mUserAbort) {
    Fail(RESULT_ABORTED, "the transfer was stopped");
  } else if (mResult == RESULT_NOT_COMPLETED) {
    mResult = RESULT_DONE;
  }
  mPending = false;
  mWorkerRunning = false;  // last: the destructor may run as soon as this is clear
}

void HTTPTransfer::UpdateStatus() {
  DemoHost* demo = GetDemoHost();
  if (demo == nullptr) return;
  Buffer& buffer = demo->GetDemoBuffer();
  if (demo->IsRecordingDemo() && !demo->IsPlayingDemo()) {
    int result = mResult;
    if (result == mRecordedResult) return;
    demo->WriteDemoTimePrefix();
    buffer.WriteBits(0, 1);
    buffer.WriteBits(kDemoRecordType, 5);
    buffer.WriteLong(static_cast<uint32_t>(mTransferId.load()));
    buffer.WriteByte(static_cast<uint8_t>(result));
    buffer.WriteString(result == RESULT_NOT_COMPLETED ? std::string() : GetContent());
    mRecordedResult = result;
  } else if (demo->IsPlayingDemo()) {
    if (!demo->ReadDemoRecordHeader() || demo->IsDemoRecordShortForm() ||
        demo->GetDemoRecordType() != kDemoRecordType) {
      return;
    }
    // The reads follow the order of the writes above: id, result, content. The position is kept so
    // that the id can be put back.
    int64_t position = buffer.GetReadBitPos();
    if (static_cast<int>(buffer.ReadLong()) != mTransferId) {
      buffer.SetReadBitPos(position);  // another transfer's record: leave it pending
      return;
    }
    int result = buffer.ReadByte();
    std::string content = buffer.ReadString();
    {
      AutoCrit lock(mContentLock);
      mContent = content;
    }
    mResult = result;
    mRecordedResult = result;
    demo->ConsumeDemoRecord();
    // Nothing else would end a replayed transfer: WaitFinish would wait
    // forever.
    if (result != RESULT_NOT_COMPLETED) mPending = false;
  }
}

HTTPTransfer& GetHTTPTransfer() {
  static HTTPTransfer transfer;
  return transfer;
}

}  // namespace Plix
