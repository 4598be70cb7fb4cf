#include "tests/app/AppTestSupport.h"

#include <algorithm>
#include <sstream>

#include "framework/platform/CommandLine.h"
#include "framework/platform/DebugOutput.h"
#include "framework/util/Utilities.h"
#include "framework/widget/WidgetManager.h"

namespace Plix::Testing {

TestApp::TestApp() {
  SetCompanyWord("TestCo");
  SetProductTitle("PlixTest");
  SetWindowTitle(L"PlixTest");
  SetRegKeyPath("TestCo\\PlixTest");
  SetAppSize(800, 600);
  SetSoundWithoutWindow(true);
}

AppFixture::AppFixture()
    : mRuntime("XDG_RUNTIME_DIR", mDir.Path()),
      mData("XDG_DATA_HOME", mDir / "data"),
      mConfig("XDG_CONFIG_HOME", mDir / "user-config"),
      mCache("XDG_CACHE_HOME", mDir / "cache"),
      mCwd(mDir.Path()) {
  mBackend.mFocusNewWindows = true;
  const char* args[] = {"/opt/plix/app"};
  SetCommandLineArgs(1, args);
  SetExitHandler([](int code) { throw ExitCalled{code}; });
  SetDebugOutputSink([this](const std::string& text) { mDebug += text; });
}

AppFixture::~AppFixture() {
  if (mProbe && mApp && mApp->Widgets()) mApp->Widgets()->RemoveWidget(mProbe.get());
  mProbe.reset();
  mApp.reset();
  SetDebugOutputSink(nullptr);
  SetExitHandler(nullptr);
  SetAppDataFolder("");
}

int AppFixture::InitApp() {
  try {
    mApp->Init();
  } catch (const ExitCalled& e) {
    return e.code;
  }
  return -1;
}

void AppFixture::RunFor(uint32_t ms) {
  const uint32_t end = mClock.Milliseconds() + ms;
  while (static_cast<int32_t>(mClock.Milliseconds() - end) < 0) mApp->MainLoopStep(nullptr);
}

void AppFixture::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  while (mApp->ProcessDeferredMessages()) {
  }
}

ProbeWidget& AppFixture::AddProbe() {
  mProbe = std::make_unique<ProbeWidget>();
  mProbe->Resize(0, 0, mApp->GetAppWidth(), mApp->GetAppHeight());
  mApp->Widgets()->AddWidget(mProbe.get());
  mApp->Widgets()->SetFocus(mProbe.get());
  return *mProbe;
}

std::vector<std::string> AppFixture::DebugLines() const {
  std::vector<std::string> lines;
  std::istringstream in(mDebug);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void ExpectToldOnceNaming(const std::vector<std::string>& told, const std::vector<FakeWindowBackend::Box>& boxes,
                          const std::string& a, const std::string& b) {
  const auto naming = [&](const std::string& text) {
    return text.find(a) != std::string::npos && text.find(b) != std::string::npos;
  };
  EXPECT_EQ(std::count_if(told.begin(), told.end(), naming), 1) << ::testing::PrintToString(told);
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [&](const FakeWindowBackend::Box& box) { return naming(WStringToUtf8(box.text)); }),
            1);
}

}  // namespace Plix::Testing
