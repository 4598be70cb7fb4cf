#pragma once

// A window backend whose pump can be held up for good, as SDL's is on a
// lost connection: the tests of how a request to end still ends the game.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "framework/platform/FakeWindowBackend.h"

namespace Plix::Testing {

// Tells `mReady` when the loop polls it for the first time once armed; held
// up there for good once `mStuck`; calls exit() there (as a library may)
// once `mExits`.
class HeldBackend : public FakeWindowBackend {
public:
  void PollEvents(std::vector<MSG>& out) override {
    if (mReady >= 0) {
      const char byte = 1;
      if (::write(mReady, &byte, 1) == 1) mReady = -1;
    }
    if (mExits) std::exit(3);
    while (mStuck) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FakeWindowBackend::PollEvents(out);
  }
  int mReady = -1;
  bool mStuck = false;
  bool mExits = false;
};

}  // namespace Plix::Testing
