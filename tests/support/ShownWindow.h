#pragma once
// A shown window of the real SDL backend, for the tests that look at what a
// window presents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/platform/SdlWindow.h"

namespace Plix::Testing {

// Windows on Xvfb where there is a display, else on SDL's dummy driver,
// presenting in software unless the environment asks for another renderer.
inline void UseSoftwareWindows() {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
}

// A shown window whose client area stands at x, y (-1 centres it). A window
// that cannot be made fails the test with SDL's reason and comes back empty.
inline std::unique_ptr<SdlWindow> ShownWindow(const std::string& title, int width, int height, int x = -1,
                                              int y = -1) {
  SdlWindowDesc desc;
  desc.title = title;
  desc.x = x;
  desc.y = y;
  desc.width = width;
  desc.height = height;
  desc.visible = true;
  std::string error;
  auto window = SdlWindow::Create(desc, &error);
  EXPECT_TRUE(window) << error;
  return window;
}

}  // namespace Plix::Testing
