// How much more than what really changes the game repaints and presents,
// over two runs of the whole program. The main menu for a fixed number of
// updates from the moment it has slid in, the random generators seeded
// afresh with a fixed seed when the loading ends (the real time the loading
// takes still shifts the phase of updates and frames a little: its figures
// vary by a few parts in a thousand). A recorded busy story day
// (demos/area6-day42.dmo, or the demo named on the command line) played
// back from the moment the floor is up to its close. Both run as bench/game
// runs a demo: windowed, on SDL's dummy drivers, with a manual clock that
// moves when the main loop waits, so every frame the game would show is
// drawn and presented.
// Counted for each present that reaches the window (SDL's window surface
// updates, seen on their way to SDL): the pixels that differ from the
// previously presented picture ("changed"), the pixels the widget manager
// repainted for it (its drawn region) and the pixels handed to the window
// ("presented"). Each run is checked: every present must show the frame
// the game drew (outside the drawn cursor), every tenth pass must equal a
// whole redraw over a cleared frame (the widget manager's check), the menu
// must still be up after its updates, and the demo must end as recorded
// (the .expect beside it). Each run is a process of its own (the game keeps
// some state in globals). Ends with "ratio repainted_to_changed_<menu|day>"
// and "ratio presented_to_changed_<menu|day>": the sums of repainted (or
// presented) pixels over the sum of changed pixels.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/Random.h"
#include "framework/graphics/DDInterface.h"
#include "framework/platform/AudioMixer.h"
#include "framework/platform/Clock.h"
#include "framework/platform/CRand.h"
#include "framework/platform/CommandLine.h"
#include "framework/platform/DDraw.h"
#include "framework/platform/SdlWindow.h"
#include "framework/platform/WinMessages.h"
#include "framework/platform/WindowSystem.h"
#include "framework/widget/Repainter.h"
#include "framework/widget/WidgetManager.h"
#include "game/screens/MainMenu.h"
#include "tools/demos/DemoHarness.h"

namespace {

// The main menu's updates counted: 30 seconds of the game's time.
constexpr int kMenuUpdates = 3000;
// The whole-redraw check on every so many frames: it redraws the whole
// screen, many times the cost of a frame.
constexpr int kCheckEvery = 10;

struct Tally {
  bool counting = false;
  long long presents = 0;
  long long changed = 0;
  long long repainted = 0;
  long long presented = 0;
  // Presents compared with the frame the game drew, and those that did not
  // show it.
  long long compared = 0;
  long long unlike = 0;
  std::string firstUnlike;
  std::vector<uint8_t> last;  // the picture last presented
  int lastWidth = 0, lastHeight = 0, lastBytes = 0;
};
Tally gTally;

class CountingGame;
CountingGame* gGame = nullptr;

// The game with its real screens, as the demos run it. For the menu run it
// skips the logos as a click would (their fixed timing is not work) and
// counts from the moment the menu has slid in (as the player then sees it
// for as long as he stays); a played demo counts from the moment the floor
// is up.
class CountingGame : public Plix::Demos::DemoGame {
public:
  explicit CountingGame(bool menu) : mMenu(menu) {}
  // The menu's window is made the active one, as the system does for a
  // program started from the desktop (a played demo keeps its own).
  void FinishInit() override {
    if (mMenu) SetWindowedMode(true);
    DemoGame::FinishInit();
    if (!mMenu) return;
    if (mSplash) SplashToLoader();
    Plix::PostMessageA(MainWindow(), Plix::WM_ACTIVATEAPP, 1, 0);
  }
  // The loader screen runs as many updates as the loading thread takes,
  // drawing from the generators: the menu starts from the seed itself.
  void OnLoadingDone() override {
    if (mMenu) {
      Plix::SeedRandom(mRandomSeed);
      Plix::SRand(mRandomSeed);
    }
    DemoGame::OnLoadingDone();
  }
  void UpdateTick() override {
    DemoGame::UpdateTick();
    if (mFrom < 0 && (mMenu ? SlidIn() : mBoard != nullptr)) {
      mFrom = mTicksDone;
      gTally.counting = true;
    }
    if (mMenu && mFrom >= 0 && mTicksDone - mFrom >= kMenuUpdates && gTally.counting) {
      gTally.counting = false;
      mMenuStayed = mMainMenu != nullptr;
      AskToQuit();
    }
  }
  // A frame runs the widget manager's pass unless the display is lost or
  // the screen saver is on; what the pass repainted is its drawn region.
  // Checked only while counting: the loader's picture follows the loading
  // thread, so a whole redraw made a moment later may differ from it.
  bool DrawFrame() override {
    const bool lost = Plix::gDisplayLost;
    Widgets()->GetRepainter().SetCheckMode(gTally.counting && mFrames % kCheckEvery == 0);
    const bool shown = DemoGame::DrawFrame();
    if (gTally.counting && !lost && !Plix::gScreenSaverIdle) {
      ++mFrames;
      gTally.repainted += Widgets()->GetDrawnRegion().GetRegion().Area();
    }
    return shown;
  }

