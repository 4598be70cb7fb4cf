#pragma once
// The game as the benchmarks that go to its main menu run it: windowed,
// with its data in the working directory rather than beside the program,
// and skipping the logos as a click would (their fixed timing is not work).
#include <string>

#include "game/app/GameApp.h"

namespace Plix::Bench {

class MenuBenchGame : public GameApp {
public:
  bool mBenchWindowed = true;  // false: full screen, as a fresh player starts
  bool HandleChangeDir(const std::string&) override { return true; }
  void FinishInit() override {
    SetWindowedMode(mBenchWindowed);
    GameApp::FinishInit();
    if (mSplash) SplashToLoader();
    // The game deletes the logos in the step a click ends them: here,
    // outside any step, nothing would until the program ends.
    FlushDeferredDeletes();
  }
};

}  // namespace Plix::Bench
