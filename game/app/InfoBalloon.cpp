/*
 * Lays out, types and draws a speech balloon, and turns its mouse and key events into result
 * codes. The five buttons are shared between balloons: a layout moves those it needs and borrows
 * pointers to them, so the balloon laid out last decides where they stand. Place has to come
 * before the layout, because buttons are positioned from the body's corner. Update then runs down
 * the delay before it types. A click passes from MouseMove, which finds the button, through
 * MouseDown, which remembers it, to MouseUp, which acts on it.
 */
#include "game/app/InfoBalloon.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/DebugOutput.h"
#include "framework/util/Utilities.h"
#include "game/app/AlphaButton.h"
#include "game/app/GameHost.h"
#include "game/app/GameResources.h"

namespace Plix {

namespace {

// Owned here and indexed by slot; the pointers in a balloon's mButtons are borrowed from this
// array.
AlphaButton* gShared[InfoBalloon::kSlotCount] = {};
int gLiveCount = 0;
// Flipped by each Update of a balloon whose delay is over; slow text gains a character when it
// flips to 0.
int gTypingToggle = 0;

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }
int CelWidth(const Image* image) { return image ? image->GetCellWidth() : 0; }

Image* Portrait(int speaker) {
  switch (speaker) {
    case 1: return IMAGE_BALLOON_PEMI;
    case 2: return IMAGE_BALLOON_SALES_PERSON;
    case 3: return IMAGE_BALLOON_UNCLE;
    case 4: return IMAGE_BALLOON_CIRCUS;
    default: return nullptr;
  }
}

// How far the pointer's tip lies in from the body's edge.
int PointerInset(int style) { return style == InfoBalloon::kSmall ? 66 : style == InfoBalloon::kLarge ? 46 : 76; }

}  // namespace

void InfoBalloon::CreateSharedButtons() {
  // In Slot order; Yes and No use the same image and differ by their labels.
  Image* images[kSlotCount] = {IMAGE_BALLOON_BUTTON_NEXT, IMAGE_BALLOON_BUTTON, IMAGE_BALLOON_BUTTON,
                               IMAGE_BALLOON_BUTTON_LEFT, IMAGE_BALLOON_BUTTON_RIGHT};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Null on the first call; a later call replaces the set, so no balloon may still hold the old
    // pointers then.
    delete gShared[slot];
    // MouseUp switches on this id, so it must stay slot + 1.
    auto* b = new AlphaButton(slot + 1);
    b->SetImage(images[slot], true);
    b->SetStateCell(0, 0, 0);
    b->SetStateCell(1, 1, 0);
    b->SetPosition(0, 0);
    b->CreateHitMask(0);
    gShared[slot] = b;
  }
}

// Nulling the entries lets a balloon be destroyed or laid out afterwards, but one laid out before
// still holds its own pointers and must not use them.
void InfoBalloon::DeleteSharedButtons() {
  for (AlphaButton*& b : gShared) {
    delete b;
    b = nullptr;
  }
}

AlphaButton* InfoBalloon::GetSharedButton(int slot) {
  return slot >= 0 && slot < kSlotCount ? gShared[slot] : nullptr;
}

int InfoBalloon::GetLiveCount() { return gLiveCount; }

void InfoBalloon::SetTypingToggle(int toggle) { gTypingToggle = toggle; }

namespace {
// Counts every balloon made, so that a balloon is told from the one before
// it even where it takes the freed one's memory.
int gBalloonsMade = 0;
}  // namespace

// An unknown style leaves the body image null; the size helpers then give 0 and Draw leaves the
// body out.
InfoBalloon::InfoBalloon(int id, int style) : mStyle(style), mId(id), mSerial(++gBalloonsMade) {
  mTalk.SetLooping();
  const int frames[6][2] = {{1, 20}, {2, 20}, {1, 20}, {0, 10}, {2, 20}, {1, 20}};
  for (const auto& f : frames) mTalk.AddFrame(f[0], f[1], 0.0f, 0.0f);
  switch (style) {
    case kSmall: mBodyImage = IMAGE_BALLOON_SMALL; break;
    case kNormal: mBodyImage = IMAGE_BALLOON_NORMAL; break;
    case kLarge: mBodyImage = IMAGE_BALLOON_LARGE; break;
    case kWide: mBodyImage = IMAGE_BALLOON_WIDE; break;
    default: break;
  }
  ++gLiveCount;
  OutputDebugStringA(StrFormat("(new) refcount = %d\n", gLiveCount));
}

InfoBalloon::~InfoBalloon() {
  // The buttons outlive the balloon, so any highlight it left on them is taken off here.
  for (AlphaButton* b : gShared)
    if (b) b->SetState(0);
  --gLiveCount;
  OutputDebugStringA(StrFormat("(del) refcount = %d\n", gLiveCount));
}

