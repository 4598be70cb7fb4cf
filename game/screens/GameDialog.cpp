/*
 * Draws and moves the framed dialogs: picture, title, fitted body text, controls and the veil
 * behind them. ShowFromBelow places a dialog just under the screen, and Update then calls
 * SlideStep until the dialog reaches mTargetY, where it is enabled and OnArrived runs.
 * StartClosing turns the target back to the first position, and the same steps end in CloseAction.
 * The controls are widgets of the manager in their own right, so PlaceControls moves them along at
 * each Resize. QuestionDialog answers by passing its button id as the closing code.
 */
#include "game/screens/GameDialog.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widget/ButtonWidget.h"
#include "framework/widget/Checkbox.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"

namespace Plix {

namespace {

// ShowFromBelow repeats both sizes as plain numbers, so a change here has to be made there too.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

int HeightOf(Image* image) { return image ? image->GetHeight() : 0; }

// The text as the colour codes of the drawing leave it: a message names
// files, whose names may hold a "^".
std::wstring Literal(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    out += c;
    if (c == L'^') out += c;
  }
  return out;
}

}  // namespace

Color DialogTitleColor() { return Color(80, 30, 1); }
Color DialogTextColor() { return Color(140, 20, 112); }

void DrawImageIf(Graphics* g, Image* image, int x, int y) {
  if (image) g->DrawImage(image, x, y);
}

// The target centres the picture's height: a picture 400 high rests at (600 - 400) / 2 = 100.
GameDialog::GameDialog(GameApp& app, int id, Image* picture, Image* componentImage)
    : Dialog(componentImage, id, true, L"", L"", L"", BUTTONS_NONE),
      mApp(app),
      mTargetY((kScreenHeight - HeightOf(picture)) / 2) {
  mContentInsets = Insets{97, 82, 97, 64};
  // The veil (DrawVeil) covers the whole screen.
  mDrawsOutside = true;
  SetDisabled(true);
}

// The dialog owns what AddControl was given, so no control may be deleted elsewhere.
GameDialog::~GameDialog() {
  for (Widget* control : mControls) delete control;
}

void PlayDialogClickSound(GameApp& app) { app.PlaySound(SOUND_MOUSE_CLICK); }

void TurnedOnePage(GameApp& app) {
  if (app.Widgets()) app.Widgets()->EndDoubleClick();
}

void GameDialog::ButtonPressed(int id) { PlayDialogClickSound(mApp); }

void GameDialog::AddControl(Widget* control) { mControls.push_back(control); }

// AddControl only records a widget, so controls have to be added before the dialog goes to the
// manager.
void GameDialog::OnAddedToManager(WidgetManager* manager) {
  Dialog::OnAddedToManager(manager);
  for (Widget* control : mControls) manager->AddWidget(control);
}

void GameDialog::OnRemovedFromManager(WidgetManager* manager) {
  Dialog::OnRemovedFromManager(manager);
  for (Widget* control : mControls) manager->RemoveWidget(control);
}

void GameDialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
  Dialog::Resize(x, y, width, height);
  // -1 means not yet placed. Only the first y is kept, as the place to slide back to; the slide's
  // own calls leave it alone.
  if (mRestY == -1) mRestY = y;
  PlaceControls(x, y, width, height);
}

void GameDialog::Update() {
  Dialog::Update();
  if (mSliding) SlideStep();
}

void GameDialog::SlideStep() {
  // The veil changes only while the dialog slides, so its alpha stays wherever it was on arrival.
  if (mVeilAnimated) {
    if (mClosing == 0)
      mVeilAlpha = std::min(mVeilAlpha + kVeilStep, kVeilMax);
    else
      mVeilAlpha = std::max(mVeilAlpha - kVeilStep, 0);
  }
  int y = mY;
  // The clamping to the target prevents an overshoot, which would make the arrival test below
  // miss.
  if (y < mTargetY)
    y = std::min(y + kSlideStep, mTargetY);
  else if (y > mTargetY)
    y = std::max(y - kSlideStep, mTargetY);
  Resize(mX, y, mWidth, mHeight);
  MarkDirty();
  if (y != mTargetY) return;
  // Nothing touches the dialog after CloseAction, here or in Update. Keep it that way, as the
  // action ends the dialog's work.
  if (mClosing != 0) {
    CloseAction();
    return;
  }
  mSliding = false;
  SetDisabled(false);
  OnArrived();
}

// The code must not be 0, which SlideStep reads as opening. A call during the opening is fine: the
// dialog turns back from where it is.
void GameDialog::StartClosing(int code) {
  mTargetY = mRestY;
  mSliding = true;
  mClosing = code;
  // Disabling drops the keyboard focus; keys still act while it slides.
  const bool focused = mWidgetManager && mWidgetManager->mFocusWidget == this;
  SetDisabled(true);
  if (focused) mWidgetManager->SetFocus(this);
}

