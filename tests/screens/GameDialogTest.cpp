// The dialog frame: the slide in and out at 16 pixels an update, the veil,
// the click sound of a press, the one-button message dialog's keys and
// close, and every message text of the game inside its dialog.
#include "game/screens/GameDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/Utf8.h"
#include "framework/util/Utilities.h"
#include "framework/widget/ButtonWidget.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/screens/HiscoreDialogs.h"
#include "game/screens/Map.h"
#include "game/screens/PlayerDialogs.h"
#include "game/screens/RestartDialog.h"
#include "game/screens/WarningDialogs.h"
#include "tests/game/GameTestSupport.h"
#include "tests/screens/ScreenAppSupport.h"

namespace Plix::game_dialog_test {
namespace {

using Testing::ScreenGame;

using Testing::FilledImage;
using Testing::ScopedResource;

// Counts the calls rather than noting that one came, so the tests can tell one notice from two.
struct Owner : WarningOwner {
  void OnWarningClosed() override { ++mClosed; }
  int mClosed = 0;
};

class GameDialogTest : public Testing::ScreenAppTest {
protected:
  // A message dialog of a 300 x 300 picture, opened from below the screen.
  MessageDialog* Open(int startY = 600) {
    StartBare();
    auto* dialog = new NotPossibleWindowDialog(Game(), &mOwner);
    // On the 800 x 600 screen, x 250 centres a width of 300. The first Resize fixes both ends of
    // the slide: the rest place is startY, 600 for just below the screen or -300 for just above
    // it, and the target is (600 - 300) / 2 = 150.
    dialog->Resize(250, startY, 300, 300);
    Game().AddDialog(MessageDialog::kDialogId, dialog);
    Widgets().SetFocus(dialog);
    return dialog;
  }
  bool IsOpen() { return Game().GetDialog(MessageDialog::kDialogId) != nullptr; }

