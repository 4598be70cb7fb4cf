// A busy story day (demos/area6-day42.dmo, or the demo named on the command
// line) played back through the whole program at full speed: every update,
// every frame drawn into the emulated screen and presented in an SDL window
// on SDL's dummy video driver, and the sound mixed, 441 stereo frames per
// update. The clock is a manual one that moves when the main loop waits,
// so the playback keeps the game's own rates (100 updates and a frame per
// refresh of the recorded display per game second) with no waiting at all.
// Measured: the process's CPU time from the moment the floor is up to the
// close, per second of game time, as a share of one core; and the real
// time from the start to the main menu (the logos pass at once: their
// timing is not work). Three playbacks, each in a process of its own (the
// game keeps some state in globals); the best counts. Once per run the
// playback must end as recorded (the players' file bytes and the final
// screen in the demo's .expect), or the program fails. A report: nothing
// runs beside it as a reference. Ends with "report day_cpu_percent
// <percent>".
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/platform/AudioMixer.h"
#include "framework/platform/Clock.h"
#include "framework/platform/CommandLine.h"
#include "tools/demos/DemoHarness.h"

namespace {

using Plix::Demos::Outcome;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

class TimedGame : public Plix::Demos::DemoGame {
public:
  void UpdateTick() override {
    DemoGame::UpdateTick();
    // A tick's worth of sound: 10 ms at 44100 Hz.
    Plix::MixAudio(mMix.data(), 441);
    if (mMainMenu && mMenuSeconds < 0)
      mMenuSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    if (mBoard && mDayCpu < 0) {
      mDayCpu = CpuSeconds();
      mDayTick = mTicksDone;
      mDayDraws = mDrawsDone.load();
    }
  }
  std::vector<int16_t> mMix = std::vector<int16_t>(441 * 2);
  std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
  double mMenuSeconds = -1;
  double mDayCpu = -1;
  int mDayTick = 0;
  int mDayDraws = 0;
};

struct Run {
  bool ok = false;
  Outcome outcome;
  std::string Text() const {
    char numbers[160];
    std::snprintf(numbers, sizeof(numbers), "%d %.9g %.9g %.9g %.9g\n", ok ? 1 : 0, menuSeconds, cpuPercent,
                  gameSeconds, framesPerSecond);
    return numbers + outcome.Text();
  }
  static Run FromText(const std::string& text) {
    Run run;
    int ok = 0;
    if (std::sscanf(text.c_str(), "%d %lf %lf %lf %lf", &ok, &run.menuSeconds, &run.cpuPercent, &run.gameSeconds,
                    &run.framesPerSecond) != 5)
      return run;
    std::string error;
    run.ok = ok != 0 && Plix::Demos::ParseOutcome(text.substr(text.find('\n') + 1), run.outcome, error);
    return run;
  }
  double menuSeconds = 0;
  double cpuPercent = 0;
  double gameSeconds = 0;
  double framesPerSecond = 0;
};

Run Play(const std::string& demo, const std::string& start) {
  Run run;
  Plix::Demos::Sandbox sandbox("game-bench");
  if (!start.empty() && !sandbox.PlaceProfile(start)) return run;
  Plix::FakeClock clock(1000);
  Plix::SetClock(&clock);
  Plix::SetOfflineAudioForTesting(true);
  const std::string file = "-demofile=" + demo;
  const char* argv[] = {"zovad", "-play", file.c_str()};
  Plix::SetCommandLineArgs(3, argv);
  auto game = std::make_unique<TimedGame>();
  game->Init();
  if (game->mDemoPlaying && !game->IsShuttingDown()) {
    game->Start();
    const double cpu = CpuSeconds();
    run.outcome = game->GetOutcome();
    run.ok = !game->Overran() && game->mDayCpu >= 0;
    run.menuSeconds = game->mMenuSeconds;
    run.gameSeconds = (game->mFinalUpdate - game->mDayTick) / 100.0;
    if (run.gameSeconds > 0) {
      run.cpuPercent = 100.0 * (cpu - game->mDayCpu) / run.gameSeconds;
      run.framesPerSecond = (game->mDrawsDone.load() - game->mDayDraws) / run.gameSeconds;
    }
  }
  game.reset();
  Plix::SetCommandLineArgs(0, nullptr);
  Plix::SetOfflineAudioForTesting(false);
  Plix::SetClock(nullptr);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "area6-day42";
  const std::string base = Plix::Demos::DemoFolder() + "/" + name;
  std::ifstream in(base + ".expect");
  std::ostringstream text;
  text << in.rdbuf();
  Outcome expected;
  std::string error;
  if (!Plix::Demos::ParseOutcome(text.str(), expected, error)) {
    std::fprintf(stderr, "FAILED: %s.expect: %s\n", base.c_str(), error.c_str());
    return 1;
  }
  const std::string start = std::filesystem::exists(base + ".start") ? base + ".start" : "";
  Run best;
  for (int i = 0; i < 3; ++i) {
    // The playback in a child, its numbers back through a pipe.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 1;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      const std::string text = Play(base + ".dmo", start).Text();
      if (write(pipeEnds[1], text.data(), text.size()) < 0) _exit(1);
      _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char chunk[512];
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof(chunk))) > 0;) text.append(chunk, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const Run run = Run::FromText(text);
    if (!run.ok || !(run.outcome == expected)) {
      std::fprintf(stderr, "FAILED: the playback of %s.dmo did not end as recorded:\n%sexpected:\n%s", base.c_str(),
                   run.outcome.Text().c_str(), expected.Text().c_str());
      return 1;
    }
    if (i == 0) std::printf("check day_cpu_percent: %s.dmo ends as recorded (%s)\n", name.c_str(),
                            run.outcome.mScreen.c_str());
    std::printf("playback %d: %.1f game seconds, %.1f frames per game second, %.2f%% of a core, main menu after %.3f s\n",
                i + 1, run.gameSeconds, run.framesPerSecond, run.cpuPercent, run.menuSeconds);
    if (i == 0 || run.cpuPercent < best.cpuPercent) best.cpuPercent = run.cpuPercent;
    if (i == 0 || run.menuSeconds < best.menuSeconds) best.menuSeconds = run.menuSeconds;
  }
  std::printf("start_to_main_menu %.3f s\n", best.menuSeconds);
  std::printf("a report: no reference beside it\n");
  std::printf("report day_cpu_percent %.3f\n", best.cpuPercent);
  return 0;
}