  bool SlidIn() const {
    const auto* menu = dynamic_cast<const Plix::MainMenu*>(mMainMenu);
    return menu && menu->GetQuitOffset() == 0 && menu->GetBuildingOffset() == 0;
  }

  const bool mMenu;
  int mFrom = -1;
  int mFrames = 0;  // the passes counted
  bool mMenuStayed = false;
};

// Whether the window shows the frame the game drew, outside the drawn
// cursor; false with where it does not in `where`. Only where the frame
// is shown unscaled at the window's own depth (which is how both runs
// show it).
bool ShowsFrame(const SDL_Surface* shown, std::string& where, bool& comparable) {
  comparable = false;
  Plix::DDInterface* display = gGame ? gGame->Display() : nullptr;
  Plix::IDirectDrawSurface* frame = display ? display->mDrawSurface : nullptr;
  if (!frame || display->mIs3D || frame->Format().dwRGBBitCount != 32 || shown->format->BytesPerPixel != 4 ||
      frame->Width() != shown->w || frame->Height() != shown->h)
    return true;
  comparable = true;
  // The drawn cursor's box; none without a drawn cursor.
  int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  if (display->mCursorImage) {
    cx0 = display->mCursorDrawnX - display->mCursorWidth / 2, cy0 = display->mCursorDrawnY - display->mCursorHeight / 2;
    cx1 = cx0 + display->mCursorWidth, cy1 = cy0 + display->mCursorHeight;
  }
  for (int y = 0; y < shown->h; ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch);
    const auto* b = reinterpret_cast<const uint32_t*>(frame->Pixels() + static_cast<size_t>(y) * frame->Pitch());
    for (int x = 0; x < shown->w; ++x)
      if (((a[x] ^ b[x]) & 0xFFFFFF) != 0 && !(x >= cx0 && x < cx1 && y >= cy0 && y < cy1)) {
        where = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        return false;
      }
  }
  return true;
}

// One present of the game's window: the window's surface holds what it
// shows now; `rects` the parts handed over (null: all of it).
// The picture is kept from every present, so that the first one counted
// compares with the one before it.
void NotePresent(SDL_Window* window, const SDL_Rect* rects, int count) {
  if (!gGame) return;
  Plix::SdlWindow* game = Plix::SdlWindow::FromHandle(gGame->MainWindow());
  if (!game || game->Native() != window) return;
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  if (!shown || shown->w <= 0 || shown->h <= 0) return;
  Tally& t = gTally;
  // Counted into a tally thrown away while not counting.
  Tally skipped;
  Tally& c = t.counting ? t : skipped;
  ++c.presents;
  if (rects) {
    for (int i = 0; i < count; ++i) c.presented += static_cast<long long>(rects[i].w) * rects[i].h;
  } else {
    c.presented += static_cast<long long>(shown->w) * shown->h;
  }
  const int bytes = shown->format->BytesPerPixel;
  const size_t row = static_cast<size_t>(shown->w) * bytes;
  const auto* pixels = static_cast<const uint8_t*>(shown->pixels);
  if (t.lastWidth != shown->w || t.lastHeight != shown->h || t.lastBytes != bytes) {
    // A new size or depth: every pixel is new.
    c.changed += static_cast<long long>(shown->w) * shown->h;
    t.lastWidth = shown->w, t.lastHeight = shown->h, t.lastBytes = bytes;
    t.last.assign(row * shown->h, 0);
  } else {
    for (int y = 0; y < shown->h; ++y) {
      const uint8_t* now = pixels + static_cast<size_t>(y) * shown->pitch;
      const uint8_t* before = t.last.data() + row * y;
      if (std::memcmp(now, before, row) == 0) continue;
      for (int x = 0; x < shown->w; ++x) {
        if (bytes == 4) {
          uint32_t a, b;
          std::memcpy(&a, now + x * 4, 4);
          std::memcpy(&b, before + x * 4, 4);
          c.changed += ((a ^ b) & 0xFFFFFF) != 0;
        } else {
          c.changed += std::memcmp(now + x * bytes, before + x * bytes, bytes) != 0;
        }
      }
    }
  }
  for (int y = 0; y < shown->h; ++y)
    std::memcpy(t.last.data() + row * y, pixels + static_cast<size_t>(y) * shown->pitch, row);
  if (!t.counting) return;
  std::string where;
  bool comparable = false;
  if (!ShowsFrame(shown, where, comparable)) {
    if (t.unlike++ == 0)
      t.firstUnlike = "present " + std::to_string(t.presents) + " (update " + std::to_string(gGame->mTicksDone) +
                      ") shows another picture than the frame at " + where;
  }
  t.compared += comparable;
}

