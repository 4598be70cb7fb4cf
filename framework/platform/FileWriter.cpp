/*
 * Passes whole-file writes to one worker thread through a map keyed by path, with one mutex over
 * all shared state. Write fills the map and wakes Run, which takes an entry, does the disk work
 * unlocked, then locks again to store the outcome for the Take calls. Remember has to precede the
 * Write it guards, as Run copies the check when it begins a file.
 */
#include "framework/platform/FileWriter.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

#include "framework/platform/Files.h"

namespace Plix {

namespace {
bool WriteWithFolder(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                     Fs::ReplaceCheck* check) {
  // The folder may not exist yet on a first run.
  const std::string native = Fs::NativePath(path);
  // For "/a/b/c" this makes "/a", then "/a/b". Results are ignored: a folder already there fails
  // harmlessly, and a real failure shows in the write below.
  for (size_t i = native.find('/', 1); i != std::string::npos; i = native.find('/', i + 1))
    ::mkdir(native.substr(0, i).c_str(), 0755);
  return Fs::WriteFileAtomic(path, bytes.data(), bytes.size(), error, check);
}
}  // namespace

BackgroundFileWriter::BackgroundFileWriter() : BackgroundFileWriter(WriteWithFolder) {}

BackgroundFileWriter::BackgroundFileWriter(WriteFunction write) : mWrite(std::move(write)) {}

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mEnd = true;
  }
  mWork.notify_all();
  // Joined with the mutex released, as Run needs it to finish; not joinable when nothing was ever
  // written.
  if (mThread.joinable()) mThread.join();
}

void BackgroundFileWriter::Write(const std::string& path, std::vector<uint8_t> bytes) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mPending[path] = std::move(bytes);
    if (!mThread.joinable()) mThread = std::thread([this] { Run(); });
  }
  mWork.notify_all();
}

void BackgroundFileWriter::Wait() {
  std::unique_lock<std::mutex> lock(mMutex);
  // An empty map is not enough: Run removes an entry before writing it.
  mDone.wait(lock, [this] { return mPending.empty() && !mWriting; });
}

void BackgroundFileWriter::Remember(const std::string& path, const Fs::FileIdentity& read,
                                    std::optional<std::vector<uint8_t>> bytes) {
  std::lock_guard<std::mutex> lock(mMutex);
  mChecks[path] = Fs::ReplaceCheck{read, {}, bytes, bytes};
}

std::string BackgroundFileWriter::TakeFailure() {
  std::lock_guard<std::mutex> lock(mMutex);
  return std::exchange(mFailure, std::string());
}

std::vector<std::pair<std::string, std::string>> BackgroundFileWriter::TakeKeptAside() {
  std::lock_guard<std::mutex> lock(mMutex);
  return std::exchange(mKeptAside, {});
}

void BackgroundFileWriter::Run() {
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    mWork.wait(lock, [this] { return mEnd || !mPending.empty(); });
    // Everything handed over is written before the end.
    if (mPending.empty()) return;
    // Taken in path order. Removing the entry lets a Write of the same path meanwhile queue a
    // fresh one.
    auto file = mPending.extract(mPending.begin());
    mWriting = true;
    // Only this thread writes the file: its check is its own meanwhile.
    const auto checked = mChecks.find(file.key());
    std::optional<Fs::ReplaceCheck> check;
    // A copy, as Remember may change the map while the mutex is released.
    if (checked != mChecks.end()) check = checked->second;
    lock.unlock();
    std::string error;
    const bool ok = mWrite(file.key(), file.mapped(), &error, check ? &*check : nullptr);
    lock.lock();
    mWriting = false;
    // Emptied before the check is stored back, so the next write does not report it again.
    if (check && !check->keptAside.empty()) mKeptAside.emplace_back(file.key(), std::exchange(check->keptAside, {}));
    if (check) mChecks[file.key()] = *check;
    if (!ok && mFailure.empty()) mFailure = error.empty() ? "cannot write " + file.key() : error;
    if (mPending.empty()) mDone.notify_all();
  }
}

}  // namespace Plix