// The sheet holds two cells side by side: the first for normal and pressed, the second for the
// mouse over it. With cells 120 wide, the second starts at x = 120. A separate cells image
// supplies only the cell size.
void LookAsDialogButton(ButtonWidget* button, Image* image, const std::wstring& label, Image* cells) {
  if (!cells) cells = image;
  button->mNormalImage = button->mOverImage = button->mDownImage = image;
  const int cw = cells ? cells->GetCellWidth() : 0;
  const int ch = cells ? cells->GetCellHeight() : 0;
  button->mNormalRect = button->mDownRect = Rect(0, 0, cw, ch);
  button->mOverRect = Rect(cw, 0, cw, ch);
  button->mLabel = label;
  if (FONT_RAVIE_14) button->SetFont(FONT_RAVIE_14);
  button->mLabelOffsetX = -4;
  button->mLabelOffsetY = -8;
  button->SetColor(ButtonWidget::COLOR_LABEL, DialogTextColor());
  button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, DialogTextColor());
  button->mDoFinger = true;
  button->Resize(0, 0, cw, ch);
}

void ShowFromBelow(GameApp& app, GameDialog* dialog, int id) {
  const int w = IMAGE_DIALOG_MESSAGE ? IMAGE_DIALOG_MESSAGE->GetWidth() : 0;
  const int h = IMAGE_DIALOG_MESSAGE ? IMAGE_DIALOG_MESSAGE->GetHeight() : 0;
  // This has to be the dialog's first Resize, since it sets 600 as the height to slide back to.
  dialog->Resize((800 - w) / 2, 600, w, h);
  app.AddDialog(id, dialog);
  if (app.Widgets()) app.Widgets()->SetFocus(dialog);
}

ButtonWidget* GameDialog::MakeButton(int id, Image* image, const std::wstring& label, Image* cells) {
  auto* button = new ButtonWidget(id, this);
  LookAsDialogButton(button, image, label, cells);
  AddControl(button);
  return button;
}

// Both buttons keep their size and sit on the bottom inset. For a dialog at x 150, 500 wide, with
// insets of 97 and buttons 120 wide, they land at 247 and 433.
void GameDialog::PlaceButtonPair(ButtonWidget* left, ButtonWidget* right, int x, int y, int width, int height) {
  const int bw = left->mWidth, bh = left->mHeight;
  const int by = y + height - mContentInsets.mBottom - bh;
  left->Resize(x + mContentInsets.mLeft, by, bw, bh);
  right->Resize(x + width - mContentInsets.mRight - bw, by, bw, bh);
}

void GameDialog::LookAsCheckbox(Checkbox* box) {
  Image* image = IMAGE_DIALOG_CHECKBOX;
  box->mUncheckedImage = box->mCheckedImage = image;
  const int w = image ? image->GetWidth() : 0;
  const int h = image ? image->GetHeight() : 0;
  box->mUncheckedRect = Rect(0, 0, w / 2, h);
  box->mCheckedRect = Rect(w / 2, 0, w / 2, h);
  box->mDoFinger = true;
}

void GameDialog::DrawVeil(Graphics* g, int alpha) {
  g->ClearClipRect();
  g->SetColor(Color(0, 0, 32, alpha));
  // Drawing is relative to the dialog, so one at (150, 100) has to start at (-150, -100) to reach
  // the screen's corner.
  g->FillRect(-mX, -mY, kScreenWidth, kScreenHeight);
  g->SetColor(Color(255, 255, 255));
}

void GameDialog::DrawCentred(Graphics* g, const std::wstring& text, int x, int y) {
  if (!g->GetFont()) return;
  g->WriteString(text, x, y, -1, 0);
}

void GameDialog::DrawPictureAndTitle(Graphics* g, Image* picture, const std::wstring& title) {
  g->SetColor(Color(255, 255, 255));
  DrawImageIf(g, picture, 0, 0);
  if (IMAGE_DIALOG_HEADER_1) DrawImageIf(g, IMAGE_DIALOG_HEADER_1, (mWidth - IMAGE_DIALOG_HEADER_1->GetWidth()) / 2, 8);
  if (!FONT_RAVIE_16) return;
  g->SetFont(FONT_RAVIE_16);
  g->SetColor(DialogTitleColor());
  DrawCentred(g, title, mWidth / 2, 49);
}