void InfoBalloon::AddPage(const std::wstring& text) {
  if (mPageCount >= kMaxPages) return;
  mPages[mPageCount++] = text;
}

void InfoBalloon::AppendText(const std::wstring& text) {
  if (mPageCount == 0) AddPage(text);
  else mPages[mPageCount - 1] += text;
}

void InfoBalloon::SetYesText(const std::wstring& text) {
  mYesText = text;
  mYesShown = true;
}

void InfoBalloon::SetNoText(const std::wstring& text) {
  mNoText = text;
  mNoShown = true;
}

// Also switches the chooser on. With a maximum of 5, a value of 9 becomes 5 and a value of 0
// becomes 1.
void InfoBalloon::SetNumberRange(int maximum, int value) {
  mNumberShown = true;
  mNumberMin = 1;
  mNumberMax = maximum;
  mNumber = value;
  if (mNumber > mNumberMax) mNumber = mNumberMax;
  else if (mNumber < 1) mNumber = 1;
}

void InfoBalloon::UseNewFeatureSound() { mSound = SOUND_MAP_NEW_FEATURE; }

const std::wstring& InfoBalloon::PageText() const {
  // Static because a reference is returned: it has to stay valid when there is no current page.
  static const std::wstring kNone;
  return mCurrentPage >= 0 && mCurrentPage < mPageCount ? mPages[mCurrentPage] : kNone;
}

// The pointer is centred on the anchor with its bottom edge there, and the body overlaps its top
// by 4 pixels. In mode 2 the body also shifts by speaker, so SetSpeaker has to come first: a
// normal balloon at anchor 400 with speaker 1 gets mX = 400 - 76 - 32 = 292. Modes 0 and 1 leave
// the body where it was.
void InfoBalloon::Place(int mode, int anchorX, int anchorY) {
  mAnchorX = anchorX;
  mAnchorY = anchorY;
  mPlacement = mode;
  if (mode == 0 || mode == 2 || mode == 3) {
    mPointerX = anchorX - CelWidth(IMAGE_BALLOON_POINTERS) / 2;
    mPointerY = anchorY - Height(IMAGE_BALLOON_POINTERS);
    mPointerCel = mode == 2 ? 1 : 0;
  }
  const int w = Width(mBodyImage), h = Height(mBodyImage), k = PointerInset(mStyle);
  if (mode == 2) {
    mX = anchorX - k;
    mY = mPointerY - h + 4;
    // Room for the portrait on the left.
    static const int kSpeakerShift[5] = {0, 32, 8, 40, 0};
    if (mSpeaker >= 0 && mSpeaker <= 4) mX -= kSpeakerShift[mSpeaker];
  } else if (mode == 3) {
    mX = anchorX - w + k;
    mY = mPointerY - h + 4;
  }
}

// Takes the shared button over for this balloon and clears its highlight; null when the shared
// buttons do not exist.
AlphaButton* InfoBalloon::Put(int slot, int x, int y) {
  AlphaButton* b = gShared[slot];
  mButtons[slot] = b;
  if (!b) return nullptr;
  b->SetPosition(x, y);
  b->SetState(0);
  return b;
}

void InfoBalloon::Layout(bool restartTyping) {
  if (restartTyping) mShown = 0;
  // Forgetting the press as well keeps a click begun on the old layout from being completed on a
  // button of the new one.
  mHovered = nullptr;
  mPressed = nullptr;
  const int w = Width(mBodyImage), h = Height(mBodyImage);
  // The right-hand and left-hand places on the bottom edge, for a button
  // of that slot.
  auto right = [&](int slot, int& x, int& y) {
    AlphaButton* b = gShared[slot];
    x = mX + w - (b ? b->GetWidth() : 0) - 10;
    y = mY + h - (b ? b->GetHeight() : 0) - 8;
  };
  auto left = [&](int slot, int& x, int& y) {
    AlphaButton* b = gShared[slot];
    x = mX + 16;
    y = mY + h - (b ? b->GetHeight() : 0) - 8;
  };
  int x = 0, y = 0;
  // Pages before the last offer Next alone; the answers wait for the last page.
  if (!IsLastPage()) {
    right(kNext, x, y);
    Put(kNext, x, y);
    return;
  }
  mButtons[kNext] = nullptr;
  // A lone Yes stands on the right; beside a No it moves to the left. No and the number chooser
  // appear only together with a Yes.
  if (mYesShown) {
    if (!mNoShown) {
      right(kYes, x, y);
      if (AlphaButton* b = Put(kYes, x, y)) b->SetLabel(mYesText, -2, -4);
    } else {
      right(kNo, x, y);
      if (AlphaButton* b = Put(kNo, x, y)) b->SetLabel(mNoText, -2, -4);
      left(kYes, x, y);
      if (AlphaButton* b = Put(kYes, x, y)) b->SetLabel(mYesText, -2, -4);
    }
    if (mNumberShown) {
      right(kYes, x, y);
      if (AlphaButton* b = Put(kYes, x, y)) b->SetLabel(mYesText, -2, -4);
      left(kMinus, x, y);
      AlphaButton* minus = Put(kMinus, x, y);
      int minusX = x, minusY = y, minusW = minus ? minus->GetWidth() : 0;
      AlphaButton* plus = Put(kPlus, minusX + minusW + 64, minusY);
      int plusX = plus ? plus->GetX() : minusX + minusW + 64;
      // The middle between the left edge of minus and the right edge of plus, moved 14 to the
      // right because Draw puts the spoon image beside minus. With minus at 116 and plus at 220,
      // both 40 wide, this gives (40 + 220 + 116) / 2 + 14 = 202.
      mNumberX = (CelWidth(IMAGE_BALLOON_BUTTON_RIGHT) + plusX + minusX) / 2 + 14;
    }
  }
}

