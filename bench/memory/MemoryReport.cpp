// The program's memory half a second after the main menu is up ("menu", the
// default, in a window; "menu full", full screen on the whole desktop), or after 200 frames of a busy story day on the beach ("day", a
// window of 800 x 600 as the day benchmark draws it): the whole resident set,
// and the program's own part of it, the heap and the anonymous mappings
// (thread stacks included), not the shared libraries or files mapped in,
// from /proc/self/smaps. The largest parts are named: the biggest anonymous
// mappings, and the images the display holds with what each keeps (its
// pixels, palette indices, display-layout copy, run lengths, surface). Skips
// the logos as a click would. Prints "memory <part> <KiB>" lines, resident
// sizes: a report, with no reference beside it.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/MenuBenchGame.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/DDraw.h"
#include "framework/platform/WindowSystem.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/Splash.h"
#include "game/board/Board.h"
#include "game/screens/GameScreenFactory.h"
#include "tests/board/DayScene.h"

namespace {

struct Mapping {
  std::string name;
  size_t sizeKiB = 0, rssKiB = 0;
};

// Anonymous mappings (no file behind them), with their resident sizes.
std::vector<Mapping> AnonymousMappings() {
  std::ifstream in("/proc/self/smaps");
  std::vector<Mapping> out;
  std::string line;
  bool anonymous = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first.find('-') != std::string::npos && first.back() != ':') {
      std::string perms, offset, device, inode, path;
      fields >> perms >> offset >> device >> inode;
      std::getline(fields, path);
      path.erase(0, path.find_first_not_of(' '));
      anonymous = inode == "0" && (path.empty() || path[0] == '[') && path != "[vvar]" && path != "[vdso]" &&
                  path != "[vsyscall]";
      if (anonymous) out.push_back({path.empty() ? first : path, 0, 0});
    } else if (anonymous && first == "Size:") {
      fields >> out.back().sizeKiB;
    } else if (anonymous && first == "Rss:") {
      fields >> out.back().rssKiB;
    }
  }
  return out;
}

// The whole resident set (VmRSS), shared libraries included.
size_t ResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::strtoul(line.c_str() + 6, nullptr, 10);
  return 0;
}

struct ImageUse {
  std::string name;
  int width = 0, height = 0;
  size_t bits = 0, indices = 0, native = 0, runs = 0, surface = 0;
  size_t Total() const { return bits + indices + native + runs + surface; }
};

std::vector<ImageUse> Images(Plix::DDInterface* display) {
  std::vector<ImageUse> out;
  for (Plix::DDImage* image : display->mDDImageSet) {
    const size_t n = size_t(image->mWidth) * size_t(image->mHeight);
    ImageUse u;
    u.name = image->mName.empty() ? "(unnamed)" : image->mName;
    u.width = image->mWidth;
    u.height = image->mHeight;
    u.bits = image->mBits ? n * 4 : 0;
    u.indices = image->mColorIndices ? n + 256 * 4 : 0;
    // A palettised picture's display copy is its palette's.
    u.native = image->mNativeAlphaData ? (image->mColorTable ? 256 : n) * 4 : 0;
    u.runs = (image->mRLAlphaData ? n : 0) + (image->mRLAdditiveData ? n : 0);
    // The display copy without its clear stretches: its words and pieces,
    // and a run length for each word.
    if (image->mNativeRows) {
      u.native += image->mNativeRows->Bytes() - image->mNativeRows->wordCount;
      u.runs += image->mNativeRows->wordCount;
    }
    if (image->mSurface) u.surface = size_t(image->mSurface->Pitch()) * size_t(image->mSurface->Height());
    out.push_back(u);
  }
  std::sort(out.begin(), out.end(), [](const ImageUse& a, const ImageUse& b) { return a.Total() > b.Total(); });
  return out;
}

void Report(Plix::DDInterface* display);

class MenuGame : public Plix::Bench::MenuBenchGame {
public:
  // Half a second after loading, when the loader has handed back what it
  // freed.
  void OnLoadingDone() override {
    GameApp::OnLoadingDone();
    mReportAt = mTicksDone + 50;
  }
  void UpdateTick() override {
    GameApp::UpdateTick();
    if (mReportAt > 0 && mTicksDone >= mReportAt) {
      mReportAt = 0;
      Report(Display());
      AskToQuit();
    }
  }
  int mReportAt = 0;
};

// The game in a window, without its splash and loader, as the day benchmark
// runs it: what a day needs is loaded here.
class DayGame : public Plix::GameApp {
public:
  DayGame() { SetWindowedMode(true); }
  bool HandleChangeDir(const std::string&) override { return true; }
  // As the game is once its loading is done: the logos and the loading
  // screen's pictures are gone.
  void FinishInit() override {
    GameApp::FinishInit();
    if (mSplash) {
      Widgets()->RemoveWidget(mSplash);
      delete mSplash;
      mSplash = nullptr;
    }
    if (Resources()->IsGroupReady("Loading")) Resources()->FreeGroup("Loading");
    SweepSharedImages();
  }
};