thread_local bool tInHook = false;

}  // namespace

// The window's surface updates, seen on their way to SDL: the presents.
extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  using Real = int (*)(SDL_Window*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  if (!real) return -1;
  if (tInHook) return real(window);
  tInHook = true;
  const int result = real(window);
  if (result == 0) NotePresent(window, nullptr, 0);
  tInHook = false;
  return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  using Real = int (*)(SDL_Window*, const SDL_Rect*, int);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  if (!real) return -1;
  if (tInHook) return real(window, rects, count);
  tInHook = true;
  const int result = real(window, rects, count);
  if (result == 0) NotePresent(window, rects, count);
  tInHook = false;
  return result;
}

namespace {

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

struct Run {
  bool ok = false;
  std::string error;  // why it is not ok
  long long presents = 0, changed = 0, repainted = 0, presented = 0, compared = 0, passes = 0, frames = 0,
            updates = 0;
  std::string presenter;
  Plix::Demos::Outcome outcome;

  std::string Text() const {
    std::ostringstream out;
    out << (ok ? 1 : 0) << " " << presents << " " << changed << " " << repainted << " " << presented << " "
        << compared << " " << passes << " " << frames << " " << updates << "\n"
        << presenter << "\n"
        << OneLine(error) << "\n"
        << outcome.Text();
    return out.str();
  }
  static Run FromText(const std::string& text) {
    Run run;
    std::istringstream in(text);
    int ok = 0;
    std::string line;
    if (!(in >> ok >> run.presents >> run.changed >> run.repainted >> run.presented >> run.compared >> run.passes >>
          run.frames >> run.updates)) {
      run.error = "the run ended without its counts";
      return run;
    }
    std::getline(in, line);
    std::getline(in, run.presenter);
    std::getline(in, run.error);
    std::ostringstream rest;
    rest << in.rdbuf();
    std::string error;
    run.ok = ok != 0;
    if (run.ok && !Plix::Demos::ParseOutcome(rest.str(), run.outcome, error)) {
      run.ok = false;
      run.error = error;
    }
    return run;
  }
};

// One run in this process: the menu (an empty demo) or the demo's playback.
Run Play(const std::string& demo, const std::string& start) {
  Run run;
  const bool menu = demo.empty();
  Plix::Demos::Sandbox sandbox("redraw-bench");
  if (!start.empty() && !sandbox.PlaceProfile(start)) {
    run.error = "cannot place the starting players " + start;
    return run;
  }
  Plix::FakeClock clock(1000);
  Plix::SetClock(&clock);
  Plix::SetOfflineAudioForTesting(true);
  const std::string file = "-demofile=" + demo;
  const char* argv[] = {"zovad", "-play", file.c_str()};
  Plix::SetCommandLineArgs(menu ? 1 : 3, argv);
  auto game = std::make_unique<CountingGame>(menu);
  gGame = game.get();
  game->Init();
  if (game->IsShuttingDown() || game->IsQuitAsked() || (!menu && !game->mDemoPlaying)) {
    run.error = menu ? "the game did not start" : "the game did not start playing " + demo;
  } else {
    game->Start();
    gTally.counting = false;
    run.outcome = game->GetOutcome();
    run.passes = game->Widgets()->GetRepainter().GetCheckedPasses();
    run.frames = game->mFrames;
    run.updates = game->mFrom < 0 ? 0 : game->mFinalUpdate - game->mFrom;
    Plix::SdlWindow* window = Plix::SdlWindow::FromHandle(game->MainWindow());
    run.presenter = window ? window->PresenterName() : "no window";
    const std::string fault = game->Widgets()->GetRepainter().GetCheckFault();
    if (game->mFrom < 0)
      run.error = menu ? "the main menu never slid in" : "the floor never came up";
    else if (menu && !game->mMenuStayed)
      run.error = "the main menu did not stay up for its updates";
    else if (!menu && game->Overran())
      run.error = "the playback ran past the demo's end without its close";
    else if (run.passes == 0)
      run.error = "no pass was compared with a whole redraw";
    else if (!fault.empty())
      run.error = "the whole-redraw check failed: " + fault;
    else if (gTally.unlike > 0)
      run.error = std::to_string(gTally.unlike) + " presents did not show the frame; the first: " + gTally.firstUnlike;
    else if (gTally.presents == 0 || gTally.compared != gTally.presents)
      run.error = "of " + std::to_string(gTally.presents) + " presents, " + std::to_string(gTally.compared) +
                  " could be compared with the frame (" + run.presenter + ")";
    else
      run.ok = true;
  }
  run.presents = gTally.presents;
  run.changed = gTally.changed;
  run.repainted = gTally.repainted;
  run.presented = gTally.presented;
  run.compared = gTally.compared;
  gGame = nullptr;
  game.reset();
  Plix::SetCommandLineArgs(0, nullptr);
  Plix::SetOfflineAudioForTesting(false);
  Plix::SetClock(nullptr);
  return run;
}

// The same in a child process, its numbers back through a pipe.
Run PlayInChild(const std::string& demo, const std::string& start) {
  int ends[2];
  if (pipe(ends) != 0) return Run{};
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string text = Play(demo, start).Text();
    if (write(ends[1], text.data(), text.size()) < 0) _exit(1);
    _exit(0);
  }
  close(ends[1]);
  std::string text;
  char chunk[512];
  for (ssize_t n; (n = read(ends[0], chunk, sizeof(chunk))) > 0;) text.append(chunk, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Run run = Run::FromText(text);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.ok = false;
    if (run.error.empty()) run.error = "the run's process did not end cleanly";
  }
  return run;
}