void InfoBalloon::EndClickUnderButtons() {
  // A question (a No beside the Yes, or a number to choose) is answered only
  // by a click begun once it is shown, not by a follow-up press of the click
  // that brought it up where its button stands. A page's Next and a
  // notice's one button take every press but a double-click's second:
  // steady clicking reads a talk through to its end.
  const bool question = IsLastPage() && mYesShown && (mNoShown || mNumberShown);
  // While the delay runs the question is not on screen yet; Update calls this again when the delay
  // ends.
  if (mDelay == 0 && question) GetGameHost()->EndClick();
}

void InfoBalloon::LayoutPage() {
  Layout(true);
  EndClickUnderButtons();
}

void InfoBalloon::LayoutButtons() {
  Layout(false);
  EndClickUnderButtons();
}

// Minus and plus need no test, as they are laid out only along with Yes.
bool InfoBalloon::HasButtons() const { return mButtons[kNext] || mButtons[kYes] || mButtons[kNo]; }

void InfoBalloon::TurnPage() {
  if (mCurrentPage < mPageCount - 1) ++mCurrentPage;
  LayoutPage();
}

int InfoBalloon::Update() {
  // With a delay of 3, two updates do nothing, the third brings the balloon up with its sound, and
  // typing can start with the fourth.
  if (mDelay > 0) {
    if (--mDelay > 0) return 0;
    if (mSound != -1) GetGameHost()->PlaySound(mSound);
    EndClickUnderButtons();
    return 0;
  }
  int result = 0;
  gTypingToggle = 1 - gTypingToggle;
  const int length = static_cast<int>(PageText().size());
  if ((gTypingToggle == 0 || mFastText) && mShown < length) {
    if (mShown == 0) {
      result = kPageStarted;
      if (mSpeaker != 0) {
        mActiveTalk = &mTalk;
        mTalk.Reset();
      }
    }
    // On a page of one character the finished code replaces kPageStarted, so an owner sees just
    // the later one. An empty page gives neither code.
    if (++mShown == length) {
      // Without an active animation the portrait falls back to cel 0 below, so the mouth rests
      // once the page is typed.
      if (mSpeaker != 0) mActiveTalk = nullptr;
      result = IsLastPage() ? kLastPageFinished : kPageFinished;
    }
  }
  if (mSpeaker != 0) {
    if (mActiveTalk) {
      mActiveTalk->Update();
      mTalkingCel = mActiveTalk->GetCurrentCel();
    } else {
      mTalkingCel = 0;
    }
  }
  return result;
}

bool InfoBalloon::MouseMove(int x, int y, bool checkBody) {
  if (mDelay > 0) return false;
  if (mHovered) mHovered->SetState(0);
  mHovered = nullptr;
  AlphaButton* choice = nullptr;
  // When buttons overlap, the highest slot wins; a button in state 3 cannot be chosen.
  for (AlphaButton* b : mButtons)
    if (b && b->GetState() != 3 && b->Contains(x, y)) choice = b;
  if (choice) {
    choice->SetState(1);
    mHovered = choice;
    GetGameHost()->SetCursor(1);
    return true;
  }
  GetGameHost()->SetCursor(0);
  return checkBody && mBlocking && x >= mX && x < mX + Width(mBodyImage) && y >= mY && y < mY + Height(mBodyImage);
}