int ReportDay() {
  auto game = std::make_unique<DayGame>();
  game->Init();
  if (!game->Display() || !game->LoadAndBindGroup("Permanent", false)) {
    std::fprintf(stderr, "FAILED: no display or no data in %s\n", PLIX_RUN_DIR);
    return 1;
  }
  Plix::ShowWindow(game->MainWindow(), Plix::SW_SHOW);
  game->EnableCustomCursors(false);
  game->mWaitForVSync = false;
  game->SetCurrentProfile(game->CreateProfile(L"Pemi"));
  auto* display = static_cast<Plix::DDInterface*>(game->Display());
  const Plix::Testing::DayMoment moment{5, 0.4f, false, 21};  // the beach: the most seats
  std::unique_ptr<Plix::Board> board;
  for (int frame = 0; frame < 200; ++frame) {
    if (frame % 50 == 0) {
      board.reset();
      board = Plix::Testing::MakeDayMoment(*game, moment);
      if (!board) {
        std::fprintf(stderr, "FAILED: the day could not be set up\n");
        return 1;
      }
      board->LaunchReputationStar();
      game->SetAppActive(true);
    }
    board->Update();
    board->UpdateSmooth(1.0);
    // What the main loop's update does besides: pictures no one holds go.
    game->SweepSharedImages();
    Plix::Graphics g(display->GetScreenImage());
    board->Draw(&g);
    display->Redraw();
  }
  Report(display);
  return 0;
}

void Report(Plix::DDInterface* display) {
  const std::vector<Mapping> maps = AnonymousMappings();
  size_t rss = 0, heap = 0, large = 0, small = 0;
  for (const Mapping& m : maps) {
    rss += m.rssKiB;
    if (m.name == "[heap]") heap += m.rssKiB;
    else if (m.rssKiB >= 1024) large += m.rssKiB;
    else small += m.rssKiB;
  }
  const struct mallinfo2 info = mallinfo2();
  std::printf("a report: no reference beside it\n");
  std::printf("memory resident_total %zu\n", ResidentKiB());
  std::printf("memory own_total %zu\n", rss);
  std::printf("memory heap_mapping %zu\n", heap);
  std::printf("memory anonymous_mappings_of_1MiB_or_more %zu\n", large);
  std::printf("memory other_anonymous_mappings %zu\n", small);
  std::printf("memory malloc_in_use %zu\n", (info.uordblks + info.hblkhd) / 1024);
  std::printf("memory malloc_free_kept %zu\n", info.fordblks / 1024);

  std::vector<Mapping> sorted = maps;
  std::sort(sorted.begin(), sorted.end(), [](const Mapping& a, const Mapping& b) { return a.rssKiB > b.rssKiB; });
  std::printf("\nlargest anonymous mappings (resident / size, KiB):\n");
  for (size_t i = 0; i < sorted.size() && i < 8; ++i)
    std::printf("  %-34s %8zu / %8zu\n", sorted[i].name.c_str(), sorted[i].rssKiB, sorted[i].sizeKiB);

  const std::vector<ImageUse> images = Images(display);
  ImageUse sum;
  for (const ImageUse& u : images) {
    sum.bits += u.bits;
    sum.indices += u.indices;
    sum.native += u.native;
    sum.runs += u.runs;
    sum.surface += u.surface;
  }
  std::printf("\n%zu images on the display (KiB):\n", images.size());
  std::printf("memory images_pixels %zu\n", sum.bits / 1024);
  std::printf("memory images_palette_indices %zu\n", sum.indices / 1024);
  std::printf("memory images_display_copies %zu\n", sum.native / 1024);
  std::printf("memory images_run_lengths %zu\n", sum.runs / 1024);
  std::printf("memory images_surfaces %zu\n", sum.surface / 1024);
  std::printf("memory images_total %zu\n", sum.Total() / 1024);
  std::printf("\nlargest images (KiB: total = pixels + indices + display copy + runs + surface):\n");
  for (size_t i = 0; i < images.size() && i < 12; ++i) {
    const ImageUse& u = images[i];
    std::printf("  %-40s %4dx%-4d %6zu = %zu + %zu + %zu + %zu + %zu\n", u.name.c_str(), u.width, u.height,
                u.Total() / 1024, u.bits / 1024, u.indices / 1024, u.native / 1024, u.runs / 1024, u.surface / 1024);
  }
}


}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "menu";
  const bool fullScreen = argc > 2 && std::string(argv[2]) == "full";
  if ((what != "menu" && what != "day") || (argc > 2 && (!fullScreen || what != "menu"))) {
    std::fprintf(stderr, "usage: %s [menu [full]|day]\n(a report of the program's memory: no reference beside it)\n",
                 argv[0]);
    return 2;
  }
  const Plix::Bench::BenchFolder folder("memory-report");
  std::filesystem::current_path(PLIX_RUN_DIR);
  if (what == "day") return ReportDay();
  auto* game = new MenuGame();
  game->mBenchWindowed = !fullScreen;
  Plix::GameScreenFactory screens(*game);
  game->SetScreenFactory(&screens);
  game->Init();
  game->Start();
  delete game;
  return 0;
}
