// Vurez stays where her last errand ended until the player sends her on:
// at the trash station after every delivery, at a table, at a stock, on
// her stage. On every shipped floor she stays in sight there, and so do the
// stations she is sent to: the pictures laid over the whole floor (the
// park's big tree) hide next to nothing of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/LevelTable.h"
#include "game/board/BarMovementNode.h"
#include "tests/characters/MonkeyTestSupport.h"

namespace Plix::monkey_in_sight_test {
namespace {

// Which pixels a drawing paints.
template <class Draw>
std::vector<bool> Mask(Draw&& draw) {
  MemoryImage canvas;
  canvas.Create(800, 600);
  Graphics g(&canvas);
  draw(g);
  std::vector<bool> mask(800 * 600);
  const uint32_t* bits = canvas.GetBits();
  for (int i = 0; i < 800 * 600; ++i) mask[i] = (bits[i] & 0xFF000000u) != 0;
  return mask;
}

struct Cover {
  int painted = 0;
  int hidden = 0;
};

Cover Covered(const std::vector<bool>& picture, const std::vector<bool>& over) {
  Cover c;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (!picture[i]) continue;
    ++c.painted;
    c.hidden += over[i];
  }
  return c;
}

class VurezInSight : public Testing::MonkeyFixture, public ::testing::WithParamInterface<int> {
protected:
  // The first story day on the area's floor, laid out by its own file.
  Board& AreaFloor(int area) {
    const std::string floor = "data/area" + std::to_string(area) + ".len";
    int day = -1;
    for (int i = mGame->GetLevelCount() - 1; i >= 0; --i)
      if (floor == mGame->GetLevel(i)->environmentFile) day = i;
    EXPECT_GE(day, 0) << "no day is played on " << floor;
    Player().SetStoryDays(day < 0 ? 0 : day);
    mOwnedBoard = std::make_unique<Board>(*mGame, 0, day < 0 ? 0 : day);
    mBoard = mOwnedBoard.get();
    EXPECT_TRUE(mBoard->LoadEnvironment(floor.c_str()));
    mMonkey = mBoard->GetMonkey();
    return *mBoard;
  }
};

TEST_P(VurezInSight, NothingLaidOverTheFloorHidesHerWhereSheWaitsNorHerStations) {
  const int area = GetParam();
  Board& board = AreaFloor(area);
  const std::vector<bool> over = Mask([&](Graphics& g) { board.DrawOverlayDecorations(g); });

  // Where an errand leaves her: every station's node, every table's, her
  // stage.
  int places = 0;
  for (BarMovementNode* node : board.mWalkNodes) {
    if (!node) continue;
    const int kind = node->GetKind();
    if (kind != kEnvTable && (kind < kEnvCounter || kind > kEnvMonkeyPlace)) continue;
    ++places;
    mMonkey->StandAtNode(node);
    const Cover c = Covered(Mask([&](Graphics& g) { mMonkey->Draw(g); }), over);
    ASSERT_GT(c.painted, 1000);
    EXPECT_LE(c.hidden * 10, c.painted) << "standing at node kind " << kind << " (" << node->GetX() << ", "
                                        << node->GetY() << "): " << c.hidden << " of her " << c.painted
                                        << " pixels hidden";
  }
  EXPECT_GE(places, 8);

  std::vector<AlphaButton*> stations = {board.mDishButton.get(), board.GetTrashStationButton(),
                                        board.mNapkinsButton.get(), board.mCookiesButton.get(),
                                        board.mJugglingButton.get(), board.mOrganButton.get()};
  for (auto& bottle : board.mLemonadeButtons) stations.push_back(bottle.get());
  for (AlphaButton* station : stations) {
    if (!station || !station->GetStateImage(0)) continue;
    const Cover c = Covered(Mask([&](Graphics& g) {
                              g.DrawImageCell(station->GetStateImage(0), station->GetX(), station->GetY(), 0);
                            }),
                            over);
    EXPECT_LE(c.hidden * 10, c.painted) << "station " << station->GetId() << ": " << c.hidden << " of its "
                                        << c.painted << " pixels hidden";
  }
}

INSTANTIATE_TEST_SUITE_P(Areas, VurezInSight, ::testing::Values(1, 2, 3, 4, 5, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Area" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace Plix::monkey_in_sight_test