// Only the pressed button reacts during a drag. Leaving it clears mHovered, which makes MouseUp
// ignore the release; coming back restores the click.
void InfoBalloon::MouseDrag(int x, int y) {
  if (mDelay > 0 || !mPressed) return;
  if (mPressed->Contains(x, y)) {
    mHovered = mPressed;
    mPressed->SetState(1);
    GetGameHost()->SetCursor(1);
  } else {
    mHovered = nullptr;
    mPressed->SetState(0);
    GetGameHost()->SetCursor(0);
  }
}

bool InfoBalloon::MouseDown() {
  if (mDelay > 0) return mBlocking;
  // Relies on the last MouseMove for the button under the mouse. A press on a button returns false
  // even in a blocking balloon; its effect comes with MouseUp.
  if (mHovered) {
    mPressed = mHovered;
    GetGameHost()->PlaySound(SOUND_MOUSE_CLICK);
    return false;
  }
  return mBlocking;
}

int InfoBalloon::MouseUp(int x, int y) {
  if (mDelay > 0 || !mPressed || mPressed != mHovered) return 0;
  GetGameHost()->SetCursor(0);
  switch (mPressed->GetId()) {
    case kNext + 1:
      // A double-click is one click: its second press would turn a page
      // the player never saw.
      TurnPage();
      GetGameHost()->EndDoubleClick();
      // The new layout cleared the hover, so it is worked out again here; otherwise a mouse held
      // still could not click the next button.
      MouseMove(x, y, false);
      return 0;
    case kYes + 1: return kYesChosen;
    case kNo + 1: return kNoChosen;
    case kMinus + 1:
      // The chooser's buttons report nothing; the owner reads GetNumber once Yes is chosen.
      if (mNumber > mNumberMin) --mNumber;
      return 0;
    case kPlus + 1:
      if (mNumber < mNumberMax) ++mNumber;
      return 0;
    default: return 0;
  }
}

int InfoBalloon::KeyDown(wchar_t key) {
  if (mDelay > 0) return 0;
  const bool enter = key == 13, escape = key == 27;
  if (!IsLastPage()) {
    if (enter || escape) TurnPage();
    return 0;
  }
  if (!mYesShown) return 0;
  // Escape declines a question, but closes a notice that has only a Yes.
  if (escape) return mNoShown ? kNoChosen : kYesChosen;
  if (enter) return kYesChosen;
  return 0;
}

void InfoBalloon::Draw(Graphics& g) {
  if (mDelay > 0) return;
  const int w = Width(mBodyImage), h = Height(mBodyImage);
  if (mBodyImage) g.DrawImage(mBodyImage, mX, mY);

  int inset = 0;
  if (Image* portrait = Portrait(mSpeaker)) {
    // One row per speaker: the portrait's x and y offset from the body, then a correction to the
    // text inset. For speaker 2 with a cell 80 wide the inset is 80 - 5 = 75, so the text starts
    // at mX + 91.
    static const int kAt[5][3] = {{0, 0, 0}, {-3, -23, -3}, {-5, -43, -5}, {5, -12, 5}, {7, -3, 7}};
    g.DrawImageCell(portrait, mX + kAt[mSpeaker][0], mY + kAt[mSpeaker][1], mTalkingCel);
    inset = portrait->GetCellWidth() + kAt[mSpeaker][2];
  }

  Image* pointer = mStyle == kWide ? IMAGE_BALLOON_WIDE_ARROWS : IMAGE_BALLOON_POINTERS;
  if (pointer) g.DrawImageCell(pointer, mPointerX, mPointerY, mPointerCel);

  g.SetFont(FONT_DEFAULT);
  g.SetImageTinting(true);
  g.SetColor(Color(0, 0, 0, 255));
  g.DrawWordWrapped(Rect(mX + inset + 16, mY + 16, w - inset - 32, h - 32), PageText(), -1, -1, mShown);
  g.SetImageTinting(false);

  for (AlphaButton* b : mButtons)
    if (b) b->Draw(g);

  AlphaButton* minus = mButtons[kMinus];
  if (mNumberShown && minus) {
    g.SetImageTinting(true);
    g.SetColor(Color(0, 0, 0, 255));
    g.SetFont(FONT_RAVIE_14);
    const int a = FONT_DEFAULT ? FONT_DEFAULT->GetAscent() : 0;
    const int base = minus->GetY() + (a + minus->GetHeight() - a / 6 - 1) / 2;
    g.WriteString(StringToWString(StrFormat("%d", mNumber)), mNumberX, base - 3);
    g.SetImageTinting(false);
    if (IMAGE_FLAVOR_CONTEST_SPOON)
      g.DrawImage(IMAGE_FLAVOR_CONTEST_SPOON, minus->GetX() + minus->GetWidth() + 2, minus->GetY() + 4);
  }
}

}  // namespace Plix
