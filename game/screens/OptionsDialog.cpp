/*
 * Fills the controls from the app's current settings, passes slider moves straight on and holds
 * the switches back until the dialog has closed with OK. The controls are created first, get their
 * state when the dialog joins the widget manager, and are placed by PlaceControls, whose positions
 * Draw uses for the labels. Buttons and keys both go through StartClosing; CloseAction then
 * applies the switches, closes the dialog and wakes the main menu or the owner. While a warning is
 * open the dialog draws no veil, until OnWarningClosed turns it on again.
 */
#include "game/screens/OptionsDialog.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widget/ButtonWidget.h"
#include "framework/widget/Checkbox.h"
#include "framework/widget/Slider.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"

namespace Plix {

namespace {

// A missing picture counts as size zero, so placing and drawing can go on without it.
int WidthOf(Image* image) { return image ? image->GetWidth() : 0; }
int HeightOf(Image* image) { return image ? image->GetHeight() : 0; }

// Both PlaceControls and Draw take the text from here, so the measured width fits the label drawn.
// Any id without a case gets the last label.
const wchar_t* LabelOf(int id) {
  switch (id) {
    case OptionsDialog::k3D: return L"3D Acceleration";
    case OptionsDialog::kFullScreen: return L"Full Screen";
    case OptionsDialog::kShowTutorials: return L"Show Tutorials";
    default: return L"Custom Cursors";
  }
}

}  // namespace

OptionsDialog::OptionsDialog(GameApp& app, bool fromMainMenu, OverlayOwner* owner)
    : GameDialog(app, kDialogId, IMAGE_DIALOG_STANDARD), mFromMainMenu(fromMainMenu), mOwner(owner) {
  // The comparison is between addresses of the members, not their values, so it works while the
  // pointers are still unset.
  for (Slider** slider : {&mMusic, &mSound}) {
    *slider = new Slider(slider == &mMusic ? kMusic : kSound, this);
    (*slider)->mTrackImage = IMAGE_DIALOG_SLIDER;
    (*slider)->mThumbImage = IMAGE_DIALOG_SLIDER_THUMB;
    (*slider)->mDoFinger = true;
    AddControl(*slider);
  }
  mMusic->SetValue(mApp.GetMusicVolume());
  mSound->SetValue(mApp.GetSfxVolume());
  mCancel = MakeButton(kCancel, IMAGE_DIALOG_BUTTON_1, L"Cancel");
  mOk = MakeButton(kOk, IMAGE_DIALOG_BUTTON_2, L"OK", IMAGE_DIALOG_BUTTON_1);
  for (Checkbox** box : {&m3D, &mFullScreen, &mShowTutorials, &mCustomCursors}) {
    const int id = box == &m3D ? k3D : box == &mFullScreen ? kFullScreen : box == &mShowTutorials ? kShowTutorials
                                                                                                  : kCustomCursors;
    *box = new Checkbox(id, this);
    LookAsCheckbox(*box);
    AddControl(*box);
  }
  // Over the pause menu the veil starts at full strength, as the owner gets its own back only when
  // this dialog closes.
  SetVeil(fromMainMenu ? 0 : kVeilMax, fromMainMenu);
}

Checkbox* OptionsDialog::GetBox(int id) const {
  switch (id) {
    case k3D: return m3D;
    case kFullScreen: return mFullScreen;
    case kShowTutorials: return mShowTutorials;
    case kCustomCursors: return mCustomCursors;
    default: return nullptr;
  }
}

void OptionsDialog::OnAddedToManager(WidgetManager* manager) {
  m3D->SetChecked(mApp.IsHardwareDrawing(), false);
  m3D->SetDisabled(!mApp.IsHardwareSupported());
  mFullScreen->SetChecked(!mApp.IsWindowed(), false);
  PlayerProfile* profile = mApp.GetCurrentProfile();
  // Without a current profile the box shows ticked, and CloseAction then has nowhere to store it.
  mShowTutorials->SetChecked(profile ? profile->GetShowTutorials() : true, false);
  mCustomCursors->SetChecked(mApp.mCustomCursorsOn, false);
  // Has to come after the boxes are filled above: CloseAction compares with these two values to
  // see what the player changed.
  mFullScreenAtOpen = mFullScreen->mChecked;
  m3DAtOpen = m3D->mChecked;
  GameDialog::OnAddedToManager(manager);
}

// Works in the same coordinates as the dialog's own position, which Draw later subtracts. With y =
// 100 and a slider 20 high, music sits at 213, sound at 213 + 20 + 37 = 270, and the first box at
// 270 + 20 + 14 = 304.
void OptionsDialog::PlaceControls(int x, int y, int width, int height) {
  const int sw = WidthOf(IMAGE_DIALOG_SLIDER), sh = HeightOf(IMAGE_DIALOG_SLIDER);
  mMusic->Resize(x + (width - sw) / 2, y + 113, sw, sh);
  mSound->Resize(mMusic->mX, mMusic->mY + sh + 37, sw, sh);
  const int half = WidthOf(IMAGE_DIALOG_CHECKBOX) / 2, bh = HeightOf(IMAGE_DIALOG_CHECKBOX);
  int top = mSound->mY + mSound->mHeight + 14;
  for (Checkbox* box : {m3D, mFullScreen, mCustomCursors, mShowTutorials}) {
    // The widget is as wide as box, gap and label together, so its area covers the text that Draw
    // writes beside it.
    const int labelWidth = FONT_RAVIE_14 ? FONT_RAVIE_14->StringWidth(LabelOf(box->mId)) : 0;
    box->Resize(mSound->mX + 4, top, labelWidth + half + 8, bh);
    top += bh;
  }
  const int cw = mOk->mWidth, ch = mOk->mHeight;
  const int by = y + height - mContentInsets.mBottom - ch + 6;
  mCancel->Resize(x + mContentInsets.mLeft, by, cw, ch);
  mOk->Resize(x + width - mContentInsets.mRight - cw, by, cw, ch);
}

// Nothing keeps the earlier volumes, so Cancel does not bring them back.
void OptionsDialog::OnSliderValue(int id, double value) {
  if (id == kMusic)
    mApp.SetMusicVolume(value);
  else if (id == kSound)
    mApp.SetSfxVolume(value);
}

// Turns off this dialog's veil while the warning is up; OnWarningClosed is the counterpart that
// must follow. A picture 500 wide is centred at (800 - 500) / 2 = 150.
void OptionsDialog::OpenWarning(MessageDialog* warning) {
  mDrawOverlay = false;
  const int w = WidthOf(IMAGE_DIALOG_MESSAGE), h = HeightOf(IMAGE_DIALOG_MESSAGE);
  warning->Resize((800 - w) / 2, 600, w, h);
  mApp.AddDialog(MessageDialog::kDialogId, warning);
  // Its Return and Escape; closing it gives the keys back to the options.
  if (mApp.Widgets()) mApp.Widgets()->SetFocus(warning);
}

void OptionsDialog::OnCheckboxChanged(int id, bool checked) {
  MarkDirty();
  mApp.PlaySound(checked ? SOUND_CHECKBOX_ON : SOUND_CHECKBOX_OFF);
  // Sliding out, no warning opens: it would outlive the dialog it reports
  // to. The boxes are read when the slide ends, as always.
  if (id == k3D && checked && !mApp.IsHardwareRecommended()) {
    if (!IsClosing()) OpenWarning(new NotRecommended3DDialog(mApp, this));
  } else if (id == kFullScreen && !checked && mApp.mFullScreenForced) {
    if (!IsClosing()) OpenWarning(new NotPossibleWindowDialog(mApp, this));
    // Puts the tick back even while sliding out, so that CloseAction does not read a wish for a
    // window where full screen is forced.
    mFullScreen->SetChecked(true, true);
  }
}

void OptionsDialog::OnWarningClosed() {
  mDrawOverlay = true;
  MarkDirty();
}

void OptionsDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  if (id == kOk || id == kCancel) StartClosing(id);
}