  // The images are declared before the scoped resources that take their raw pointers. Members are
  // destroyed in reverse order, so each picture outlives the resource that points at it.
  std::unique_ptr<MemoryImage> mPicture = FilledImage(300, 300, 0xFFEEDDCC);
  // Two columns and one row: a button takes one cell, 60 x 40, and this is the 60 in the expected
  // button position below.
  std::unique_ptr<MemoryImage> mButton = FilledImage(120, 40, 0xFF8080FF, 2, 1);
  ScopedResource<Image*> mMessage{IMAGE_DIALOG_MESSAGE, mPicture.get()};
  ScopedResource<Image*> mButton1{IMAGE_DIALOG_BUTTON_1, mButton.get()};
  Owner mOwner;
};

TEST_F(GameDialogTest, SlidesInDisabledAndLandsExactlyOnTheMiddle) {
  MessageDialog* d = Open(-300);
  EXPECT_EQ(d->GetTargetY(), 150);
  EXPECT_EQ(d->GetRestY(), -300);
  EXPECT_TRUE(d->mDisabled);
  // 450 pixels: 28 full steps and one of 2.
  Tick(28);
  // -300 + 28 * 16 = 148. Another full step would give 164, past the target, so the next update
  // has to stop at 150. The dialog still counts as sliding at 148.
  EXPECT_EQ(d->mY, 148);
  EXPECT_TRUE(d->IsSliding());
  Tick();
  EXPECT_EQ(d->mY, 150);
  EXPECT_FALSE(d->IsSliding());
  EXPECT_FALSE(d->mDisabled);
  EXPECT_EQ(d->GetRestY(), -300);  // only the first resize counts
  // The button follows: centred, on the bottom inset.
  ButtonWidget* ok = d->GetOkButton();
  EXPECT_EQ(ok->mX, 250 + (300 - 60) / 2);
  // 150 + 300 - 64 - 40 = 346, from the dialog's place at rest. A button left where it was laid
  // out at the start of the slide would fail here.
  EXPECT_EQ(ok->mY, 150 + 300 - 64 - 40);
  EXPECT_EQ(d->GetVeilAlpha(), GameDialog::kVeilMax);  // a warning's veil is fixed
}

TEST_F(GameDialogTest, OkClosesAfterTheSlideOutAndTellsTheOwner) {
  MessageDialog* d = Open();
  // From 600 up to 150 is 450 pixels, 29 updates, so 30 leave the dialog at rest and enabled
  // before the click.
  Tick(30);
  ButtonWidget* ok = d->GetOkButton();
  // Sounds made so far are dropped, so the comparison below proves that the press adds exactly
  // one.
  Game().mSounds.clear();
  Click(ok->mX + 5, ok->mY + 5);
  EXPECT_EQ(Game().mSounds, std::vector<int>{SOUND_MOUSE_CLICK});
  EXPECT_TRUE(d->IsClosing());
  EXPECT_TRUE(d->mDisabled);
  // The owner is told by the time the dialog is gone from the application. The updates after that
  // check that the notice is not given again.
  ASSERT_TRUE(TickUntil([&] { return !IsOpen(); }, 100));
  EXPECT_EQ(mOwner.mClosed, 1);
  Tick(3);
  EXPECT_EQ(mOwner.mClosed, 1);
}

TEST_F(GameDialogTest, EscWhileSlidingInSendsItBackToWhereItCameFrom) {
  MessageDialog* d = Open();
  Tick(5);
  EXPECT_EQ(d->mY, 600 - 5 * 16);
  // Esc at 520 turns the slide round. Four updates bring it to 584 and a fifth to 600, where it
  // came from, so it closes without having reached the middle.
  Key(27);
  Tick(4);
  EXPECT_EQ(d->mY, 600 - 1 * 16);
  EXPECT_EQ(mOwner.mClosed, 0);
  // Enter would close the dialog too. While it is leaving already, the key must neither turn it
  // round nor lead to a second notice: the very next update ends the slide and the owner's count
  // is 1.
  Key(13);  // again while leaving: the same target
  Tick();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(mOwner.mClosed, 1);
}

TEST_F(GameDialogTest, APressClicksEvenWhenItIsDraggedOffAndNotReleasedOnTheButton) {
  MessageDialog* d = Open();
  Tick(30);
  ButtonWidget* ok = d->GetOkButton();
  Game().mSounds.clear();
  Move(ok->mX + 5, ok->mY + 5);
  // The three mouse steps are sent one by one because the release must fall elsewhere. The sound
  // belongs to the press, the closing to a release on the button, and (5, 5) is outside the
  // dialog, whose left edge is at 250.
  Widgets().MouseDown(ok->mX + 5, ok->mY + 5, 1);
  Widgets().MouseMove(5, 5);
  Widgets().MouseUp(5, 5, 1);
  EXPECT_EQ(Game().mSounds, std::vector<int>{SOUND_MOUSE_CLICK});
  EXPECT_FALSE(d->IsClosing());
  Key(L'x');  // other keys do nothing
  EXPECT_FALSE(d->IsClosing());
}

// A font of the built data that notes each string drawn with it onto the
// given image, in screen coordinates.
class NotingDialogFont : public Font {
public:
  struct Drawn {
    // The noting font that drew the string, by which the test tells the title from the body text
    // and the small text.
    NotingDialogFont* font;
    Rect box;  // the string's cell: ascent above the baseline, the font's height
    std::wstring text;
    Color color;
  };

