/*
 * Runs the common part of a shop: hovering an item long enough opens an info balloon, clicking it
 * turns that balloon into a yes/no question, and the answer either pays or brings up a refusal.
 * Subclasses supply the goods through GetOffer, GetPanel, RefuseClick and ApplyPurchase. One
 * balloon exists at a time; mHoverInfo tells whether it is mere information, which gets no input,
 * and a positive mBalloonItem marks a question about that item. The price travels from click to
 * answer in mPendingPrice, and the seller's animation follows the talk and the sale.
 */
#include "game/screens/ShopScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/CRand.h"
#include "framework/platform/DebugOutput.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/AlphaButton.h"
#include "game/app/Curve.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/InfoBalloon.h"

namespace Plix {

namespace {

constexpr int kPanelTicks = 50;
constexpr int kPanelTicksAfterAnswer = 100;
constexpr int kCashStepDelay = 5;
constexpr int kWelcomeDelay = 100;

const wchar_t* const kRefusals[3] = {L"Sorry, but you can't afford it ...",
                                     L"It seems this item is a bit too expensive for you ...",
                                     L"I'm afraid you don't have enough money ..."};

}  // namespace

ShopScreen::ShopScreen(GameApp& app, std::string group) : ScreenFrame(app, std::move(group), "data/circus.ogg") {
  // The seller, the balloon and the cash move over a still shop.
  SetRepaintsChangesOnly(true);
  // Starts equal to the real cash, so the counter runs down only after something is bought here.
  mDisplayedCash = Player().GetCash();
}

ShopScreen::~ShopScreen() { delete mBalloon; }

PlayerProfile& ShopScreen::Player() {
  PlayerProfile* profile = mApp.GetCurrentProfile();
  // Without a current profile the shop works on its own stand-by profile, so callers need no null
  // check.
  return profile ? *profile : mNoPlayer;
}

int ShopScreen::Day() { return Player().GetStoryDays() + 1; }

int ShopScreen::GetSellerMood() const {
  if (mSeller == &mGesture) return 1;
  if (mSeller == &mTalk) return 2;
  if (mSeller == &mSold) return 3;
  return 0;
}

// The image holds the two looks side by side: with column 4 the resting button shows cell 4 and
// the hovered one cell 5.
AlphaButton* ShopScreen::AddItemButton(int id, Image* image, int column, int x, int y, int growth) {
  AlphaButton* button = AddButton(id, image, nullptr, x, y);
  button->SetImage(image, true);
  button->SetStateCell(0, column, 0);
  button->SetStateCell(1, column + 1, 0);
  button->CreateHitMask(growth);
  return button;
}

// Takes ownership and deletes the balloon before it, so a pointer to the old one must not be used
// after this call.
void ShopScreen::SetBalloon(InfoBalloon* balloon, int item) {
  delete mBalloon;
  mBalloon = balloon;
  mBalloonItem = item;
}

void ShopScreen::Welcome(const std::wstring& text, const std::wstring& button, int style, int mode, int x, int y) {
  auto* balloon = new InfoBalloon(0, style);
  balloon->SetFastText();
  SetBalloon(balloon);
  balloon->Place(mode, x, y);
  balloon->AddPage(text);
  balloon->SetYesText(button);
  balloon->SetDelay(kWelcomeDelay);
  balloon->SetBlocking();
  balloon->LayoutPage();
}

// Update.

void ShopScreen::Update() {
  GameScreen::Update();
  if (IsPaused()) return;
  StepCash();
  // Once this returns true the screen has been removed and queued for deletion, so none of the
  // steps below may run.
  if (StepFade()) return;
  ++mTicks;
  StepStockTimer();
  StepTalk();
  StepHover();
  UpdateScene();
  MarkDirty();
}

// Lets the shown cash run down to the real amount, one step every five updates, faster the larger
// the gap. A gap of 3000 drops by 1, 10, 100 and 1000, leaving 1889; the next step takes 111. A
// gap of 25 drops by 11, then the last 14 go one by one. Each larger cut needs a remainder above
// twice its size, so the display never falls below the real cash.
void ShopScreen::StepCash() {
  if (mCashDelay > 0) --mCashDelay;
  const int d = mDisplayedCash - Player().GetCash();
  if (d <= 0 || mCashDelay != 0) return;
  mCashDelay = kCashStepDelay;
  --mDisplayedCash;
  int r = d - 1;
  if (r > 20) {
    mDisplayedCash -= 10;
    r -= 10;
  }
  if (r > 200) {
    mDisplayedCash -= 100;
    r -= 100;
  }
  if (r > 2000) mDisplayedCash -= 1000;
}

void ShopScreen::StepStockTimer() {
  // The panel's time stands still while a balloon is up or an item is hovered; at zero, cell -1
  // hides the panel.
  if (mStockTimer <= 0 || mBalloon || (mHovered && mHovered->GetId() > 0)) return;
  if (--mStockTimer == 0) mStockCell = -1;
}

void ShopScreen::StepTalk() {
  if (!mBalloon) {
    if (mSeller == &mTalk) mSeller = nullptr;
    return;
  }
  const int result = mBalloon->Update();
  if (result == InfoBalloon::kPageStarted) {
    // The seller talks while a page is being written. The check on &mTalk below keeps a finished
    // page from cutting off another animation, such as the sale.
    StartAnimation(&mTalk);
  } else if ((result == InfoBalloon::kPageFinished || result == InfoBalloon::kLastPageFinished) &&
             mSeller == &mTalk) {
    mSeller = nullptr;
  }
}

void ShopScreen::StepHover() {
  // An open balloon or a held button stops the count, so information never replaces a question
  // that is waiting for its answer.
  if (!mHovered || mPressed || mHoverInfo || mBalloon) return;
  if (++mHoverTimer > kHoverTicks) ShowItemInfo(mHovered->GetId());
}

void ShopScreen::StartAnimation(Animation* animation) {
  mSeller = animation;
  animation->Reset();
}

void ShopScreen::StepSeller() {
  if (mSeller && !mSeller->Update()) mSeller = nullptr;
}

void ShopScreen::OnFadeResult(int result) {
  if (result != kResultLeave) return;
  // The screen is taken off the manager before the switch to the map, and nothing of it is touched
  // after that.
  RemoveAndQueueDelete();
  LeaveToMap();
}

// The talk.

void ShopScreen::ShowItemInfo(int id) {
  SetBalloon(nullptr);
  // The exit has no information, so for it this call only removes the balloon that was open.
  if (id == kExit) return;
  OutputDebugStringA("show info balloon\n");
  mHoverInfo = true;
  auto* balloon = new InfoBalloon(0, InfoBalloon::kLarge);
  balloon->SetFastText();
  SetBalloon(balloon);
  PlaceItemBalloon(balloon);
  Offer offer;
  balloon->AddPage(GetOffer(id, offer) ? offer.info : std::wstring());
  balloon->LayoutPage();
}

void ShopScreen::HideItemInfo() {
  mHoverInfo = false;
  if (!mBalloon) return;
  OutputDebugStringA("hide info balloon\n");
  SetBalloon(nullptr);
  if (mSeller == &mTalk) mSeller = nullptr;
}

void ShopScreen::SetStockPanel(int id) {
  int cel = -1, count = 0;
  if (!GetPanel(id, cel, count)) return;
  mStockTimer = kPanelTicks;
  // A negative cell leaves the picture and count as they are and only renews the time of the panel
  // already showing.
  if (cel < 0) return;
  mStockCell = cel;
  mStockCount = count;
}

void ShopScreen::DisableButton(AlphaButton* button, bool hide) {
  if (!button) return;
  button->SetDisabled(true);
  if (hide) button->SetVisible(false);
  // Both pointers are dropped so that a later drag or release cannot hover or click the disabled
  // button.
  if (mHovered == button) mHovered = nullptr;
  if (mPressed == button) mPressed = nullptr;
}

// Acts on the balloon's answer and returns true when there was one. A finished page leaves the
// balloon open; other positive results close it, and only "Yes" on an item goes on to the payment.
bool ShopScreen::HandleBalloonResult(int result) {
  if (result <= 0 || !mBalloon) return false;
  if (result == InfoBalloon::kPageFinished) return true;
  // Read before SetBalloon, which overwrites mBalloonItem.
  const int id = mBalloonItem;
  SetBalloon(nullptr);
  if (id <= 0) return true;
  mStockTimer = kPanelTicksAfterAnswer;
  if (result != InfoBalloon::kYesChosen) return true;
  PlayerProfile& player = Player();
  // A price equal to the cash is accepted: 100 for an item at 100 leaves 0.
  if (mPendingPrice > player.GetCash()) {
    auto* refusal = new InfoBalloon(0, InfoBalloon::kSmall);
    refusal->SetFastText();
    SetBalloon(refusal);
    PlaceItemBalloon(refusal);
    refusal->AddPage(kRefusals[Rand() % 3]);
    refusal->SetYesText(L"OK");
    refusal->SetBlocking();
    refusal->LayoutPage();
    mApp.PlaySound(SOUND_NOT_ENOUGH_MONEY_1);
    return true;
  }
  StartAnimation(&mSold);
  mApp.PlaySound(SOUND_PAY);
  player.SpendCash(mPendingPrice);
  // The purchase returns the new stock, so the panel shows the count after the sale.
  mStockCount = ApplyPurchase(id, mClicked);
  return true;
}

// Input: only the pause stops it; the fade-out to the map does not.

void ShopScreen::KeyChar(wchar_t ch) {
  if (IsPaused()) return;
  if (mBalloon && !mHoverInfo) HandleBalloonResult(mBalloon->KeyDown(ch));
}

void ShopScreen::MouseMove(int x, int y) {
  if (IsPaused()) return;
  // The balloon comes first: when it takes the move, the buttons under it lose their hover.
  if (mBalloon && !mHoverInfo && mBalloon->MouseMove(x, y, true)) {
    if (mHovered) mHovered->LeaveHover();
    mHovered = nullptr;
    if (PanelFromBalloonUnderMouse() && mBalloonItem > 0) SetStockPanel(mBalloonItem);
    return;
  }
  AlphaButton* before = mHovered;
  // A button bought meanwhile keeps its disabled state.
  if (mHovered) mHovered->LeaveHover();
  mHovered = nullptr;
  AlphaButton* candidate = nullptr;
  ObjectListIterator it;
  for (it.Begin(mButtons); !it.AtEnd(); it.Next()) {
    auto* button = static_cast<AlphaButton*>(it.Get());
    if (button->GetState() != 3 && button->Contains(x, y)) candidate = button;
  }
  if (candidate) {
    mApp.SetCursor(1);
    candidate->SetState(1);
    mHovered = candidate;
    SetStockPanel(candidate->GetId());
    // Only a change of button plays the sound and restarts the hover time; moving about on the
    // same one lets the time run on.
    if (candidate != before) {
      if (candidate->GetId() != kExit) mApp.PlaySound(SOUND_MOUSE_OVER_SHORT);
      mHoverTimer = 0;
      if (mHoverInfo) HideItemInfo();
    }
    return;
  }
  if (before) {
    mApp.SetCursor(0);
    mHoverTimer = 0;
    if (mHoverInfo) HideItemInfo();
  }
  if (mBalloon && mBalloonItem > 0) SetStockPanel(mBalloonItem);
}

void ShopScreen::MouseDown(int x, int y, int clickCount) {
  GameScreen::MouseDown(x, y, clickCount);
  if (IsPaused()) return;
  if (mBalloon && !mHoverInfo) {
    mBalloon->MouseMove(x, y, false);  // its button under the press, moved onto or not
    if (!mBalloon->MouseDown()) return;
    // A press outside a blocking balloon closes it and goes on as a press.
    SetBalloon(nullptr);
  }
  // The button under the press, though the mouse may not have moved since
  // the screen stopped ignoring moves.
  MouseMove(x, y);
  if (!mHovered) return;
  mPressed = mHovered;
  mApp.PlaySound(SOUND_MOUSE_CLICK);
}

void ShopScreen::MouseDrag(int x, int y) {
  if (IsPaused()) return;
  if (mBalloon && !mHoverInfo) mBalloon->MouseDrag(x, y);
  if (!mPressed) return;
  if (mPressed->Contains(x, y)) {
    mHovered = mPressed;
    mHovered->SetState(1);
    mApp.SetCursor(1);
  } else {
    mPressed->LeaveHover();
    mHovered = nullptr;
    mApp.SetCursor(0);
  }
}

void ShopScreen::MouseUpAt(int x, int y) {
  if (IsPaused()) return;
  mApp.SetCursor(0);
  if (mBalloon && !mHoverInfo) HandleBalloonResult(mBalloon->MouseUp(x, y));
  if (mPressed && mPressed == mHovered) {
    AlphaButton* clicked = mPressed;
    const int id = clicked->GetId();
    mClicked = clicked;
    Offer offer;
    // The subclass may refuse first, before an offer is fetched or a fade begun.
    if (RefuseClick(id)) {
      // The refusal is up; nothing else happens.
    } else if (id == kExit) {
      if (!mHoverInfo) ShowItemInfo(id);
      LeaveWith(kResultLeave);
    } else if (GetOffer(id, offer)) {
      // Makes sure there is a balloon to extend, since a quick click can come before the hover
      // information.
      if (!mHoverInfo || !mBalloon) ShowItemInfo(id);
      mPendingPrice = offer.price;
      mBalloon->AppendText(offer.question);
      mBalloon->SetYesText(L"Yes");
      mBalloon->SetNoText(L"No");
      mBalloonItem = id;
      mBalloon->SetBlocking();
      // From here on the balloon counts as a question, so keys and mouse reach it.
      mHoverInfo = false;
      mBalloon->LayoutButtons();
      if (mSeller != &mTalk) StartAnimation(&mTalk);
    }
    clicked->LeaveHover();
  }
  mPressed = nullptr;
  mHovered = nullptr;
}

// Drawing.

void ShopScreen::DrawStockPanel(Graphics* g, Image* image, int x, int y, int textX, int textY) {
  if (mStockCell < 0) return;
  if (image) g->DrawImageCell(image, x, y, mStockCell);
  if (!FONT_RAVIE_14) return;
  g->SetImageTinting(true);
  g->SetFont(FONT_RAVIE_14);
  g->SetColor(Color(255, 255, 255));
  g->DrawString(L"x" + std::to_wstring(mStockCount), textX, textY);
  // Switched off again so that later images are drawn untinted.
  g->SetImageTinting(false);
}

void ShopScreen::DrawCash(Graphics* g, int x, int y) {
  if (!FONT_RAVIE_16) return;
  char text[32];
  // Draws the running-down amount, not the profile's cash, which has already been reduced in full.
  FormatNumberWithCommas(text, mDisplayedCash);
  g->SetFont(FONT_RAVIE_16);
  g->SetColor(Color(255, 255, 0));
  g->WriteString(std::wstring(text, text + std::char_traits<char>::length(text)), x, y, -1, 0);
}

void ShopScreen::DrawTop(Graphics* g) {
  g->SetColor(Color(255, 255, 255));
  if (mBalloon) mBalloon->Draw(*g);
  // The fade covers the balloon too, and the pause veil, black at about a quarter strength (64 of
  // 255), lies over both.
  if (mApp.GetFadeState() != 0) mApp.DrawFade(g);
  if (IsPaused()) {
    g->SetColor(Color(0, 0, 0, 64));
    g->FillRect(0, 0, mWidth, mHeight);
  }
}

}  // namespace Plix