void Report(const char* name, const Run& run) {
  const double n = run.presents > 0 ? static_cast<double>(run.presents) : 1;
  std::printf("%s: %lld presents over %lld updates; per present %.1fk changed, %.1fk repainted, %.1fk presented\n",
              name, run.presents, run.updates, run.changed / n / 1000, run.repainted / n / 1000,
              run.presented / n / 1000);
  std::printf("total changed_%s %lld\ntotal repainted_%s %lld\ntotal presented_%s %lld\n", name, run.changed, name,
              run.repainted, name, run.presented);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "area6-day42";
  const std::string base = Plix::Demos::DemoFolder() + "/" + name;
  std::ifstream in(base + ".expect");
  std::ostringstream text;
  text << in.rdbuf();
  Plix::Demos::Outcome expected;
  std::string error;
  if (!Plix::Demos::ParseOutcome(text.str(), expected, error)) {
    std::fprintf(stderr, "FAILED: %s.expect: %s\n", base.c_str(), error.c_str());
    return 1;
  }
  const std::string start = std::filesystem::exists(base + ".start") ? base + ".start" : "";

  const Run menu = PlayInChild("", "");
  if (!menu.ok) {
    std::fprintf(stderr, "FAILED: the main menu: %s\n", menu.error.c_str());
    return 1;
  }
  std::printf("check menu: %lld updates of the main menu, %lld presents (%s), each showing the frame drawn; %lld "
              "checks of %lld passes equal to a whole redraw\n",
              menu.updates, menu.presents, menu.presenter.c_str(), menu.passes, menu.frames);

  const Run day = PlayInChild(base + ".dmo", start);
  if (!day.ok) {
    std::fprintf(stderr, "FAILED: %s.dmo: %s\n", base.c_str(), day.error.c_str());
    return 1;
  }
  if (!(day.outcome == expected)) {
    std::fprintf(stderr, "FAILED: the playback of %s.dmo did not end as recorded:\n%sexpected:\n%s", base.c_str(),
                 day.outcome.Text().c_str(), expected.Text().c_str());
    return 1;
  }
  std::printf("check day: %s.dmo ends as recorded (%s, update %d), %lld presents (%s), each showing the frame drawn; "
              "%lld checks of %lld passes equal to a whole redraw\n",
              name.c_str(), day.outcome.mScreen.c_str(), day.outcome.mUpdates, day.presents, day.presenter.c_str(),
              day.passes, day.frames);
  if (menu.changed <= 0 || day.changed <= 0) {
    std::fprintf(stderr, "FAILED: nothing changed on the screen\n");
    return 1;
  }
  Report("menu", menu);
  Report("day", day);
  std::printf("ratio repainted_to_changed_menu %.3f\n", static_cast<double>(menu.repainted) / menu.changed);
  std::printf("ratio repainted_to_changed_day %.3f\n", static_cast<double>(day.repainted) / day.changed);
  std::printf("ratio presented_to_changed_menu %.3f\n", static_cast<double>(menu.presented) / menu.changed);
  std::printf("ratio presented_to_changed_day %.3f\n", static_cast<double>(day.presented) / day.changed);
  return 0;
}
