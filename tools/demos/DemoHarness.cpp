/*
 * Runs the real game on a recorded demo in a temporary folder and condenses how the run ended into
 * a few comparable lines. ReplayDemo sets up the sandbox, starts a DemoGame on the demo, lets the
 * main loop run to the close and then reads what DemoGame noted on the way. ReplayDemoInChild gets
 * the same from a separate process: the child goes through ReplayMain, writes a text file, and
 * ParseOutcome turns that text back into an Outcome. The sandbox must be made before the game,
 * because it sets the environment and working directory of the whole process.
 */
#include "tools/demos/DemoHarness.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "framework/app/Buffer.h"
#include "framework/platform/CommandLine.h"
#include "framework/platform/Files.h"
#include "framework/platform/Threads.h"
#include "framework/widget/Repainter.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/InfoBalloon.h"
#include "game/board/Board.h"
#include "game/board/Tutorial.h"
#include "game/characters/Girl.h"
#include "game/screens/BestSellers.h"
#include "game/screens/Map.h"

namespace Plix::Demos {

namespace {

// A played demo that runs on this long after its recorded length has lost
// its close.
constexpr int kOverrunUpdates = 500;

// DEMO_TRACE=1 prints the state every 500 updates, DEMO_TRACE_FROM=<n>
// every update from the nth on: where a playback leaves its recording.
bool Tracing(int update) {
  // Both variables are read once, at the first call, so changing them later in the process has no
  // effect. DEMO_TRACE_FROM works on its own: with 1200 each update from 1200 on is printed even
  // when DEMO_TRACE is unset.
  static const bool trace = std::getenv("DEMO_TRACE") != nullptr;
  static const char* from = std::getenv("DEMO_TRACE_FROM");
  return (trace && update % 500 == 0) || (from && update >= std::atoi(from));
}

}  // namespace

std::string DemoFolder() { return PLIX_DEMO_DIR; }

// The xor comes before the multiplication, and the product wraps at 64 bits. Changing either
// constant or the order of the two steps would invalidate the hashes in stored expectations. Empty
// input returns the starting value.
uint64_t HashBytes(const uint8_t* data, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// Writes the form ParseOutcome reads: a key, one space, then the value to the end of the line.
std::string Outcome::Text() const {
  char hash[32];
  // The hash is padded to 16 hex digits, which with the terminator takes 17 of the 32 bytes.
  std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(mProfileHash));
  std::ostringstream out;
  out << "profile " << mProfileSize << " " << hash << "\n"
      << "screen " << mScreen << "\n"
      << "updates " << mUpdates << "\n";
  return out.str();
}

// Lines may come in any order, and a repeated key replaces the earlier value. The outcome is
// filled while reading, so after a false return it may be partly overwritten.
bool ParseOutcome(const std::string& text, Outcome& outcome, std::string& error) {
  std::istringstream in(text);
  std::string line;
  bool profile = false, screen = false, updates = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    // Only the first space splits, so "screen board day 3 mode 0" gives the value "board day 3
    // mode 0". Without a space, substr takes the whole line as the key and the value is empty.
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "profile") {
      unsigned long long size = 0, hash = 0;
      if (std::sscanf(value.c_str(), "%llu %llx", &size, &hash) != 2) {
        error = "bad profile line: " + line;
        return false;
      }
      outcome.mProfileSize = static_cast<size_t>(size);
      outcome.mProfileHash = hash;
      profile = true;
    } else if (key == "screen") {
      outcome.mScreen = value;
      screen = true;
    } else if (key == "updates") {
      outcome.mUpdates = std::atoi(value.c_str());
      updates = true;
    } else {
      error = "unknown line: " + line;
      return false;
    }
  }
  // Without these flags a missing line would pass as the default value of its field.
  if (!profile || !screen || !updates) {
    error = "the profile, screen and updates lines are not all there";
    return false;
  }
  return true;
}