GameDialog::BodyText GameDialog::LayOutBodyText(const std::wstring& text) {
  // From under the title plate to a little above the highest button.
  const int top = mContentInsets.mTop;
  int bottom = mHeight - mContentInsets.mBottom;
  // Controls have screen positions, hence the subtraction of mY; they must be placed before the
  // text is laid out. A button at 396 in a dialog at 100 gives a bottom of 292.
  for (Widget* control : mControls) bottom = std::min(bottom, control->mY - mY - 4);
  const int room = bottom - top;
  // The dialog's own column first; a long text may use the panel up to its
  // frame, then the small font.
  const Rect column(mContentInsets.mLeft, 0, mWidth - mContentInsets.mLeft - mContentInsets.mRight, 0);
  const Rect wide(kWideTextInset, 0, mWidth - 2 * kWideTextInset, 0);
  const struct {
    Font* font;
    Rect rect;
  } tries[] = {{FONT_RAVIE_14, column}, {FONT_RAVIE_14, wide}, {FONT_RAVIE_10, wide}};
  BodyText body;
  // Measures with whatever font and column body holds at the time of the call.
  auto measure = [&](const std::wstring& shown) {
    return MeasureWordWrappedHeight(body.font, body.rect.mWidth, Literal(shown), body.spacing) +
           body.font->GetAscentPadding();
  };
  // If no try fits, body keeps the last one whose font is loaded, and the text is shortened for
  // that.
  for (const auto& t : tries) {
    if (!t.font) continue;
    body.font = t.font;
    body.spacing = t.font->GetHeight() + 2;
    body.rect = t.rect;
    if (measure(text) <= room) break;
  }
  if (!body.font) return body;
  std::wstring shown = text;
  if (measure(text) > room) {
    // Whole folders out of the last line's path (a message gives its paths
    // last), so that every name shown can be typed as it is: the most kept
    // that fits.
    const size_t lineStart = text.rfind(L'\n') == std::wstring::npos ? 0 : text.rfind(L'\n') + 1;
    std::vector<size_t> slashes;
    for (size_t at = text.find(L'/', lineStart); at != std::wstring::npos; at = text.find(L'/', at + 1))
      slashes.push_back(at);
    std::vector<std::pair<size_t, size_t>> cuts;  // the slashes the dots go between
    for (size_t i = 0; i < slashes.size(); ++i)
      for (size_t j = i + 1; j < slashes.size(); ++j) cuts.emplace_back(slashes[i], slashes[j]);
    // The shortest cut comes first, and equal ones keep the leftmost first. For
    // "saves/island/old/a.txt" the order is "saves/island/.../a.txt", "saves/.../old/a.txt",
    // "saves/.../a.txt".
    std::stable_sort(cuts.begin(), cuts.end(),
                     [](const auto& a, const auto& b) { return a.second - a.first < b.second - b.first; });
    bool fits = false;
    for (const auto& [from, to] : cuts) {
      const std::wstring cut = text.substr(0, from + 1) + L"..." + text.substr(to);
      if ((fits = measure(cut) <= room)) {
        shown = cut;
        break;
      }
    }
    if (!fits) {
      // No path to shorten enough: the most of the start and the end that
      // fits around the dots.
      auto shortened = [&](size_t n) { return text.substr(0, n - n / 2) + L"..." + text.substr(text.size() - n / 2); };
      size_t kept = 0, over = text.size();
      // Halving search: kept fits, over does not. With 10 characters of which 6 fit, it tries 5, 7
      // and 6. The starting 0 is not measured, so the dots alone are the last resort.
      while (over - kept > 1) {
        const size_t n = (kept + over) / 2;
        (measure(shortened(n)) <= room ? kept : over) = n;
      }
      shown = shortened(kept);
    }
  }
  body.text = Literal(shown);
  body.rect.mHeight = measure(shown);
  // Centred a little above the middle, then held between top and bottom. The inner max keeps the
  // upper bound from falling below top, which std::clamp does not allow.
  body.rect.mY = std::clamp((mHeight - body.rect.mHeight) / 2 - 24, top, std::max(top, bottom - body.rect.mHeight));
  return body;
}

void GameDialog::DrawBodyText(Graphics* g, const std::wstring& text) {
  const BodyText body = LayOutBodyText(text);
  if (!body.font) return;
  g->SetFont(body.font);
  g->SetColor(DialogTextColor());
  // The wrapped lines start the ascent padding above the rectangle given.
  const Rect first(body.rect.mX, body.rect.mY + body.font->GetAscentPadding(), body.rect.mWidth, 0);
  DrawWordWrapped(g, body.text, first, body.spacing, 0);
}

void QuestionDialog::PlaceControls(int x, int y, int width, int height) {
  PlaceButtonPair(mYes, mNo, x, y, width, height);
}

void QuestionDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  // The answer takes effect only once the dialog has slid out.
  if (id == kYes || id == kNo) StartClosing(id);
}

// Enter answers yes and Escape no, by the same path as the buttons.
void QuestionDialog::KeyChar(wchar_t ch) {
  if (ch == 13)
    StartClosing(kYes);
  else if (ch == 27)
    StartClosing(kNo);
}

void QuestionDialog::OnArrived() { mApp.PlaySound(SOUND_DIALOG_ASK); }

}  // namespace Plix
