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
// ends the program with that save's exit code. A present, making,
// showing, placing, reshaping or raising a window, and the close's hiding
// of it, are such waits too: a frozen display server, or a window manager
// that grants no map, holds the main thread there.
//
// Whatever else ends the session from inside the loop without a way back
// to it (the X connection lost, exit() called by a library) goes the same
// way: EndSessionNow. No object of this file is left at exit that could
// call std::terminate, and from the end of the loop on a crash ends the
// process at once (EndAtOnceOnCrash): what its report would touch may be
// gone.
#include <chrono>
#include <cstdint>
#include <functional>

namespace Plix {

class QuitSignalWatch {
public:
  // From the thread that runs the main loop. `save` runs on the watching
  // thread while the main thread is held, or on the main thread inside
  // the window system (EndSessionNow); it may not touch the window system,
  // tells what went wrong on standard error alone, and returns the exit
  // code.
  QuitSignalWatch(std::function<int()> save, std::chrono::milliseconds grace = std::chrono::seconds(3));
  // Gives the signals back as they were.
  ~QuitSignalWatch();
  QuitSignalWatch(const QuitSignalWatch&) = delete;
  QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;
};

// True once for each request to end that came while a watch was on.
bool TakeQuitSignal();

// Ends the program at once with the watch's save, for a cause the main loop
// cannot be told of: on the main thread it saves there; on another, the
// watching thread saves once the main thread waits for the window system,
// and the caller waits for the end. The exit code is the save's where that
// failed, else `code`. Without a watch, or called again on the thread that
// saves (the save met the same cause), it ends at once with 1, unsaved.
[[noreturn]] void EndSessionNow(int code);

// Around a box's own loop: SIGTERM, SIGINT and SIGHUP close the box, with or
// without a watch (a start has none; SDL's quit event covers neither every
// signal nor every box), and are caught meanwhile where no watch is on: the
// program then goes on as at the box's answer.
class QuitSignalsInBox {
public:
  QuitSignalsInBox();
  ~QuitSignalsInBox();
  QuitSignalsInBox(const QuitSignalsInBox&) = delete;
  QuitSignalsInBox& operator=(const QuitSignalsInBox&) = delete;
  // One came since the box opened.
  bool Came() const;

private:
  unsigned mSeen;
  bool mOwn;
};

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