// ------------------------------------------------------------- sandbox

Sandbox::Sandbox(const std::string& tag) {
  // The process id keeps runs going on at the same time apart. The removal below clears what an
  // earlier process with the same id may have left.
  mFolder = (std::filesystem::temp_directory_path() / ("plix-" + tag + "-" + std::to_string(getpid()))).string();
  std::error_code ec;
  std::filesystem::remove_all(mFolder, ec);
  // This call takes no error code, so a folder that cannot be made throws instead of letting the
  // run go on.
  std::filesystem::create_directories(mFolder + "/runtime");
  // The XDG runtime folder has to be open to its owner alone; replace drops the group and other
  // bits.
  std::filesystem::permissions(mFolder + "/runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  // The last argument overwrites values already set, so the user's own folders are not used for
  // the run.
  setenv("XDG_CONFIG_HOME", (mFolder + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (mFolder + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (mFolder + "/runtime").c_str(), 1);
  // Headless, whatever display there is: the run must not depend on one.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  // From here on a relative path, such as that of the demo file, resolves against PLIX_RUN_DIR.
  std::filesystem::current_path(PLIX_RUN_DIR);
}

// The error code keeps a failed removal from throwing out of the destructor. The environment
// variables and working directory stay as the constructor set them.
Sandbox::~Sandbox() {
  std::error_code ec;
  std::filesystem::remove_all(mFolder, ec);
}

std::string Sandbox::ProfilePath() const {
  return Fs::UserDataFolder("VARNOK", "Zovad Uda Vodiz") + ProfileManager::kFileName;
}

// A failure to make the folder shows up as a failed copy, so the one result covers both steps.
bool Sandbox::PlaceProfile(const std::string& file) const {
  const std::filesystem::path to = ProfilePath();
  std::error_code ec;
  std::filesystem::create_directories(to.parent_path(), ec);
  return std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing, ec);
}


// ------------------------------------------------------------ the game

DemoGame::DemoGame() : mFactory(*this) {
  SetScreenFactory(&mFactory);
  // A window, not the whole desktop: nothing to change back afterwards.
  SetWindowedMode(true);
}

// Runs before the member mFactory is destroyed, and so before the base class destructor, which
// must not be left with a pointer to it.
DemoGame::~DemoGame() { SetScreenFactory(nullptr); }

// Notes the screen and update before the base class shuts down, while the screen pointers are
// still as the run left them. The conditions keep a repeated call, or one from another thread,
// from overwriting the notes.
void DemoGame::Shutdown() {
  if (!IsShuttingDown() && mMainThreadId != 0 && CurrentThreadId() == mMainThreadId) {
    mFinalScreen = ScreenIdentity();
    mFinalUpdate = mTicksDone;
  }
  GameApp::Shutdown();
}

void DemoGame::UpdateTick() {
  // The tick after a screen change: whatever the change left in the
  // players must be in the file it wrote.
  if (GetScreenChangeCount() != mCheckedChanges) {
    mCheckedChanges = GetScreenChangeCount();
    // Once one change has been found unsaved the comparison is skipped, which keeps the first
    // finding.
    const std::string unsaved = mUnsavedProfile.empty() ? UnsavedProfileChange() : std::string();
    if (!unsaved.empty())
      mUnsavedProfile = "after the change to " + ScreenIdentity() + " (update " + std::to_string(mTicksDone) +
                        "), the players' file lacks " + unsaved;
  }
  // The check above comes first so that this tick's play cannot alter the players before they are
  // compared.
  GameApp::UpdateTick();
  if (Tracing(mTicksDone)) std::fprintf(stderr, "%s %d: %s\n", mDemoPlaying ? "playback" : "update", mTicksDone,
                                        TraceLine().c_str());
  // For a demo of 12000 updates the quit is asked for at update 12501. The sum is made in 64 bits
  // so that a large recorded length cannot overflow, and mOverran lets the request go out once.
  if (mDemoPlaying && mTicksDone > static_cast<int64_t>(mDemoLength) + kOverrunUpdates && !mOverran) {
    mOverran = true;
    AskToQuit();
  }
}

std::string DemoGame::TraceLine() {
  std::string line = ScreenIdentity() + ", fade " + std::to_string(GetFadeState()) + ", active " +
                     std::to_string(IsAppActive() ? 1 : 0);
  // The cast gives null when no board is up, and the line then ends after the active flag. In the
  // board's part, -1 stands for no lesson or no balloon.
  if (auto* board = dynamic_cast<Board*>(mBoard)) {
    line += ", money " + std::to_string(board->mMoney) + " second " + std::to_string(board->mSeconds) + " paused " +
            std::to_string(board->mPauseDepth) + " mouse " + std::to_string(board->mMouseX) + "," +
            std::to_string(board->mMouseY);
    char more[96];
    Tutorial* lesson = board->GetTutorial();
    std::snprintf(more, sizeof(more), " girl %.3f lesson %d/%d balloon %d", board->GetGirl()->GetX(),
                  lesson ? lesson->GetId() : -1, lesson ? lesson->GetCurrentStep() : -1,
                  board->GetBalloon() ? board->GetBalloon()->GetShown() : -1);
    line += more;
  }
  return line;
}

// The text becomes part of the outcome, so changing a name, the order of the table or the
// punctuation makes stored expectations differ. Screens come in table order, not in the order they
// were opened.
std::string DemoGame::ScreenIdentity() {
  const struct {
    GameScreen* screen;
    const char* name;
  } screens[] = {{mBoard, "board"},          {mCircus, "circus"},   {mTrophyRoom, "trophy room"},
                 {mFlavorContest, "contest"}, {mStore, "store"},     {mMainMenu, "main menu"},
                 {mMap, "map"},              {mBestSellersScreen, "best sellers"},
                 {mHotel, "hotel"},          {mTheEndMap, "end map"}};
  std::string identity;
  for (const auto& s : screens) {
    if (!s.screen) continue;
    if (!identity.empty()) identity += " + ";
    identity += s.name;
    if (auto* board = dynamic_cast<Board*>(s.screen))
      identity += " day " + std::to_string(board->GetDay() + 1) + " mode " + std::to_string(board->GetMode());
    if (auto* map = dynamic_cast<Map*>(s.screen)) identity += " day " + std::to_string(map->ShownDayNumber());
    if (auto* table = dynamic_cast<BestSellers*>(s.screen))
      identity += " table " + std::to_string(table->GetShownTable()) + " new entry " +
                  std::to_string(table->GetNewEntryRank());
  }
  // Dialogs are added after this, so a dialog with no screen behind it reads "none, dialog 5".
  if (identity.empty()) identity = "none";
  for (const auto& [id, dialog] : mOpenDialogs)
    if (dialog) identity += ", dialog " + std::to_string(id);
  return identity;
}

// Writes the players in memory to a buffer rather than reading the file on disk. Call it after the
// close: until Shutdown has run, the screen is empty and the update count 0.
Outcome DemoGame::GetOutcome() {
  Outcome outcome;
  Buffer bytes;
  GetProfiles().WriteFile(bytes);
  outcome.mProfileSize = static_cast<size_t>(bytes.GetDataLen());
  outcome.mProfileHash = HashBytes(bytes.GetDataPtr(), outcome.mProfileSize);
  outcome.mScreen = mFinalScreen;
  outcome.mUpdates = mFinalUpdate;
  return outcome;
}

// -------------------------------------------------------------- replay

bool ReplayDemo(const std::string& demoFile, const std::string& startProfile, Outcome& outcome,
                std::string& error, int* exitCode) {
  // Declared before the game, so it is destroyed after it on early returns too, and the folder
  // outlives the game that uses it.
  Sandbox sandbox("demo-replay");
  if (!startProfile.empty() && !sandbox.PlaceProfile(startProfile)) {
    error = "cannot place the starting players " + startProfile;
    return false;
  }
  const std::string file = "-demofile=" + demoFile;
  const char* argv[] = {"zovad", "-play", file.c_str()};
  SetCommandLineArgs(3, argv);
  auto game = std::make_unique<DemoGame>();
  game->Init();
  if (!game->mDemoPlaying || game->IsQuitAsked() || game->IsShuttingDown()) {
    error = "the game did not start playing " + demoFile;
    return false;
  }
  // The playback's own skip to the end, drawing a frame now and then, each
  // checked against what the screens said had changed.
  game->mSkipToTick = INT32_MAX;
  game->Widgets()->GetRepainter().SetCheckMode(true);
  game->mSkipDrawTicks = 40;
  // Returns when the main loop has ended, so everything read below belongs to a finished run.
  game->Start();
  // What the checks need is copied out before the game is destroyed. The outcome and exit code are
  // therefore filled even when a check below returns false.
  outcome = game->GetOutcome();
  if (exitCode) *exitCode = game->ExitCode();
  const bool overran = game->Overran();
  const std::string unsaved = game->mUnsavedProfile;
  const std::string stale = game->Widgets()->GetRepainter().GetCheckFault();
  const int checked = game->Widgets()->GetRepainter().GetCheckedPasses();
  game.reset();
  SetCommandLineArgs(0, nullptr);
  if (overran) {
    error = "the playback ran past the demo's end without its close";
    return false;
  }
  if (!unsaved.empty()) {
    error = unsaved;
    return false;
  }
  if (!stale.empty()) {
    error = "a stale picture: " + stale;
    return false;
  }
  // With no drawn frame the empty stale text would prove nothing, so this counts as a failure.
  if (checked == 0) {
    error = "no frame was drawn";
    return false;
  }
  return true;
}

bool ReplayDemoInChild(const std::string& program, const std::string& demoFile, const std::string& startProfile,
                       Outcome& outcome, std::string& error) {
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("plix-demo-outcome-" + std::to_string(getpid()) + ".txt"))
                              .string();
  // The dash holds the argument's place, since ReplayMain expects exactly five; it turns the dash
  // back into an empty string.
  const std::string start = startProfile.empty() ? "-" : startProfile;
  std::vector<char*> args;
  std::string a0 = program, a1 = "--replay", a2 = demoFile, a3 = start, a4 = out;
  // The list points into the five named strings, which must live until the spawn, and ends with a
  // null as the call requires.
  for (std::string* a : {&a0, &a1, &a2, &a3, &a4}) args.push_back(a->data());
  args.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn does not search PATH, so program must be a path. It returns an error number, not
  // -1.
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
    error = "cannot start " + program;
    return false;
  }
  int status = 0;
  // The outcome file is complete only once the child has ended, so the wait comes before the read.
  waitpid(child, &status, 0);
  std::ifstream in(out);
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  std::error_code ec;
  std::filesystem::remove(out, ec);
  // On failure the file holds the child's error message instead of an outcome. A child ended by a
  // signal fails the first test, and its text may be empty.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "the playback failed: " + text.str();
    return false;
  }
  return ParseOutcome(text.str(), outcome, error);
}

// Returns 2 for a wrong number of arguments, 1 for a failed replay with its reason in the file,
// and 0 otherwise.
int ReplayMain(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string start = argv[3] == std::string("-") ? "" : argv[3];
  Outcome outcome;
  std::string error;
  const bool ok = ReplayDemo(argv[2], start, outcome, error);
  // Opened after the replay, which has changed the working directory, so a relative path would
  // land in PLIX_RUN_DIR.
  std::ofstream out(argv[4], std::ios::trunc);
  out << (ok ? outcome.Text() : error + "\n");
  return ok ? 0 : 1;
}

}  // namespace Plix::Demos
