#pragma once
// Writes whole files on a thread of its own, so that whoever hands them
// over (the main thread, between two frames) never waits for the disk. Each
// file is written as Fs::WriteFileAtomic writes it; contents handed over
// for a file replace those not yet begun for it (the newest wins), and the
// writer's end waits for the last write.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/platform/Files.h"

namespace Plix {

class BackgroundFileWriter {
public:
  // How one file is written, through `check` (Fs::WriteFileAtomic's) when
  // it is one the writer remembers; false with why in `error` when it
  // failed.
  using WriteFunction = std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes,
                                           std::string* error, Fs::ReplaceCheck* check)>;

  // Writes through Fs::WriteFileAtomic, making the folder first.
  BackgroundFileWriter();
  explicit BackgroundFileWriter(WriteFunction write);
  // Waits for everything handed over.
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // The whole new contents of `path`; returns at once.
  void Write(const std::string& path, std::vector<uint8_t> bytes);
  // The file that was at `path` when the program read it, and the bytes
  // read, or those it held then where it read none (a write of them changes
  // nothing): from now on a write of `path` keeps to Fs::ReplaceCheck's rule.
  void Remember(const std::string& path, const Fs::FileIdentity& read,
                std::optional<std::vector<uint8_t>> bytes = std::nullopt);
  // Returns once everything handed over is written or has failed.
  void Wait();
  // Why a write failed since the last call (the first such failure), or
  // empty: each failure is told once.
  std::string TakeFailure();
  // Each remembered file whose write moved another program's file aside
  // since the last call, with where that file went; each is told once.
  std::vector<std::pair<std::string, std::string>> TakeKeptAside();

private:
  void Run();

  WriteFunction mWrite;
  std::mutex mMutex;
  std::condition_variable mWork;  // something to write, or the end
  std::condition_variable mDone;  // nothing left
  std::map<std::string, std::vector<uint8_t>> mPending;
  bool mWriting = false;
  bool mEnd = false;
  std::string mFailure;
  std::vector<std::pair<std::string, std::string>> mKeptAside;
  std::map<std::string, Fs::ReplaceCheck> mChecks;
  std::thread mThread;  // started by the first write
};

}  // namespace Plix