void OptionsDialog::KeyChar(wchar_t ch) {
  if (ch == 13)
    StartClosing(kOk);
  else if (ch == 27)
    StartClosing(kCancel);
}

void OptionsDialog::CloseAction() {
  if (mClosing == kOk) {
    // An untouched box defers to the app's present mode. Opened in a window, the box is clear; if
    // Alt+Enter then switches to full screen and the box is left alone, it still equals
    // mFullScreenAtOpen, so IsWindowed() gives false and full screen stays. The 3D box follows the
    // same rule.
    const bool windowed = mFullScreen->mChecked != mFullScreenAtOpen ? !mFullScreen->mChecked : mApp.IsWindowed();
    const bool is3D = m3D->mChecked != m3DAtOpen ? m3D->mChecked : mApp.IsHardwareDrawing();
    mApp.ChangeScreenMode(windowed, is3D, false);
    if (PlayerProfile* profile = mApp.GetCurrentProfile()) profile->SetShowTutorials(mShowTutorials->mChecked);
    mApp.EnableCustomCursors(mCustomCursors->mChecked);
  }
  const bool fromMainMenu = mFromMainMenu;
  OverlayOwner* owner = mOwner;
  mApp.CloseDialogObject(this);
  if (fromMainMenu)
    mApp.ResumeMainMenu();
  else if (owner)
    owner->RestoreOverlay();
}

void OptionsDialog::Draw(Graphics* g) {
  if (mDrawOverlay) DrawVeil(g, mVeilAlpha);
  DrawPictureAndTitle(g, IMAGE_DIALOG_STANDARD, L"Options");
  if (!FONT_RAVIE_14) return;
  g->SetFont(FONT_RAVIE_14);
  g->SetColor(DialogTextColor());
  // Slider positions are not relative to the dialog, so its own mY comes off: a slider at 213 in a
  // dialog at 100 gets its text at 103.
  DrawCentred(g, L"Music Volume", mWidth / 2, mMusic->mY - mY - 10);
  DrawCentred(g, L"Sound Volume", mWidth / 2, mSound->mY - mY - 10);
  const int half = WidthOf(IMAGE_DIALOG_CHECKBOX) / 2;
  // The text starts half + 8 right of the box, the same sum PlaceControls adds to the label width.
  // The order here has no effect, since each box brings its own position.
  for (Checkbox* box : {m3D, mFullScreen, mShowTutorials, mCustomCursors})
    g->WriteString(LabelOf(box->mId), box->mX - mX + half + 8, box->mY - mY + 27);
}

}  // namespace Plix