  // The log and the image pointer are held by reference, so the test can switch noting on and off
  // through its own variable after the font is built. Both must outlive the font.
  NotingDialogFont(Font* real, std::vector<Drawn>& log, Image*& onto) : mReal(real), mLog(log), mOnto(onto) {}
  // All measures come from the real font, so a dialog breaks its lines and sizes itself just as it
  // does without the noting.
  int GetAscent() override { return mReal->GetAscent(); }
  int GetAscentPadding() override { return mReal->GetAscentPadding(); }
  int GetDescent() override { return mReal->GetDescent(); }
  int GetHeight() override { return mReal->GetHeight(); }
  int GetLineSpacingOffset() override { return mReal->GetLineSpacingOffset(); }
  int GetLineSpacing() override { return mReal->GetLineSpacing(); }
  int StringWidth(const std::wstring& text) override { return mReal->StringWidth(text); }
  int CharWidth(wchar_t ch) override { return mReal->CharWidth(ch); }
  int CharWidthKern(wchar_t ch, wchar_t previous) override { return mReal->CharWidthKern(ch, previous); }
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override {
    const int sx = x + static_cast<int>(g->mTransX), sy = y + static_cast<int>(g->mTransY);
    // Nothing is noted while the image pointer is null or the drawing goes to another image, which
    // keeps the application's own frames out of the log. The given y is the baseline, so the box
    // starts one ascent above it.
    if (mOnto && g->mDestImage == mOnto) mLog.push_back({this, Rect(sx, sy - GetAscent(), StringWidth(text), GetHeight()), text, color});
    // The real font gets the untranslated x and y, since the Graphics carries the translation
    // itself. Passing sx and sy would apply it twice.
    mReal->DrawString(g, x, y, text, color, clip);
  }
  // A copy shares the log and the image pointer but notes itself as the font, so its strings would
  // not compare equal to the original's address.
  Font* Duplicate() override { return new NotingDialogFont(mReal, mLog, mOnto); }

private:
  Font* mReal;
  std::vector<Drawn>& mLog;
  Image*& mOnto;
};

// Wrapping turns blanks into line ends, so texts are compared without them: "a b\nc" and the drawn
// lines "a b" and "c" both give "abc".
std::wstring WithoutBlanks(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (c != L' ' && c != L'\n') out += c;
  return out;
}

// The game's own words for a failed save, around the reason a save gives.
std::wstring SaveWarning(const std::string& why) { return L"Your progress could not be saved.\n\n" + StringToWString(why); }

const std::string kUsualFile = "/home/konstantinos.papadopoulos-smith/.local/share/VARNOK/Zovad Uda Vodiz/profdatavx.bin";
const std::string kOtherDiskFile =
    "/media/konstantinos.papadopoulos-smith/Samsung_T7_Shield_2TB/games-data/.local/share/VARNOK/Zovad Uda Vodiz/"
    "profdatavx.bin";
// The last four characters are the ".bin", so the name becomes "profdatavx-2.bin" in the same
// folder.
const std::string kUsualAside = kUsualFile.substr(0, kUsualFile.size() - 4) + "-2.bin";
const std::string kOtherDiskAside = kOtherDiskFile.substr(0, kOtherDiskFile.size() - 4) + "-2.bin";

struct DialogTextCase {
  const char* name;
  // Makes a new dialog for each run of the case. It is a function because the application exists
  // only once the test has started.
  std::function<GameDialog*(GameApp&)> make;
  std::wstring text;
  bool whole;  // else it may be shortened in the middle, keeping both ends
  // Shortened only by whole folders out of its last line's path.
  bool namesWhole = false;
};

class DialogTextFitTest : public Testing::ScreenAppTest {
protected:
  void SetUp() override {
    // This override replaces the base's SetUp, so that one has to be called by hand, and before
    // the main menu is brought up.
    Testing::ScreenAppTest::SetUp();
    StartToMainMenu();
  }
};

// Each text a message dialog of the game shows, opened at 800 x 600 over the
// main menu and drawn as the player sees it at rest: every line inside the
// dialog's panel, below the title and its plate, above the buttons,
// and the whole text there (a text too long for any dialog keeps its start
// and its end, where a message gives its reason).
TEST_F(DialogTextFitTest, EveryMessageFitsItsDialog) {
  // The noting fonts pass every call on to these without a check, so a font that is not loaded
  // must stop the test here.
  ASSERT_NE(FONT_RAVIE_14, nullptr);
  ASSERT_NE(FONT_RAVIE_10, nullptr);
  ASSERT_NE(FONT_RAVIE_16, nullptr);
  std::vector<NotingDialogFont::Drawn> log;
  Image* onto = nullptr;
  // The noting fonts must take the real ones before the scoped resources put them in their place.
  // The other way round, each would forward to itself without end.
  NotingDialogFont title(FONT_RAVIE_16, log, onto), body(FONT_RAVIE_14, log, onto), small(FONT_RAVIE_10, log, onto);
  Testing::ScopedResource<Font*> f16{FONT_RAVIE_16, &title}, f14{FONT_RAVIE_14, &body}, f10{FONT_RAVIE_10, &small};
  Map map(Game(), true, false, 0);
  // The path is 361 characters long, so that its dialog has to shorten it.
  const std::string longFolder = "/srv/" + std::string(40, 'x') + "/" + std::string(300, 'y') + "/profdatavx.bin";
  const std::string longFolderAside = longFolder.substr(0, longFolder.size() - 4) + "-2.bin";
  // Names with no blank to break at, so lines break inside them, at a caret.
  std::string caretsAndLetters, longCaretFolder = "/srv/" + std::string(40, '^') + "/";
  // With letters and carets in turn, a break anywhere inside the name has a caret on one side of
  // it. The comparison then shows whether one was lost or added there.
  for (int i = 0; i < 40; ++i) caretsAndLetters += "s^";
  for (int i = 0; i < 150; ++i) longCaretFolder += "y^";
  const std::string caretRun = "/media/jo/" + std::string(90, '^') + "/profdatavx.bin";
  const std::string caretsBetween = "/home/jo/" + caretsAndLetters + "/profdatavx.bin";
  longCaretFolder += "/profdatavx.bin";
  // The text is captured by value because the returned function is called long after the argument
  // is gone.
  auto warning = [](const std::wstring& text) {
    return [text](GameApp& app) { return static_cast<GameDialog*>(new MessageDialog(app, nullptr, text)); };
  };
  // Each case gives its text twice, once to the dialog and once as what must be seen. Dialogs with
  // fixed words have them repeated here, so a change of wording there needs the same change here.
  // The clear dialog's last argument chooses the table: 0 story, then 1 to 3 for easy, normal and
  // hard.
  const std::vector<DialogTextCase> cases = {
      {"full disk", warning(SaveWarning("cannot write " + kUsualFile + ": No space left on device")),
       SaveWarning("cannot write " + kUsualFile + ": No space left on device"), true},
      {"quota", warning(SaveWarning("cannot flush " + kUsualFile + ": Disk quota exceeded")),
       SaveWarning("cannot flush " + kUsualFile + ": Disk quota exceeded"), true},
      {"other disk", warning(SaveWarning("cannot create " + kOtherDiskFile + ": Read-only file system")),
       SaveWarning("cannot create " + kOtherDiskFile + ": Read-only file system"), true},
      {"unread file", warning(SaveWarning(kUsualFile + " could not be read at start-up; it is left as it is")),
       SaveWarning(kUsualFile + " could not be read at start-up; it is left as it is"), true},
      {"caret in a name", warning(SaveWarning("cannot write /home/jo/^saves^/profdatavx.bin: No space left on device")),
       SaveWarning("cannot write /home/jo/^saves^/profdatavx.bin: No space left on device"), true},
      {"very long folder", warning(SaveWarning("cannot write " + longFolder + ": No space left on device")),
       SaveWarning("cannot write " + longFolder + ": No space left on device"), false},
      {"carets at a break", warning(SaveWarning("cannot write " + caretRun + ": No space left on device")),
       SaveWarning("cannot write " + caretRun + ": No space left on device"), true},
      {"carets between letters", warning(SaveWarning("cannot write " + caretsBetween + ": No space left on device")),
       SaveWarning("cannot write " + caretsBetween + ": No space left on device"), true},
      {"very long folder of carets",
       warning(SaveWarning("cannot write " + longCaretFolder + ": No space left on device")),
       SaveWarning("cannot write " + longCaretFolder + ": No space left on device"), false},
      {"another program's version kept aside",
       warning(Utf8ToWString(GameApp::KeptAsideText(kUsualFile, kUsualAside))),
       Utf8ToWString(GameApp::KeptAsideText(kUsualFile, kUsualAside)), true},
      {"another program's version kept aside on another disk",
       warning(Utf8ToWString(GameApp::KeptAsideText(kOtherDiskFile, kOtherDiskAside))),
       Utf8ToWString(GameApp::KeptAsideText(kOtherDiskFile, kOtherDiskAside)), false, true},
      {"another program's version kept aside in a very long folder",
       warning(Utf8ToWString(GameApp::KeptAsideText(longFolder, longFolderAside))),
       Utf8ToWString(GameApp::KeptAsideText(longFolder, longFolderAside)), false, true},
      {"3D warning", [](GameApp& app) { return new NotRecommended3DDialog(app, nullptr); },
       L"Your video card may not fully support this feature!", true},
      {"window warning", [](GameApp& app) { return new NotPossibleWindowDialog(app, nullptr); },
       L"Window mode is not available with your desktop settings!", true},
      {"delete player", [](GameApp& app) { return new DeletePlayerDialog(app); },
       L"Do you really want to delete this profile?", true},
      {"new game", [&map](GameApp& app) { return new RestartDialog(app, map); },
       L"Do you really want to start a new game? Your progress will be lost.", true},
      {"clear story", [](GameApp& app) { return new BSClearDialog(app, nullptr, 0); },
       L"Do you really want to clear all hiscore entries for Story Mode?", true},
      {"clear easy", [](GameApp& app) { return new BSClearDialog(app, nullptr, 1); },
       L"Do you really want to clear all hiscore entries for Happy Hour Easy?", true},
      {"clear normal", [](GameApp& app) { return new BSClearDialog(app, nullptr, 2); },
       L"Do you really want to clear all hiscore entries for Happy Hour Normal?", true},
      {"clear hard", [](GameApp& app) { return new BSClearDialog(app, nullptr, 3); },
       L"Do you really want to clear all hiscore entries for Happy Hour Hard?", true},
  };
  const int dialogId = 90;
  for (const DialogTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameDialog* d = c.make(Game());
    ShowFromBelow(Game(), d, dialogId);
    // The places are checked at rest. During the slide up from below, lines could lie under the
    // screen's edge and fail the checks.
    ASSERT_TRUE(TickUntil([&] { return !d->IsSliding(); }, 200));
    std::vector<ButtonWidget*> buttons;
    if (auto* m = dynamic_cast<MessageDialog*>(d)) buttons = {m->GetOkButton()};
    if (auto* q = dynamic_cast<QuestionDialog*>(d)) buttons = {q->GetButton(QuestionDialog::kYes), q->GetButton(QuestionDialog::kNo)};
    // A dialog that is neither a message nor a question leaves the list empty. Without this stop,
    // the check against the buttons would pass with nothing to compare.
    ASSERT_FALSE(buttons.empty());

    log.clear();
    auto canvas = FilledImage(800, 600, 0xFF000000);
    // Noting starts here and ends right after the draw. The canvas dies with this round of the
    // loop, so the pointer must not be left on it.
    onto = canvas.get();
    Graphics g(canvas.get());
    // The dialog draws from its own corner. Moving the Graphics to the dialog's place makes the
    // noted boxes screen coordinates, comparable with mX, mY and the buttons.
    g.Translate(d->mX, d->mY);
    d->Draw(&g);
    onto = nullptr;

    ASSERT_FALSE(log.empty());
    // The title has to be drawn first: entry 0 is taken as the title, and all entries after it are
    // joined as the message.
    ASSERT_EQ(log[0].font, &title);
    const Rect titleBox = log[0].box;
    const int plateBottom = d->mY + 8 + IMAGE_DIALOG_HEADER_1->GetHeight();
    // Inside the panel's frame, which is about 20 pixels wide.
    const int left = d->mX + 24, right = d->mX + d->mWidth - 24;
    std::wstring shown;
    for (size_t i = 1; i < log.size(); ++i) {
      const NotingDialogFont::Drawn& line = log[i];
      SCOPED_TRACE(WStringToString(line.text));
      EXPECT_TRUE(line.font == &body || line.font == &small);
      EXPECT_EQ(line.color.ToInt(), DialogTextColor().ToInt());
      // A dialog at x 250 and 300 wide lets its text run from 274 to 526.
      EXPECT_GE(line.box.mX, left);
      EXPECT_LE(line.box.mX + line.box.mWidth, right);
      EXPECT_GE(line.box.mY, titleBox.mY + titleBox.mHeight);
      EXPECT_GE(line.box.mY, plateBottom);
      // And the margin the dialog keeps under the plate, however long the text.
      EXPECT_GE(line.box.mY, d->mY + d->mContentInsets.mTop);
      for (ButtonWidget* b : buttons) EXPECT_LE(line.box.mY + line.box.mHeight, b->mY);
      // A dialog tall enough could keep its lines within its own panel and still reach off the
      // screen, so the screen's 600 rows are checked separately.
      EXPECT_GE(line.box.mY, 0);
      EXPECT_LE(line.box.mY + line.box.mHeight, 600);
      // The lines are joined in the order they were drawn, so text drawn twice, left out or out of
      // order shows up in the comparison below.
      shown += line.text;
    }
    shown = WithoutBlanks(shown);
    const std::wstring all = WithoutBlanks(c.text);
    if (c.whole) {
      EXPECT_EQ(WStringToString(shown), WStringToString(all));
    } else if (c.namesWhole) {
      // All before the path whole; of the path, whole names and the dots
      // for those left out, the file's name last.
      const size_t line = c.text.rfind(L'\n') + 1;
      const std::wstring before = WithoutBlanks(c.text.substr(0, line));
      // This must stop the test on failure: the substr that takes the shown path would throw if
      // the shown text were shorter than this part.
      ASSERT_EQ(WStringToString(shown.substr(0, before.size())), WStringToString(before));
      std::vector<std::wstring> names{L"..."};
      const std::wstring path = c.text.substr(line);
      // Splits at the slashes, with the last name ending at the text's end. "/srv/a.bin" gives "",
      // "srv" and "a.bin": the final slash position is clamped to 10, and the next start, 11, ends
      // the loop. Blanks go from each name because the shown text has lost them too.
      for (size_t at = 0, slash; at <= path.size(); at = slash + 1) {
        slash = std::min(path.find(L'/', at), path.size());
        names.push_back(WithoutBlanks(path.substr(at, slash - at)));
      }
      const std::wstring shownPath = shown.substr(before.size());
      EXPECT_NE(shownPath.find(L"..."), std::wstring::npos);
      // The same split of what was drawn. A name cut in its middle, such as "prof...vx.bin", is
      // not in the list and fails. Only membership is checked here, not the order of the folders.
      for (size_t at = 0, slash; at <= shownPath.size(); at = slash + 1) {
        slash = std::min(shownPath.find(L'/', at), shownPath.size());
        const std::wstring name = shownPath.substr(at, slash - at);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << WStringToString(name) << " is cut";
        if (slash == shownPath.size()) {
          EXPECT_EQ(WStringToString(name), WStringToString(names.back()));
        }
      }
    } else {
      // The message and the path's first folder; the dots; the reason.
      const std::wstring start = all.substr(0, all.find(L'/') + 5);
      // The ending is fixed, so a case that may be shortened in the middle has to use this file
      // name and this reason.
      const std::wstring reason = WithoutBlanks(L"profdatavx.bin: No space left on device");
      // The start runs from the message to four characters past its first slash, which takes in
      // "/srv/" whole.
      EXPECT_EQ(WStringToString(shown.substr(0, start.size())), WStringToString(start));
      EXPECT_NE(shown.find(L"..."), std::wstring::npos);
      // The sizes are unsigned: with a shorter shown text, the subtraction below would wrap round
      // to a huge start.
      ASSERT_GE(shown.size(), reason.size());
      EXPECT_EQ(WStringToString(shown.substr(shown.size() - reason.size())), WStringToString(reason));
    }
    // All cases use the same dialog id, so this one is closed and an update run before the next
    // opens.
    Game().CloseDialogObject(d);
    Tick();
  }
}

}  // namespace
}  // namespace Plix::game_dialog_test
