#pragma once
#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace Plix::Testing {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return mPath; }
  // Path of a name inside the folder.
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
  std::string mPath;
};

// Runs the test body with the working directory changed to a folder.
class ScopedCwd {
public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();

private:
  std::string mOld;
};

// Sends the lines told to the player (TellPlayer) to `sink` for the scope
// of the object, and to standard error again however the scope ends: a
// failed ASSERT returns at once, and a sink left set would write into the
// finished frame of the test that set it.
class ScopedPlayerOutput {
public:
  explicit ScopedPlayerOutput(std::function<void(const std::string&)> sink);
  ~ScopedPlayerOutput();
  ScopedPlayerOutput(const ScopedPlayerOutput&) = delete;
  ScopedPlayerOutput& operator=(const ScopedPlayerOutput&) = delete;
};

// Sets an environment variable for the scope of the object.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

private:
  std::string mName;
  std::string mOld;
  bool mHad = false;
};

// Audio devices open without SDL for the scope of the object; the mixer is
// pulled by hand.
class OfflineAudio {
public:
  OfflineAudio();
  ~OfflineAudio();
  OfflineAudio(const OfflineAudio&) = delete;
  OfflineAudio& operator=(const OfflineAudio&) = delete;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Files of the kinds a reader must refuse without reading to their end or
// waiting: a FIFO no one writes, links to endless and empty devices, a
// folder. Made at `path`.
enum class HostileFile { kFifo, kZeroDevice, kNullDevice, kFolder };
// All of them, for a reader that must refuse each.
inline constexpr HostileFile kEveryHostileFile[] = {HostileFile::kFifo, HostileFile::kZeroDevice,
                                                    HostileFile::kNullDevice, HostileFile::kFolder};
const char* HostileFileName(HostileFile kind);
void MakeHostileFile(HostileFile kind, const std::string& path);
// Runs `read` on a thread of its own and waits for it, up to a generous
// bound; false when it did not return by then, after letting it go (a
// writer opens and closes the FIFO at `fifo`, where it would be blocked).
bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& read);
// Asks `condition` every millisecond until it holds, up to `seconds`;
// whether it came. For what another thread does, however slowly the
// machine runs it.
bool WaitUntil(const std::function<bool()>& condition, int seconds = 60);

// A readable name for a case of a parameterised test, made from any text:
// letters and digits are kept, a minus sign before a digit reads "Minus",
// and every other run of characters becomes one '_'.
std::string ParamName(const std::string& text);
// The same for a number, as printed with %g ("-0.25" gives "Minus0_25").
std::string ParamName(double number);

// fork(), but the child is killed (with `signal`) when the thread that
// forked it ends, however it ends: killed, crashed, stopped by the watchdog.
// A child left behind would spin a core and hold the test's folder. Call
// it from the thread that outlives the child (the test's own).
int ForkDyingWithParent(int signal = SIGKILL);

// Runs `body` in such a child and returns what it returned (what went
// wrong, by this file's habit); "the child ended badly: ..." when the
// child did not return from it.
std::string InChild(const std::function<std::string()>& body);

// Takes one capability (CAP_FOWNER, CAP_CHOWN: <linux/capability.h>) out
// of the calling thread's effective set for the scope of the object, so
// that root meets a refusal a user would (another user's file in a sticky
// folder, a group it is not in); other threads keep theirs. Dropped() is
// false where there was none to take (not root).
class ScopedWithoutCapability {
public:
  explicit ScopedWithoutCapability(int capability);
  ~ScopedWithoutCapability();
  ScopedWithoutCapability(const ScopedWithoutCapability&) = delete;
  ScopedWithoutCapability& operator=(const ScopedWithoutCapability&) = delete;
  bool Dropped() const { return mDropped; }

private:
  int mCapability;
  bool mDropped = false;
};

// The project's source and build folders of this build.
std::string SourceDir();
std::string BinaryDir();

}  // namespace Plix::Testing
