/*
 * Maps a regular file privately for reading and keeps its descriptor open alongside the view;
 * Close releases both, so one object can be opened repeatedly.
 */
#include "framework/platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/platform/Files.h"

namespace Plix::Fs {

MappedFile::~MappedFile() { Close(); }

bool MappedFile::Open(const std::string& path, std::string* error) {
  Close();
  // Reads errno, so it must run before another call can change it.
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    return false;
  };
  // A FIFO is not waited on: it is refused like a device or a folder.
  mFd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (mFd < 0) return fail("cannot open");
  struct stat st {};
  if (::fstat(mFd, &st) != 0) return fail("cannot stat");
  if (!S_ISREG(st.st_mode)) {
    // fstat succeeded, so errno holds no reason and fail would print a misleading one.
    if (error) *error = "cannot open " + path + ": it is not a regular file";
    ::close(mFd);
    mFd = -1;
    return false;
  }
  mSize = static_cast<size_t>(st.st_size);
  // mmap rejects a zero length, so an empty file stays open with null data.
  if (mSize == 0) return true;
  void* view = ::mmap(nullptr, mSize, PROT_READ, MAP_PRIVATE, mFd, 0);
  if (view == MAP_FAILED) {
    // Without a view, Size() must not promise bytes.
    mSize = 0;
    return fail("cannot map");
  }
  mData = static_cast<const uint8_t*>(view);
  return true;
}

void MappedFile::Close() {
  if (mData) ::munmap(const_cast<uint8_t*>(mData), mSize);
  if (mFd >= 0) ::close(mFd);
  mData = nullptr;
  mSize = 0;
  mFd = -1;
}

}  // namespace Plix::Fs
