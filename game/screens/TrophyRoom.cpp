/*
 * Shows the current player's ten trophies and reputation stars, with a caption that follows the
 * mouse and sparkles on the trophies won. MouseMove sets the hovered trophy and the wanted
 * caption; UpdateScreen fades towards that caption and spawns sparkles, favouring the hovered
 * trophy; Draw paints the result. Trophy index i means the same in kTrophyTable, mTrophyImages and
 * the profile's grades, so their orders must agree.
 */
#include "game/screens/TrophyRoom.h"

#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/CRand.h"
#include "game/app/AlphaButton.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/PlayerProfile.h"
#include "game/screens/GameDialog.h"

namespace Plix {

namespace {

constexpr int kResultExit = 1;
// A full fade from 255 to 0 takes 16 updates, and a change of caption about twice that.
constexpr int kTextStep = 16;
constexpr int kFrameTicks = 10;

struct Spot {
  int x;
  int y;
};

struct Trophy {
  const wchar_t* name;
  Spot place;
  // Offsets from the trophy's place, not screen positions: the first point of "Happy Customers"
  // lies at 119 + 25 = 144, 108 + 9 = 117.
  Spot sparkles[3];
};

const Trophy kTrophyTable[TrophyRoom::kTrophies] = {
    {L"Happy Customers", {119, 108}, {{25, 9}, {51, 62}, {7, 73}}},
    {L"Happy Monkeys", {570, 137}, {{18, 12}, {64, 15}, {7, 74}}},
    {L"Splendid Decoration", {83, 260}, {{23, 15}, {17, 77}, {57, 28}}},
    {L"Shiny Trashcan", {619, 275}, {{18, 5}, {47, 23}, {9, 62}}},
    {L"Lovely Entertainment", {153, 257}, {{17, 8}, {19, 60}, {51, 39}}},
    {L"Ice Cold Zarur", {496, 146}, {{20, 3}, {23, 45}, {19, 70}}},
    {L"Cash Saver", {195, 147}, {{35, 4}, {57, 29}, {5, 31}}},
    {L"Wonderful Ice Creams", {491, 266}, {{10, 3}, {54, 11}, {19, 72}}},
    {L"Special Servings", {216, 269}, {{14, 25}, {36, 54}, {18, 7}}},
    {L"Fast Deliveries", {551, 262}, {{9, 11}, {28, 67}, {55, 26}}},
};

// Filled from the left, one per star. Stars() clamps to 5, which keeps Draw inside this array.
const Spot kStarPlaces[5] = {{303, 154}, {332, 129}, {365, 111}, {398, 129}, {426, 154}};

void MakeTemplate(Animation& animation, Image* image, std::initializer_list<int> cels) {
  animation.SetImage(image);
  for (int cel : cels) animation.AddFrame(cel, kFrameTicks);
  animation.Reset();
}

// Centres on x using the font set on g: a text 100 wide at 379 starts at 329. Without a font it
// starts at x itself.
void WriteCentred(Graphics* g, const std::wstring& text, int x, int y) {
  Font* font = g->GetFont();
  g->WriteString(text, x - (font ? font->StringWidth(text) : 0) / 2, y);
}

}  // namespace

TrophyRoom::TrophyRoom(GameApp& app)
    : ScreenFrame(app, "TrophyRoom", "data/store.ogg"),
      mTrophyImages{IMAGE_TROPHY_ROOM_TROPHY_1, IMAGE_TROPHY_ROOM_TROPHY_2, IMAGE_TROPHY_ROOM_TROPHY_3,
                    IMAGE_TROPHY_ROOM_TROPHY_4, IMAGE_TROPHY_ROOM_TROPHY_5, IMAGE_TROPHY_ROOM_TROPHY_6,
                    IMAGE_TROPHY_ROOM_TROPHY_7, IMAGE_TROPHY_ROOM_TROPHY_8, IMAGE_TROPHY_ROOM_TROPHY_9,
                    IMAGE_TROPHY_ROOM_TROPHY_10},
      mMouseShown(Rand() % 4 == 0) {
  SetRepaintsChangesOnly(true);
  // Counted once for the visit; SpawnSparkle uses it to choose the pace.
  for (int i = 0; i < kTrophies; ++i)
    if (Grade(i) > 0) ++mWonCount;
  // These three are templates that SpawnSparkle copies; they are not drawn themselves.
  MakeTemplate(mBright1, IMAGE_TROPHY_ROOM_BRIGHT_1, {0, 1, 2, 1, 0});
  MakeTemplate(mBright3, IMAGE_TROPHY_ROOM_BRIGHT_3, {0, 1, 2, 1, 0});
  MakeTemplate(mSparkle, IMAGE_TROPHY_ROOM_SPARKLE, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  // Shown and wanted caption start out equal, so the first updates fade in rather than out.
  mShownText = mWantedText = mDefaultText = L"Select Trophy";
  mStarsText = L"You have a " + std::to_wstring(Stars()) + L" star";
}

TrophyRoom::~TrophyRoom() {
  // The list holds untyped pointers, so the sparkles still alive must be cast back and deleted
  // here.
  void* item = nullptr;
  while (mSparkles.PopFront(item)) delete static_cast<Animation*>(item);
}

const wchar_t* TrophyRoom::TrophyName(int i) { return i >= 0 && i < kTrophies ? kTrophyTable[i].name : L""; }

int TrophyRoom::Grade(int i) const {
  PlayerProfile* profile = mApp.GetCurrentProfile();
  return profile ? profile->GetTrophyGrade(i) : 0;
}

int TrophyRoom::Stars() const {
  PlayerProfile* profile = mApp.GetCurrentProfile();
  return profile ? std::clamp(profile->GetReputationStars(), 0, 5) : 0;
}

int TrophyRoom::GetTrophyCel(int i) const {
  const int grade = Grade(i);
  // Grades 1 to 3 map to cels 0 to 2; any other value, such as 0 for a trophy not won, shows cel
  // 3.
  return grade >= 1 && grade <= 3 ? grade - 1 : 3;
}

void TrophyRoom::CreateButtons() {
  AlphaButton* exit = AddButton(kExit, IMAGE_TROPHY_ROOM_EXIT, IMAGE_TROPHY_ROOM_EXIT_OVER, 600, 436);
  exit->SetImage(IMAGE_TROPHY_ROOM_EXIT, true);
  exit->SetStateImage(1, IMAGE_TROPHY_ROOM_EXIT_OVER);
  exit->CreateHitMask(0);
}

void TrophyRoom::UpdateScreen() {
  // The caption is exchanged only when fully transparent, so the words do not change while
  // visible. If the mouse returns to the old trophy halfway through, both texts match again and
  // the caption simply brightens.
  if (mShownText == mWantedText) {
    mTextAlpha = std::min(mTextAlpha + kTextStep, 255);
  } else {
    mTextAlpha = std::max(mTextAlpha - kTextStep, 0);
    if (mTextAlpha == 0) mShownText = mWantedText;
  }
  // Existing sparkles advance before a new one is made, so the new one is drawn with its first
  // frame.
  UpdateSparkles();
  if (--mSparkleCountdown <= 0) SpawnSparkle();
}

// Empties the list into a second one and back, which allows finished sparkles to be deleted
// without disturbing an iterator. The survivors keep their order.
void TrophyRoom::UpdateSparkles() {
  ObjectList keep;
  void* item = nullptr;
  while (mSparkles.PopFront(item)) {
    auto* sparkle = static_cast<Animation*>(item);
    sparkle->Update();
    if (sparkle->IsFinished())
      delete sparkle;
    else
      keep.PushBack(sparkle);
  }
  while (keep.PopFront(item)) mSparkles.PushBack(item);
}

void TrophyRoom::SpawnSparkle() {
  // With fewer than five trophies many random picks find nothing, so the waits are shorter to make
  // up for it: 12 to 61 updates instead of 25 to 124, and while hovering 5 to 16 instead of 10 to
  // 34.
  const bool many = mWonCount >= 5;
  int trophy;
  if (mHoveredTrophy >= 0) {
    // Three times in four the hovered trophy is taken; otherwise any of the ten, which may again
    // be the hovered one.
    trophy = Rand() % 4 < 3 ? mHoveredTrophy : Rand() % 10;
    mSparkleCountdown = many ? Rand() % 25 + 10 : Rand() % 12 + 5;
  } else {
    trophy = Rand() % 10;
    mSparkleCountdown = many ? Rand() % 100 + 25 : Rand() % 50 + 12;
  }
  // The countdown is already set by now, so a pick without a trophy costs a whole wait and is not
  // repeated at once.
  if (Grade(trophy) <= 0) return;
  const int pick = Rand() % 3;
  const Animation& from = pick == 0 ? mBright1 : pick == 1 ? mBright3 : mSparkle;
  auto* sparkle = new Animation(from);
  sparkle->ShareFrames();
  const Spot point = kTrophyTable[trophy].sparkles[Rand() % 3];
  Image* image = sparkle->GetImage();
  const int cw = image ? image->GetCellWidth() : 0;
  const int h = image ? image->GetHeight() : 0;
  // Moves the sparkle up and left by half a cell so that its middle sits on the point: with a cell
  // 20 wide, x 144 becomes 134.
  sparkle->SetPosition(kTrophyTable[trophy].place.x + point.x - cw / 2,
                       kTrophyTable[trophy].place.y + point.y - h / 2);
  sparkle->Reset();
  mSparkles.PushFront(sparkle);
}

void TrophyRoom::OnFadeResult(int result) {
  // The result is not looked at, since the map is the one place this room leads to. mApp is a
  // member, so the object must still exist for the next call.
  RemoveAndQueueDelete();
  mApp.TrophyRoomToMap();
}

bool TrophyRoom::IgnoresMouse() const { return mPauseCount > 0 || mApp.GetFadeState() == 2; }

void TrophyRoom::MouseMove(int x, int y) {
  if (IgnoresMouse()) return;
  const int before = mHoveredTrophy;
  // Found afresh on each move by comparing whole image cells, transparent parts included. The loop
  // does not stop at a hit, so where two cells overlap the later trophy wins.
  mHoveredTrophy = -1;
  for (int i = 0; i < kTrophies; ++i) {
    Image* image = mTrophyImages[i];
    if (!image) continue;
    const Spot at = kTrophyTable[i].place;
    if (x >= at.x && x < at.x + image->GetCellWidth() && y >= at.y && y < at.y + image->GetHeight())
      mHoveredTrophy = i;
  }
  // Sounds on entering a trophy, also when coming straight from another, but not on leaving one or
  // moving within it.
  if (mHoveredTrophy != before && mHoveredTrophy >= 0) mApp.PlaySound(SOUND_MOUSE_OVER_LONG);

  // A trophy takes precedence over the star area, and that area speaks up just when there is at
  // least one star to talk about.
  if (mHoveredTrophy >= 0)
    mWantedText = kTrophyTable[mHoveredTrophy].name;
  else if (Stars() > 0 && x >= 278 && x <= 470 && y >= 107 && y <= 380)
    mWantedText = mStarsText;
  else
    mWantedText = mDefaultText;

  // The old button loses its over look before the search, so leaving it restores the normal image
  // even if nothing new is found.
  if (mHovered) mHovered->SetState(0);
  mHovered = nullptr;
  ObjectListIterator it;
  for (it.Begin(mButtons); !it.AtEnd(); it.Next()) {
    auto* button = static_cast<AlphaButton*>(it.Get());
    if (button->GetState() != 3 && button->Contains(x, y)) mHovered = button;
  }
  if (mHovered) mHovered->SetState(1);
  mApp.SetCursor(mHovered || mHoveredTrophy >= 0 ? 1 : 0);
}

void TrophyRoom::MouseDown(int x, int y, int clickCount) {
  GameScreen::MouseDown(x, y, clickCount);
  if (IgnoresMouse()) return;
  // The exit under the press, though the mouse may not have moved since the
  // room stopped ignoring moves.
  MouseMove(x, y);
  mPressed = mHovered;
}

// While a button is held, it alone reacts. Dragging off clears mHovered, which makes MouseUpAt
// ignore the release; dragging back restores the click.
void TrophyRoom::MouseDrag(int x, int y) {
  if (IgnoresMouse() || !mPressed) return;
  if (mPressed->Contains(x, y)) {
    mHovered = mPressed;
    mHovered->SetState(1);
    mApp.SetCursor(1);
  } else {
    mHovered = nullptr;
    mPressed->SetState(0);
    mApp.SetCursor(0);
  }
}

void TrophyRoom::MouseUpAt(int x, int y) {
  if (IgnoresMouse()) return;
  mApp.SetCursor(0);
  // No id check is needed because the exit is the one button CreateButtons adds.
  if (mPressed && mPressed == mHovered) LeaveWith(kResultExit);
  mPressed = nullptr;
  // The cursor and hover are worked out again for the place of the release, since dragging left
  // the trophies and caption alone.
  MouseMove(x, y);
}

void TrophyRoom::Draw(Graphics* g) {
  g->SetColor(Color(255, 255, 255));
  DrawImageIf(g, IMAGE_TROPHY_ROOM, 0, 0);
  if (mMouseShown) DrawImageIf(g, IMAGE_TROPHY_ROOM_MOUSE, 144, 456);
  const int stars = Stars();
  for (int s = 0; s < stars; ++s) DrawImageIf(g, IMAGE_TROPHY_ROOM_STAR, kStarPlaces[s].x, kStarPlaces[s].y);
  // A missing image leaves its place empty; MouseMove skips it too, so it cannot be pointed at.
  for (int i = 0; i < kTrophies; ++i)
    if (mTrophyImages[i]) g->DrawImageCell(mTrophyImages[i], kTrophyTable[i].place.x, kTrophyTable[i].place.y, GetTrophyCel(i));
  if (FONT_RAVIE_10) {
    g->SetFont(FONT_RAVIE_10);
    g->SetColor(Color(0, 0, 0, mTextAlpha));
    // Compared by content, which tells the star caption apart without a separate flag. Its two
    // lines stand 10 above and below the single line's 428.
    if (mShownText == mStarsText) {
      WriteCentred(g, mShownText, 379, 418);
      WriteCentred(g, L"Zev Urore Bar", 379, 438);
    } else {
      WriteCentred(g, mShownText, 379, 428);
    }
    g->SetColor(Color(255, 255, 255));
  }
  ObjectListIterator it;
  // Drawn after the trophies and the caption so that they glitter on top, but under the button,
  // the fade and the pause veil.
  for (it.Begin(mSparkles); !it.AtEnd(); it.Next()) static_cast<Animation*>(it.Get())->Draw(*g);
  DrawButtons(g);
  mApp.DrawFade(g);
  if (mPauseCount > 0) {
    g->SetColor(Color(0, 0, 0, 64));
    g->FillRect(0, 0, mWidth, mHeight);
  }
}

}  // namespace Plix
