#pragma once

// A test that starts a process while threads of its own run (a game's
// listener) cannot run test code in a plain fork: the child has only the
// forking thread, and a lock another thread held at the fork (the
// sanitizer's allocator's) stays held in it for ever. Such a child runs the
// test program again at once instead, which does one task registered here
// in place of its tests (TestMain.cpp).

#include <sys/types.h>

#include <string>
#include <vector>

namespace Plix::Testing {

// What a task does with its arguments; its return is the process's exit
// code.
using ChildTaskBody = int (*)(const std::vector<std::string>& args);

// Registers `body` under `name` (a static object of the test file).
class ChildTask {
public:
  ChildTask(const char* name, ChildTaskBody body);
};

// Starts the test program again as a child that runs the task `name` with
// `args`, dying with the thread that started it (as ForkDyingWithParent);
// -1 when it could not be started. The child keeps this process's
// environment and working folder.
pid_t StartChildTask(const std::string& name, const std::vector<std::string>& args);

}  // namespace Plix::Testing
