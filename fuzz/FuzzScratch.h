#pragma once
// The scratch folder of a fuzz process, for the readers that take a file
// name: made once, in PLIX_FUZZ_SCRATCH, else $TMPDIR, else /tmp, under a
// name of its own (two campaigns or two clones never share one), and locked
// for as long as the process lives. It goes at the exit and on SIGINT or
// SIGTERM (libFuzzer's own handlers run after ours); a process killed
// outright leaves it locked by nobody, and the next target to start removes
// it. A finding stops the run by abort, which leaves it for a look.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Plix::Fuzz {

namespace scratch_detail {

inline std::string& Made() {
  static std::string* made = new std::string;  // read by the clean-up at exit
  return *made;
}

inline void RemoveMade() {
  std::error_code ec;
  if (!Made().empty()) std::filesystem::remove_all(Made(), ec);
}

inline struct sigaction gPrevious[2];

inline void OnStop(int signal) {
  RemoveMade();
  const struct sigaction& previous = gPrevious[signal == SIGINT ? 0 : 1];
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal, nullptr, nullptr);
  } else if (previous.sa_handler != SIG_IGN && previous.sa_handler != SIG_DFL) {
    previous.sa_handler(signal);
  } else {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
}

// Folders of ours whose lock nobody holds: their process has ended. Only
// those marked once locked: one just made may not be locked yet.
inline void RemoveDead(const std::string& base) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
    const std::string name = e.path().filename().string();
    struct stat st {};
    if (name.rfind("plix-fuzz-", 0) != 0 || ::lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid() || !std::filesystem::exists(e.path() / ".held", ec))
      continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(e.path(), ec);
    ::close(fd);
  }
}

}  // namespace scratch_detail

// The folder, ending in '/'.
inline std::string ScratchFolder() {
  static const std::string folder = [] {
    namespace d = scratch_detail;
    const char* chosen = std::getenv("PLIX_FUZZ_SCRATCH");
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = chosen && *chosen ? chosen : tmp && *tmp ? tmp : "/tmp";
    d::RemoveDead(base);
    std::string pattern = base + "/plix-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    // Held to the end: closed only by the process's end.
    const int lock = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) std::abort();
    const int held = ::open((pattern + "/.held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (held < 0) std::abort();
    ::close(held);
    d::Made() = pattern;
    std::atexit(d::RemoveMade);
    struct sigaction stop {};
    stop.sa_handler = d::OnStop;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, &d::gPrevious[0]);
    ::sigaction(SIGTERM, &stop, &d::gPrevious[1]);
    return pattern + "/";
  }();
  return folder;
}

}  // namespace Plix::Fuzz
