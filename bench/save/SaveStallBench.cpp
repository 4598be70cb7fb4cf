// The main thread's longest stall at a screen change, which saves the
// players' file (eight players and the tables, as a full game has them):
// written on the spot, as a write, two fsyncs and a rename (the reference),
// beside handed to the file writer, which writes it on its own thread.
// Ends with "ratio save_stall <our longest stall / the reference's>".
// scripts/save-stall.sh runs it with every fsync slowed to 200 ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/Buffer.h"
#include "framework/platform/FileWriter.h"
#include "framework/platform/Files.h"
#include "game/app/LevelTable.h"
#include "game/app/ProfileManager.h"

namespace Plix {
namespace {

// The players' file through the file writer, as the game hands it over.
class WriterFiles : public ProfileHost {
public:
  void PrepareDayFromProfile(PlayerProfile&) override {}
  void UpdateNewItemFlags(PlayerProfile&) override {}
  bool WriteProfileFile(const std::string& path, const Buffer& buffer, std::string*) override {
    const uint8_t* data = buffer.GetDataPtr();
    mWriter.Write(path, std::vector<uint8_t>(data, data + buffer.GetDataLen()));
    return true;
  }
  BackgroundFileWriter mWriter;
};

class DiskFiles : public ProfileHost {
public:
  void PrepareDayFromProfile(PlayerProfile&) override {}
  void UpdateNewItemFlags(PlayerProfile&) override {}
};

struct Stalls {
  double longest = 0;
  double total = 0;
};

// `changes` screen changes, each after a change to the players; the
// stall is the save's time on the calling thread.
Stalls Measure(ProfileManager& players, int changes) {
  Stalls s;
  for (int i = 0; i < changes; ++i) {
    players.GetProfile(i % ProfileManager::kProfileCount)->SetName(L"Player " + std::to_wstring(i));
    const auto from = std::chrono::steady_clock::now();
    if (!players.SaveProfiles()) std::fprintf(stderr, "save failed: %s\n", players.GetError().c_str());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    s.longest = std::max(s.longest, ms);
    s.total += ms;
  }
  return s;
}

// Eight players in a fresh players' file in `folder`.
void MakePlayers(ProfileManager& players, const std::string& folder, const LevelTable& levels) {
  players.SetFolder(folder);
  std::filesystem::create_directories(folder);
  players.LoadProfiles(levels);
  for (int i = 0; i < ProfileManager::kProfileCount; ++i) players.CreateProfile(L"Player");
}

}  // namespace
}  // namespace Plix

int main(int argc, char** argv) {
  using namespace Plix;
  const int changes = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("plix-save-bench-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  LevelTable none;

  DiskFiles disk;
  ProfileManager onTheSpot(&disk);
  MakePlayers(onTheSpot, folder + "/spot", none);
  const Stalls reference = Measure(onTheSpot, changes);

  WriterFiles writer;
  ProfileManager handedOver(&writer);
  MakePlayers(handedOver, folder + "/writer", none);
  const Stalls ours = Measure(handedOver, changes);
  writer.mWriter.Wait();

  // Both files hold the last snapshot.
  bool same = true;
  for (ProfileManager* players : {&onTheSpot, &handedOver}) {
    std::vector<uint8_t> bytes;
    Fs::ReadWholeFile(players->GetProfilePath(), bytes, ProfileManager::kMaxFileBytes);
    Buffer file;
    file.SetData(bytes.data(), static_cast<int>(bytes.size()));
    same = same && players->DescribeDifference(file).empty();
  }
  std::filesystem::remove_all(folder);
  if (!same || !writer.mWriter.TakeFailure().empty()) {
    std::fprintf(stderr, "FAILED: a players' file does not hold the last snapshot\n");
    return 1;
  }
  const char* delay = std::getenv("PLIX_FSYNC_DELAY_MS");
  std::printf("fsync delay: %s\n", std::getenv("LD_PRELOAD") ? (delay ? delay : "200") : "none (the disk's own)");
  std::printf("%d screen changes\n", changes);
  std::printf("on the spot:     longest stall %8.3f ms, mean %8.3f ms\n", reference.longest, reference.total / changes);
  std::printf("the file writer: longest stall %8.3f ms, mean %8.3f ms\n", ours.longest, ours.total / changes);
  std::printf("ratio save_stall %.6f\n", ours.longest / reference.longest);
  return 0;
}
