#pragma once
// SIGTERM, SIGINT and SIGHUP while the main loop runs. SDL turns them into a quit
// event, but only inside its event pump, and a pump may never return (SDL's
// Wayland driver on a connection the compositor dropped spins in it): the
// program would never end, nor save. So they are caught here as well (SDL's
// handler, when it has one, still runs), the main loop is told (a
// WM_ENDSESSION for every window), and a thread watches: when the program
// has not ended a few seconds later, and the main thread is inside a wait
// for the window system, where it holds nothing of the program's half
// done, the thread keeps it there, saves what the close would save, and
// ends the program with that save's exit code. A present is such a wait
// too: a frozen display server holds the main thread there.
#include <chrono>
#include <cstdint>
#include <functional>

namespace Plix {

class QuitSignalWatch {
public:
  // From the thread that runs the main loop. `save` runs on the watching
  // thread while the main thread is held; it may not touch the window
  // system (the main thread is inside it), tells what went wrong on
  // standard error alone, and returns the exit code.
  QuitSignalWatch(std::function<int()> save, std::chrono::milliseconds grace = std::chrono::seconds(3));
  // Gives the signals back as they were.
  ~QuitSignalWatch();
  QuitSignalWatch(const QuitSignalWatch&) = delete;
  QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;
};

// True once for each request to end that came while a watch was on.
bool TakeQuitSignal();

// Around every wait of the main thread for the window system (a scope):
// where the watching thread may hold it.
class WindowSystemWait {
public:
  WindowSystemWait();
  ~WindowSystemWait();
  WindowSystemWait(const WindowSystemWait&) = delete;
  WindowSystemWait& operator=(const WindowSystemWait&) = delete;

private:
  bool mCounted;
};

}  // namespace Plix
