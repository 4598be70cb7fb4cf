#pragma once
// What the files and the save units share: a path walked as the system
// walks it, from open folders (Files.cpp), and the names a save makes
// beside a file. Inside framework/platform only.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace Plix::Fs {

// A descriptor closed with its owner.
class OwnedFd {
public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : mFd(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      Reset();
      mFd = std::exchange(other.mFd, -1);
    }
    return *this;
  }
  ~OwnedFd() { Reset(); }
  int Get() const { return mFd; }
  void Reset() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
  }

private:
  int mFd = -1;
};

// What a lookup found. A path is followed only as the system follows it
// (its limit on links, its protection of links in shared folders, its
// permissions): only a name that is not there at all is "nothing there".
// Any other failure refuses the path.
struct Place {
  std::string refused;    // why, when the system refused the way
  std::string notFolder;  // a folder on the way that is something else
  bool there = false;     // something is there; `st` says what
  struct stat st {};
  std::string file;    // where it is, or would be made: its folders' real path
  std::string folder;  // the folder of `file`
  // That folder, open, and the name in it, where the path ends in a name
  // there: later steps work in it, as its real path may be longer than the
  // system takes in one path.
  OwnedFd dir;
  std::string name;
  bool folderThere = false;
  std::string missing;  // when not: the folder, as the path names it
};

// Where `native` leads, walked one name at a time from open folders.
Place Locate(const std::string& native);
// The folder of a path ("." or "/" at the top), and a name in a folder.
std::string FolderOf(const std::string& p);
std::string Join(const std::string& folder, const std::string& name);
// Digits no other user can guess.
std::string RandomDigits();
// A file of the writer's own beside `base` in the open folder `dir`, made
// new: "<base>.tmp<pid>.<random>"; -1 with errno when none can be made.
int MakeTemporaryFile(int dir, const std::string& base, mode_t mode, std::string& name);
// The `n`th name beside `path`: "<stem>-<n><ext>".
std::string NumberedBeside(const std::string& path, int n);

}  // namespace Plix::Fs
