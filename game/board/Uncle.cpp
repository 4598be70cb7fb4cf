// The uncle's award visit: appearing, the award balloon, the trophy lifted
// and bursting into stars, and leaving.
#include "game/board/Uncle.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/CRand.h"
#include "framework/sound/MusicInterface.h"
#include "game/app/Curve.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/InfoBalloon.h"
#include "game/app/Particle.h"
#include "game/board/Board.h"

namespace Plix {

namespace {

constexpr int kSong = 1;
// Both fades take 11 frame steps of 8 ticks each. The frame is raised before it is compared, so
// the cels drawn are 0 to 10.
constexpr int kLastFrame = 11;

struct TrophyRecord {
  // Points to the global image pointer rather than to the image, so StartAward reads whatever the
  // global holds at that moment.
  Image** image;
  // The point of the trophy's cel that is laid on a fixed spot of the uncle's picture. With the
  // uncle at (300, 200), the first trophy's (27, 111) puts its cel at (293, 261) in his hand and
  // at (325, 98) when lifted.
  int offsetX, offsetY;
  const wchar_t* name;
  // Ends in a space, because AwardText joins the grade's word straight on to it.
  const wchar_t* sentence;
};

const TrophyRecord kTrophies[Uncle::kTrophyCount] = {
    {&IMAGE_TROPHY_1, 27, 111, L"Happy Customers Trophy!",
     L"Many customers have left this place happy! Your award is the "},
    {&IMAGE_TROPHY_2, 29, 78, L"Happy Monkeys Trophy!", L"You have treated your monkeys very well! Your award is the "},
    {&IMAGE_TROPHY_3, 36, 83, L"Splendid Decoration Trophy!",
     L"All your tables look perfectly wonderful! Your award is the "},
    {&IMAGE_TROPHY_4, 18, 66, L"Shiny Trashcan Trophy!", L"You use the trashcan with great care! Your award is the "},
    {&IMAGE_TROPHY_5, 29, 79, L"Entertainment Trophy!",
     L"Your customers have been nicely entertained! Your award is the "},
    {&IMAGE_TROPHY_6, 26, 67, L"Ice Cold Zarur Trophy!",
     L"The need for napkins has been low despite the heat! Your award is the "},
    {&IMAGE_TROPHY_7, 33, 65, L"Saver's Trophy!", L"Saving money is a very smart thing to do! Your award is the "},
    {&IMAGE_TROPHY_8, 22, 75, L"Wonderful Ice Creams Trophy!",
     L"You've made many nice looking ice creams! Your award is the "},
    {&IMAGE_TROPHY_9, 26, 68, L"Special Servings Trophy!",
     L"Serving more than ice creams is a smart move! Your award is the "},
    {&IMAGE_TROPHY_10, 38, 79, L"Fast Delivery Trophy!",
     L"Vurez's performing greater than any human could do! Your award is the "},
};

// A number outside 0 to 9 falls back to the first trophy, so the table is not read past its ends.
const TrophyRecord& Record(int trophy) {
  return kTrophies[trophy >= 0 && trophy < Uncle::kTrophyCount ? trophy : 0];
}

MusicInterface* Music(Board* board) { return board->mApp.Music(); }

// Images are drawn tinted white with the opacity while it is below 255.
class Tint {
public:
  Tint(Graphics& g, int alpha) : mG(g), mOn(alpha < 255) {
    // At full opacity the Graphics is left untouched, and the destructor then skips its reset too.
    if (!mOn) return;
    mG.SetColorizeImages(true);
    mG.SetColor(Color(255, 255, 255, alpha < 0 ? 0 : alpha));
  }
  ~Tint() {
    if (mOn) mG.SetColorizeImages(false);
  }
  // A copy would switch colorizing off a second time, perhaps while the other one still needs it.
  Tint(const Tint&) = delete;
  Tint& operator=(const Tint&) = delete;

private:
  Graphics& mG;
  bool mOn;
};

}  // namespace

std::wstring Uncle::AwardText(int trophy, int grade) {
  const TrophyRecord& record = Record(trophy);
  // Any grade but 1 and 2 reads as golden. AwardText(1, 2) gives "You have treated your monkeys
  // very well! Your award is the silver Happy Monkeys Trophy!"
  const wchar_t* word = grade == 1 ? L"bronze " : grade == 2 ? L"silver " : L"golden ";
  return std::wstring(record.sentence) + word + record.name;
}

int Uncle::GetBaseY() { return mY + (IMAGE_UNCLE_TROPHY ? IMAGE_UNCLE_TROPHY->GetHeight() : 0); }

// Half of one cel, not of the whole image; without the image this is just his left edge.
int Uncle::GetX() const { return mX + (IMAGE_UNCLE_TROPHY ? IMAGE_UNCLE_TROPHY->GetCellWidth() : 0) / 2; }

int Uncle::GetY() const { return mY + (IMAGE_UNCLE_TROPHY ? IMAGE_UNCLE_TROPHY->GetCellHeight() : 0); }

int Uncle::TrophyCelWidth() const { return mTrophyImage ? mTrophyImage->GetCellWidth() : 0; }

int Uncle::TrophyCelHeight() const { return mTrophyImage ? mTrophyImage->GetCellHeight() : 0; }

void Uncle::StartAward(int trophy, int grade) {
  const TrophyRecord& record = Record(trophy);
  // The same fallback as in Record, so the number kept agrees with the image and the text.
  mTrophy = trophy >= 0 && trophy < kTrophyCount ? trophy : 0;
  // Kept from 0 because it is also the cel number in the trophy's image; ShowAwardText adds the 1
  // back.
  mGrade = grade - 1;
  mAlpha = 0;
  mFrame = 0;
  mTicks = 0;
  mBurstScale = 0.0f;
  mBurstAlpha = 0;
  mTalking = false;
  mState = kAppearing;
  mBoard->mAwardGiven = true;
  mTrophyImage = *record.image;
  mTrophyOffsetX = record.offsetX;
  mTrophyOffsetY = record.offsetY;
  mBoard->mApp.PlaySound(SOUND_TROPHY);
  if (MusicInterface* music = Music(mBoard)) music->SetSongVolume(kSong, 0.0);
}

void Uncle::OnBalloonClosed() {
  mState = kPause;
  // The pause gets its full 25 ticks, however long the balloon stood open.
  mTicks = 0;
}

// The states run in the order of the enum. Most are timed by ticks or opacity, but kTalking has no
// end of its own: it lasts until OnBalloonClosed.
void Uncle::UpdateVisit() {
  if (mState == kIdle) return;
  ++mTicks;
  switch (mState) {
    case kAppearing:
      // At 4 a tick he is opaque at tick 64, before the frames run out at tick 88 and the text
      // comes up.
      if (mAlpha < 255) mAlpha = mAlpha + 4 > 255 ? 255 : mAlpha + 4;
      if (mTicks % 8 == 0 && ++mFrame >= kLastFrame) {
        mAlpha = 255;
        ShowAwardText();
        if (MusicInterface* music = Music(mBoard)) music->FadeIn(kSong, -1, 0.002, false);
      }
      break;
    case kTalking:
      if (mTicks % 15 == 0) mMouthIndex = (mMouthIndex + 1) % 6;
      if (Rand() % 50 == 0) {
        const int w = TrophyCelWidth(), h = TrophyCelHeight();
        // The same corner as in DrawTrophyInHand, so the small stars start within the trophy's
        // cel. The size checks avoid a remainder by zero when there is no trophy image.
        const int x = (w > 0 ? Rand() % w : 0) + mX - mTrophyOffsetX + 20;
        const int y = (h > 0 ? Rand() % h : 0) + mY - mTrophyOffsetY + 172;
        mBoard->mApp.AddParticle(
            new AnimationParticle(static_cast<float>(x), static_cast<float>(y), mBoard->mSmallStar));
      }
      break;
    case kPause:
      if (mTicks >= 25) {
        // The holding up counts its 50 ticks from here; without the reset it would last only 25.
        mTicks = 0;
        mState = kHoldingUp;
      }
      break;
    case kHoldingUp:
      if (mTicks >= 50) {
        BurstTrophy();
        mBoard->mApp.PlaySound(SOUND_TROPHY_STARS);
      }
      break;
    case kBurst:
      // The opacity takes 64 ticks from 255 to 0, while the scale grows from 1 to about 2.6.
      mBurstScale += 0.025f;
      mBurstAlpha -= 4;
      if (mBurstAlpha <= 0) {
        mBurstAlpha = 0;
        // The frame still stands at 11 from the fade-in, and without this the first step would end
        // the visit. The ticks are not reset: they go on from 114, so the steps fall on 120, 128
        // and so on up to 200.
        mFrame = 0;
        mAlpha = 255;
        mState = kDisappearing;
      }
      break;
    case kDisappearing:
      if (mAlpha > 0) mAlpha = mAlpha - 4 < 0 ? 0 : mAlpha - 4;
      if (mTicks % 8 == 0 && ++mFrame >= kLastFrame) mState = kIdle;
      break;
    default:
      mState = kIdle;
      break;
  }
}

void Uncle::ShowAwardText() {
  auto* balloon = new InfoBalloon(0, InfoBalloon::kNormal);
  balloon->AddPage(AwardText(mTrophy, mGrade + 1));
  balloon->SetYesText(L"Alright!");
  mBoard->ShowBalloon(1, balloon, true, false);
  mState = kTalking;
  mMouthIndex = 0;
}

void Uncle::BurstTrophy() {
  mState = kBurst;
  mBurstScale = 1.0f;
  mBurstAlpha = 255;
  // The middle of the lifted trophy, with the same 52 and 9 as in Draw and DrawTrophyBurst; the
  // three must change together.
  const int cx = mX - mTrophyOffsetX + 52 + TrophyCelWidth() / 2;
  const int cy = mY - mTrophyOffsetY + 9 + TrophyCelHeight() / 2;
  for (int i = 0; i < 40; ++i) {
    float dx = static_cast<float>(Rand() % 200 - 100);
    float dy = static_cast<float>(Rand() % 200 - 100);
    NormalizeVector(dx, dy);
    auto* star = new MovingAnimationParticle(static_cast<float>(cx) + 100.0f * dx,
                                             static_cast<float>(cy) + 100.0f * dy, mBoard->mMediumStar);
    star->SetSpeed(1.0f + static_cast<float>(Rand() % 100) * 0.01f);
    star->SetBlendStep(static_cast<float>(Rand() % 100) * 0.0004f);
    // Each axis gets its own factor, so the stars differ in speed and do not all move exactly
    // along the line to the centre.
    dx *= 1.0f + static_cast<float>(Rand() % 100) * 0.01f;
    dy *= 1.0f + static_cast<float>(Rand() % 100) * 0.01f;
    // Starts inwards, against the offset from the centre, and ends outwards with the opposite
    // velocity.
    star->SetVelocity(-dx, -dy);
    star->SetEndVelocity(dx, dy);
    mBoard->mApp.AddParticle(star);
  }
}

void Uncle::DrawTrophyInHand(Graphics& g) {
  if (mTrophyImage) g.DrawImageCell(mTrophyImage, mX - mTrophyOffsetX + 20, mY - mTrophyOffsetY + 172, mGrade);
}

void Uncle::Draw(Graphics& g) {
  Image* uncle = IMAGE_UNCLE_TROPHY;
  if (!uncle) return;
  switch (mState) {
    case kAppearing: {
      {
        // The inner block ends the tint before the fade-in cel is drawn, so only the uncle and the
        // trophy are faded.
        Tint tint(g, mAlpha);
        g.DrawImageCell(uncle, mX, mY, 0);
        DrawTrophyInHand(g);
      }
      if (IMAGE_CUSTOMER_FADE_IN) g.DrawImageCell(IMAGE_CUSTOMER_FADE_IN, mX + 1, mY + 32, mFrame);
      break;
    }
    case kTalking:
      g.DrawImageCell(uncle, mX, mY, 0);
      // The mouth index runs on through the whole state, but the mouth is drawn only between
      // StartTalking and StopTalking.
      if (mTalking && IMAGE_UNCLE_TROPHY_MOUTH)
        g.DrawImageCell(IMAGE_UNCLE_TROPHY_MOUTH, mX + 34, mY + 54, kMouthCels[mMouthIndex]);
      DrawTrophyInHand(g);
      break;
    case kPause:
      g.DrawImageCell(uncle, mX, mY, 0);
      DrawTrophyInHand(g);
      break;
    case kHoldingUp:
      // Drawn before the uncle, so that his picture covers the trophy where they overlap; in his
      // hand it is the other way round.
      if (mTrophyImage) g.DrawImageCell(mTrophyImage, mX - mTrophyOffsetX + 52, mY - mTrophyOffsetY + 9, mGrade);
      g.DrawImageCell(uncle, mX, mY, 2);
      break;
    case kBurst:
      // The trophy is left out here because DrawTrophyBurst draws it.
      g.DrawImageCell(uncle, mX, mY, 0);
      break;
    case kDisappearing:
      if (mAlpha > 0) {
        Tint tint(g, mAlpha);
        g.DrawImageCell(uncle, mX, mY, 0);
      }
      if (mFrame < kLastFrame && IMAGE_CUSTOMER_FADE_OUT_HAPPY)
        g.DrawImageCell(IMAGE_CUSTOMER_FADE_OUT_HAPPY, mX + 1, mY + 32, mFrame);
      break;
    default:
      break;
  }
}

void Uncle::DrawTrophyBurst(Graphics& g) {
  if (!mTrophyImage) return;
  const int w = TrophyCelWidth(), h = TrophyCelHeight();
  // Half of the growth is taken off the position below, which keeps the centre still: a cel 60
  // wide at scale 1.5 becomes 90 wide and moves 15 to the left.
  const int sw = static_cast<int>(static_cast<float>(w) * mBurstScale);
  const int sh = static_cast<int>(static_cast<float>(h) * mBurstScale);
  g.SetColorizeImages(true);
  g.SetColor(Color(255, 255, 255, mBurstAlpha));
  g.DrawImageCellStretched(Rect(mX - (sw - w) / 2 - mTrophyOffsetX + 52, mY - (sh - h) / 2 - mTrophyOffsetY + 9, sw, sh),
                           mTrophyImage, mGrade);
  g.SetColorizeImages(false);
}

}  // namespace Plix
