/*
 * Runs a resource manager over small manifests and checks what it loads, shares, frees and
 * reports. The fixture fills a temporary folder with PNGs whose pixels are computed, so that a
 * result can be worked out by hand, and puts a fake host and a fake sound manager behind the
 * manager to count file loads and force failures. A test writes and parses its manifest first,
 * then loads groups by name, then looks at the results through the getters. The manager holds on
 * to its first error until another load begins, so the order of calls within a test matters. The
 * last two tests use a manager of their own over a host that makes display images, and follow
 * where the pixels are kept.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/ResourceHost.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sound/SoundManager.h"
#include "tests/graphics/DisplayTestSupport.h"
#include "tests/support/TestSupport.h"

namespace Plix::resource_loading_test {
namespace {

// Writes a PNG whose pixels come from a function of (x, y).
template <typename F>
void WritePng(const std::string& path, int w, int h, F pixel) {
  auto image = ImageLib::CreateImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->mBits[y * w + x] = pixel(x, y);
  Testing::WriteFile(path, "");  // makes the folder
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_TRUE(ImageLib::WritePNGImage(path, image.get()));
}

// Hands out ids from 0 up to a limit and records what it is asked.
class FakeSoundManager : public SoundManager {
public:
  // Ids run from 0 to mLimit - 1. Lowering it makes the ids run out; sounds already loaded keep
  // theirs.
  int mLimit = 256;
  // Names that LoadSound refuses, written as the manager passes them: with the default path,
  // without an extension.
  std::set<std::string> mBroken;
  std::map<int, std::string> mLoaded;
  std::map<int, double> mVolumes;
  std::map<int, int> mPans;
  std::vector<int> mFreed;

  // Gives the lowest id not in mLoaded: with 0, 1 and 3 taken it gives 2. Asking reserves nothing;
  // only a successful LoadSound takes the id.
  int FindFreeSoundId() override {
    for (int id = 0; id < mLimit; ++id)
      if (!mLoaded.count(id)) return id;
    return -1;
  }
  bool LoadSound(unsigned int id, const std::string& name) override {
    // A refused sound leaves no entry, so its id is still free for the next request.
    if (mBroken.count(name)) return false;
    mLoaded[id] = name;
    return true;
  }
  // Makes the id free again and notes the order of the calls. The volume and pan recorded for the
  // id stay in their maps.
  void FreeSound(int id) override {
    mLoaded.erase(id);
    mFreed.push_back(id);
  }
  bool SetBaseVolume(unsigned int id, double volume) override {
    mVolumes[id] = volume;
    return true;
  }
  bool SetBasePan(unsigned int id, int pan) override {
    mPans[id] = pan;
    return true;
  }
  bool Initialized() override { return true; }
  int FindOrLoadSound(const std::string&) override { return -1; }
  void SetVolume(double) override {}
  SoundInstance* NewSoundInstance(unsigned int) override { return nullptr; }
  void FreeSounds() override {}
  void FreeChannels() override {}
  double GetMasterVolume() override { return 1; }
  void SetMasterVolume(double) override {}
  void Reserved() override {}
  void SetCooperativeWindow(HWND, bool) override {}
  void StopAllSounds() override {}
  int GetNumSounds() override { return static_cast<int>(mLoaded.size()); }
};

class LoadingTest : public ::testing::Test {
protected:
  void SetUp() override {
    mHost.mSoundManager = &mSounds;
    WritePng(mDir / "images/a.png", 4, 2, [](int x, int y) { return 0xFF102030u + x; });
    WritePng(mDir / "images/b.png", 2, 2, [](int, int) { return 0xFF0000FFu; });
    // The blue byte carries the value that is later expected as alpha: x = 3, y = 1 gives 31.
    WritePng(mDir / "images/mask.png", 4, 2, [](int x, int y) { return 0xFF000000u | (x * 10 + y); });
    WritePng(mDir / "images/cel.png", 2, 2, [](int x, int y) { return 0xFF000000u | (x + 2 * y + 1); });
    // Only the name with the underscore exists. The manifest asks for "shape", and the image has
    // to be built from this file alone.
    WritePng(mDir / "images/_shape.png", 3, 1, [](int x, int) { return 0xFF000000u | (x * 100); });
  }

  // Adds the root element, so a test passes only its groups. The bare file name works because mCwd
  // has made the temporary folder the current one.
  void Read(const std::string& groups) {
    Testing::WriteFile(mDir / "resources.xml", "<ResourceManifest>" + groups + "</ResourceManifest>");
    ASSERT_TRUE(mManager.ReadManifestFile("resources.xml")) << mManager.GetErrorText();
  }

  // Throws what RequireImage throws when the id can't be had, so it also serves inside ThrownBy.
  MemoryImage* Image(const std::string& id) { return mManager.RequireImage(id).GetImage(); }

  // Catches only the manager's own exception; another type would go on to the test framework. The
  // marker text makes a missing throw show up as a readable mismatch.
  std::string ThrownBy(const std::function<void()>& f) {
    try {
      f();
    } catch (const ResourceManagerException& e) {
      return e.what();
    }
    return "<nothing thrown>";
  }

  // The order of these members matters. mCwd needs the path of mDir, and mManager takes the
  // address of mHost. Destruction runs backwards, so the manager goes while the host and the
  // sounds still exist, and the folder goes last.
  Testing::TempDir mDir;
  Testing::ScopedCwd mCwd{mDir.Path()};
  FakeSoundManager mSounds;
  FakeResourceHost mHost;
  ResourceManager mManager{&mHost};
};

TEST_F(LoadingTest, GroupsLoadCountFreeAndReload) {
  Read(R"(<Resources id="Menu">
      <SetDefaults path="images"/>
      <Image id="A" path="a" rows="2" cols="2" anim="loop"/>
      <Image id="B" path="B"/>
      <Image id="MADE" path="!program"/>
      <Font id="SYS" path="!sys:Arial" size="10"/>
    </Resources>
    <Resources id="Other"><Image id="C" path="a"/></Resources>)");
  // Four resources are declared, but the "!program" image has no file to load and is not counted.
  EXPECT_EQ(mManager.CountGroupResources("Menu"), 3);
  mManager.BeginGroupLoad("Menu");
  int steps = 0;
  while (mManager.LoadOneMoreResource()) ++steps;
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(mManager.IsGroupReady("Menu"));  // only a whole load marks it

  // Loads nothing twice: the count of files below is still 2, one for A and one for B. What this
  // call adds is the ready mark.
  EXPECT_TRUE(mManager.LoadResources("Menu"));  // everything is loaded already
  EXPECT_TRUE(mManager.IsGroupReady("Menu"));
  EXPECT_FALSE(mManager.IsGroupReady("Other"));
  EXPECT_EQ(mHost.mFilesLoaded, 2);
  MemoryImage* a = Image("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->mWidth, 4);
  EXPECT_EQ(a->mCelRows, 2);
  EXPECT_EQ(a->mCelColumns, 2);
  ASSERT_NE(a->mAnimInfo, nullptr);
  EXPECT_EQ(a->mAnimInfo->mAnimType, ANIM_LOOP);
  // Two rows and two columns make four cels, yet the animation gets 2 frames.
  EXPECT_EQ(a->mAnimInfo->mFrameCount, 2);
  EXPECT_NE(mManager.RequireFont("SYS"), nullptr);
  EXPECT_NE(mManager.FindFont("SYS"), nullptr);

  // A group that no manifest declares counts as an empty one: loading it succeeds and marks it
  // ready.
  EXPECT_TRUE(mManager.LoadResources("Undeclared"));
  EXPECT_TRUE(mManager.IsGroupReady("Undeclared"));

  mManager.FreeGroup("Menu");
  EXPECT_FALSE(mManager.IsGroupReady("Menu"));
  EXPECT_EQ(ThrownBy([&] { Image("A"); }), "Image resource not found: A");
  // FindFont answers a missing font with null, where the Require getters throw.
  EXPECT_EQ(mManager.FindFont("SYS"), nullptr);
  // This load also clears the error left by the failed RequireImage above; with that error
  // standing, the getters below could not be relied on.
  EXPECT_TRUE(mManager.LoadResources("Menu"));
  EXPECT_EQ(Image("A")->mWidth, 4);
  EXPECT_NE(mManager.RequireFont("SYS"), nullptr);
}

TEST_F(LoadingTest, ProgramResources) {
  Read(R"(<Resources id="G"><Image id="MADE" path="!program"/></Resources>)");
  // Loading does not mind that the program has not supplied the image; the getter is what objects.
  EXPECT_TRUE(mManager.LoadResources("G"));
  EXPECT_EQ(ThrownBy([&] { mManager.RequireImage("MADE"); }), "Image resource not found: MADE");
  mManager.mAllowMissingProgramResources = true;
  EXPECT_TRUE(mManager.LoadResources("G"));  // clears the error
  // With the flag set the getter no longer throws, so the caller has to be ready for a null image.
  EXPECT_EQ(mManager.RequireImage("MADE").GetImage(), nullptr);
}

TEST_F(LoadingTest, AFailureStopsTheGroupAndStaysTheError) {
  // The order of the images is the point: A comes before the missing file and is loaded, B comes
  // after it and is never reached.
  Read(R"(<Resources id="G">
      <Image id="A" path="images/a"/>
      <Image id="GONE" path="images/missing"/>
      <Image id="B" path="images/b"/>
    </Resources>)");
  EXPECT_FALSE(mManager.LoadResources("G"));
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: images/missing");
  EXPECT_FALSE(mManager.IsGroupReady("G"));
  // A resource that did load can still be fetched while the error stands.
  EXPECT_NE(Image("A"), nullptr);
  // The getters throw with the first error, which still stands.
  EXPECT_EQ(ThrownBy([&] { Image("B"); }), "Failed to load image: images/missing");
  EXPECT_EQ(ThrownBy([&] { mManager.RequireSound("NOPE"); }), "Failed to load image: images/missing");
  mManager.BeginGroupLoad("Nothing");  // a new load clears it
  EXPECT_EQ(ThrownBy([&] { mManager.RequireSound("NOPE"); }), "Sound resource not found: NOPE");
  // The failed RequireSound has become the standing error, so it must be cleared again, or
  // RequireFont would throw with the sound's message.
  mManager.BeginGroupLoad("Nothing");
  EXPECT_EQ(ThrownBy([&] { mManager.RequireFont("NOPE"); }), "Font resource not found: NOPE");
}

TEST_F(LoadingTest, AlphaImagesAndGrids) {
  // Each use of "a" has its own variant, because images of one path without a variant are shared,
  // as OpaqueDisplaySurfaces shows. The Bad groups set no path of their own: the default from G
  // carries over to them, hence "images/" in their errors.
  Read(R"(<Resources id="G">
      <SetDefaults path="images/"/>
      <Image id="MASKED" path="a" alphaimage="mask"/>
      <Image id="GRID" path="b" alphagrid="cel" variant="grid"/>
      <Image id="SHAPE" path="shape" alphacolor="123456"/>
    </Resources>
    <Resources id="Bad1"><Image id="BAD1" path="a" variant="1" alphaimage="b"/></Resources>
    <Resources id="Bad2"><Image id="BAD2" path="a" variant="2" alphagrid="a" cols="2"/></Resources>
    <Resources id="Bad3"><Image id="BAD3" path="a" variant="3" alphaimage="none"/></Resources>)");
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();
  uint32_t* masked = Image("MASKED")->GetBits();
  // Alpha comes from the mask and colour from a.png. For i = 5, x and y are both 1: the mask gives
  // 1 * 10 + 1 = 11 and the colour is 0x102031, so the pixel is 0x0B102031.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(masked[i], ((i % 4) * 10u + i / 4) << 24 | (0x102030u + i % 4)) << i;
  uint32_t* grid = Image("GRID")->GetBits();
  // The image is a single 2 by 2 cel, the size of cel.png, so the alphas 1 to 4 land in reading
  // order: i = 2 gives 0x030000FF.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grid[i], uint32_t(i + 1) << 24 | 0x0000FF) << i;
  uint32_t* shape = Image("SHAPE")->GetBits();
  // The colour is the hexadecimal alphacolor and the alpha is the file's value: x = 2 gives 200,
  // so 0xC8123456.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(shape[x], uint32_t(x * 100) << 24 | 0x123456) << x;
  // The compose colour is a global. It has to be back at white after SHAPE, or later images built
  // from alpha alone would come out in 0x123456.
  EXPECT_EQ(ImageLib::gAlphaComposeColor, 0xFFFFFFu);

  // An alpha image must match the whole picture: a is 4 by 2, b only 2 by 2.
  EXPECT_FALSE(mManager.LoadResources("Bad1"));
  EXPECT_EQ(mManager.GetErrorText(), "AlphaImage size mismatch between images/a and images/b");
  // A grid must match one cel, not the whole picture. With cols="2" a cel of the 4 pixel wide
  // image is 2 wide, so the image does not fit as a grid for itself.
  EXPECT_FALSE(mManager.LoadResources("Bad2"));
  EXPECT_EQ(mManager.GetErrorText(), "GridAlphaImage size mismatch between images/a and images/a");
  EXPECT_FALSE(mManager.LoadResources("Bad3"));
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: images/none");
}

TEST_F(LoadingTest, ImageFlagsReachTheImage) {
  Read(R"(<Resources id="G">
      <Image id="PAL" path="images/b" variant="p"/>
      <Image id="NOPAL" path="images/b" nopal="" a4r4g4b4="" a8r8g8b8="" minsubdivide=""/>
    </Resources>)");
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();
  MemoryImage* pal = Image("PAL");
  EXPECT_NE(pal->mColorTable, nullptr);
  EXPECT_EQ(pal->mD3DFlags, 0u);
  MemoryImage* plain = Image("NOPAL");
  EXPECT_EQ(plain->mColorTable, nullptr);
  // The three attributes after nopal each add a bit of their own, 13 together, while nopal shows
  // only in the missing colour table.
  EXPECT_EQ(plain->mD3DFlags, 4u | 8u | 1u);
  // GetBits gives full 32-bit pixels for a palettised image too.
  EXPECT_EQ(pal->GetBits()[0], 0xFF0000FFu);
}

TEST_F(LoadingTest, ReferencedFonts) {
  Read(R"(<Resources id="Early"><Font id="COPY" path="!ref:SOURCE"/><Font id="SOURCE" path="!sys:Arial" size="9"/></Resources>
    <Resources id="Late"><Font id="SOURCE2" path="!sys:Arial" size="9" italic=""/><Font id="COPY2" path="!ref:SOURCE2"/></Resources>)");
  // References are resolved while loading, in manifest order. COPY stands before SOURCE, so there
  // is nothing to copy yet, although the same group declares it.
  EXPECT_FALSE(mManager.LoadResources("Early"));
  EXPECT_EQ(mManager.GetErrorText(), "Ref font not found: SOURCE");
  ASSERT_TRUE(mManager.LoadResources("Late")) << mManager.GetErrorText();
  Font* copy = mManager.RequireFont("COPY2");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, mManager.RequireFont("SOURCE2"));  // a duplicate of its own
}

TEST_F(LoadingTest, Sounds) {
  Read(R"(<Resources id="G">
      <SetDefaults path="sounds"/>
      <Sound id="COIN" path="coin" volume="0.5" pan="-200"/>
      <Sound id="QUIET" path="quiet" volume="0"/>
      <Sound id="PLAIN" path="plain"/>
    </Resources>
    <Resources id="Broken">
      <Sound id="OK" path="ok"/><Sound id="BAD" path="bad"/><Sound id="AFTER" path="after"/>
    </Resources>)");
  // The Broken group sets no path, so the default "sounds" from G still applies and this is the
  // name that LoadSound gets.
  mSounds.mBroken.insert("sounds/bad");
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();
  EXPECT_EQ(mManager.RequireSound("COIN"), 0);
  EXPECT_EQ(mManager.RequireSound("QUIET"), 1);
  EXPECT_EQ(mManager.RequireSound("PLAIN"), 2);
  EXPECT_EQ(mSounds.mLoaded[0], "sounds/coin");
  // A volume of 0 is passed on like any other; only a missing attribute leaves the call out, so
  // PLAIN has no entry.
  EXPECT_EQ(mSounds.mVolumes, (std::map<int, double>{{0, 0.5}, {1, 0.0}}));
  EXPECT_EQ(mSounds.mPans, (std::map<int, int>{{0, -200}}));

  // Ids 0 to 2 are in use, so OK takes 3. BAD is offered 4 and refused, and the group stops there.
  EXPECT_FALSE(mManager.LoadResources("Broken"));
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load sound: sounds/bad");
  EXPECT_FALSE(mManager.IsGroupReady("Broken"));
  EXPECT_EQ(mManager.RequireSound("OK"), 3);
  EXPECT_EQ(mSounds.mLoaded.count(4), 0u);  // AFTER was never tried

  mManager.FreeGroup("G");
  // COIN, PLAIN, QUIET is the order of the resource names, and they hold the sound ids 0, 2 and 1.
  EXPECT_EQ(mSounds.mFreed, (std::vector<int>{0, 2, 1}));  // in id order of the records
  // Freeing a group does not clear the error, so the message is still the one from Broken.
  EXPECT_EQ(ThrownBy([&] { mManager.RequireSound("COIN"); }), "Failed to load sound: sounds/bad");
  mSounds.mLimit = 4;  // only the freed ids 0 to 2 are left
  EXPECT_FALSE(mManager.LoadResources("Broken"));
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load sound: sounds/bad");
  mSounds.mBroken.clear();
  mSounds.mLimit = 1;
  EXPECT_FALSE(mManager.LoadResources("Broken"));  // OK is loaded; BAD takes id 0; AFTER finds none
  EXPECT_EQ(mManager.GetErrorText(), "Out of free sound ids");
}

TEST_F(LoadingTest, ImageFonts) {
  WritePng(mDir / "fonts/strip.png", 20, 10, [](int, int) { return 0xFFFFFFFFu; });
  // With an image attribute this text serves as the table of character widths: the line "A 7" is
  // why CharWidth gives 7 below.
  Testing::WriteFile(mDir / "fonts/strip.txt", "4 8\nA 7\nB 5\n");
  Testing::WriteFile(mDir / "fonts/plain.txt", "SetDefaultPointSize 12;\n");
  // The command lacks its argument, which makes the font fail to load although the file exists.
  Testing::WriteFile(mDir / "fonts/broken.txt", "SetDefaultPointSize;\n");
  Read(R"(<Resources id="G">
      <Font id="STRIP" path="fonts/strip.txt" image="fonts/strip" tags="bold,	small  Big"/>
      <Font id="PLAIN" path="fonts/plain.txt"/>
    </Resources>
    <Resources id="Broken"><Font id="BROKEN" path="fonts/broken.txt"/></Resources>
    <Resources id="NoImage"><Font id="NOIMAGE" path="fonts/strip.txt" image="fonts/none"/></Resources>)");
  ASSERT_TRUE(mManager.LoadResources("G")) << mManager.GetErrorText();
  auto* strip = dynamic_cast<ImageFont*>(mManager.RequireFont("STRIP"));
  ASSERT_NE(strip, nullptr);
  // Commas, tabs and spaces all separate tags, a run of them counts as one separator, and the tags
  // are stored in upper case.
  EXPECT_EQ(strip->mTagVector, (std::vector<std::string>{"BOLD", "SMALL", "BIG"}));
  EXPECT_EQ(strip->CharWidth(L'A'), 7);
  EXPECT_NE(dynamic_cast<ImageFont*>(mManager.RequireFont("PLAIN")), nullptr);
  EXPECT_FALSE(mManager.LoadResources("Broken"));
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load font: fonts/broken.txt");
  EXPECT_FALSE(mManager.LoadResources("NoImage"));
  // A missing picture is reported under the picture's own path, not as a failure of the font.
  EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: fonts/none");
  mManager.FreeGroup("G");
  EXPECT_EQ(mManager.FindFont("STRIP"), nullptr);
}

// Display images, as the application makes them.
class DisplayResourceHost : public FakeResourceHost {
public:
  explicit DisplayResourceHost(DDInterface* display) : mDisplay(display) {}
  // Decodes the file and copies its size and pixels into a new display image. A file that can't be
  // decoded gives null, which the manager can report. The image is not kept here, so whoever asked
  // for it has to delete it.
  MemoryImage* LoadImage(const std::string& fileName, bool commitBits) override {
    std::unique_ptr<ImageLib::Image> decoded = ImageLib::LoadImageFile(fileName, true);
    if (!decoded) return nullptr;
    auto* image = new DDImage(mDisplay);
    image->SetBits(decoded->mBits, decoded->mWidth, decoded->mHeight, commitBits);
    return image;
  }
  DDInterface* mDisplay;
};

TEST_F(LoadingTest, OpaqueDisplaySurfaces) {
  // Declared before the host and the manager, so that it is destroyed after them: the images the
  // manager holds were made for this display.
  Testing::TestDisplay display;
  ASSERT_EQ(display.Init(), 0);
  DisplayResourceHost host(display.get());
  ResourceManager manager(&host);
  // The left column is opaque black, the right one translucent white. One translucent column is
  // enough to lose the surface asked for with ddsurface.
  WritePng(mDir / "images/see.png", 2, 2, [](int x, int) { return x ? 0x80FFFFFFu : 0xFF000000u; });
  Testing::WriteFile(mDir / "res.xml", R"(<ResourceManifest>
    <Resources id="G"><Image id="OPAQUE" path="images/b" ddsurface="" nopal=""/>
                      <Image id="SEE" path="images/see" ddsurface="" nopal=""/></Resources>
    <Resources id="Again"><Image id="AGAIN" path="images/b"/></Resources></ResourceManifest>)");
  ASSERT_TRUE(manager.ReadManifestFile("res.xml")) << manager.GetErrorText();
  ASSERT_TRUE(manager.LoadResources("G")) << manager.GetErrorText();
  auto* opaque = dynamic_cast<DDImage*>(manager.RequireImage("OPAQUE").GetImage());
  ASSERT_NE(opaque, nullptr);
  EXPECT_TRUE(opaque->mWantSurface);
  EXPECT_NE(opaque->mSurface, nullptr);  // the surface holds the only pixels
  EXPECT_EQ(opaque->mBits, nullptr);
  auto* see = dynamic_cast<DDImage*>(manager.RequireImage("SEE").GetImage());
  EXPECT_FALSE(see->mWantSurface);
  // No surface: its pixels come from its file.
  EXPECT_EQ(see->mSurface, nullptr);
  ASSERT_NE(see->GetBits(), nullptr);
  EXPECT_EQ(see->GetBits()[1], 0x80FFFFFFu);
  // The cached image already has its surface: it is palettised later.
  ASSERT_TRUE(manager.LoadResources("Again")) << manager.GetErrorText();
  // The same path without a variant gives the same object, not a second load. This entry lacks
  // nopal, so sharing it changes the wish in mWantPal, but no colour table is built yet.
  EXPECT_EQ(manager.RequireImage("AGAIN").GetImage(), opaque);
  EXPECT_TRUE(opaque->mWantPal);
  EXPECT_EQ(opaque->mColorTable, nullptr);
}

// A loaded picture keeps no 32-bit bits: its first draw reads its file for
// the display copy it is drawn from, and draws the file's pixels. Asked for,
// the bits come back from the file, the same pixels, and stay. A picture a
// screen wrote to, or read the bits of, keeps them.
TEST_F(LoadingTest, APictureDrawnFromItsDisplayCopyReadsItsBitsFromItsFileAgain) {
  Testing::TestDisplay display(16);
  ASSERT_EQ(display.Init(), 0);
  DisplayResourceHost host(display.get());
  ResourceManager manager(&host);
  // Every alpha class, and more colours than a palette holds.
  auto pixel = [](int x, int y) {
    // Columns 0 and 1 of every four are fully clear and fully opaque; the other two have alpha 40
    // in the first row and 90 in the second. The product wraps around, and its upper 24 bits
    // become the colour.
    const uint32_t alpha = x % 4 == 0 ? 0 : x % 4 == 1 ? 255 : 40 + 50 * y;
    return alpha << 24 | uint32_t(x * 2654435761u + y * 40503u) >> 8;
  };
  // Three files with equal pixels but different names, so that each case gets an image of its own
  // and not a shared one.
  for (const char* name : {"drawn", "written", "read"})
    WritePng(mDir / ("images/" + std::string(name) + ".png"), 300, 2, pixel);
  Testing::WriteFile(mDir / "res.xml", R"(<ResourceManifest><Resources id="G">
    <Image id="DRAWN" path="images/drawn"/><Image id="WRITTEN" path="images/written"/>
    <Image id="READ" path="images/read"/></Resources></ResourceManifest>)");
  ASSERT_TRUE(manager.ReadManifestFile("res.xml")) << manager.GetErrorText();
  ASSERT_TRUE(manager.LoadResources("G")) << manager.GetErrorText();
  const std::unique_ptr<ImageLib::Image> file = ImageLib::LoadImageFile("images/drawn.png");
  ASSERT_NE(file, nullptr);
  const std::vector<uint32_t> filePixels(file->mBits, file->mBits + 600);
  DDImage* screen = display->GetScreenImage();
  auto shown = [&] {
    std::vector<uint32_t> out;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 30; ++x) out.push_back(Testing::SurfacePixel(screen->mSurface, x, y));
    return out;
  };
  const Rect area(0, 0, 30, 2);
  // The green ground shows through the clear and translucent pixels, so wrong alpha changes the
  // result. Each case repeats this fill, since blending depends on what was there before.
  screen->FillRect(area, Color(10, 200, 30), DRAWMODE_NORMAL);
  // The reference is made straight from the pixels in memory, without the manager, and drawn in
  // the same way as the cases.
  const std::unique_ptr<DDImage> plain = Testing::MakeImage(display.get(), 300, 2, filePixels);
  screen->Blit(plain.get(), 0, 0, area, Color::White, DRAWMODE_NORMAL);
  const std::vector<uint32_t> expected = shown();

  struct Case {
    const char* id;
    // Runs after the image is known to hold no bits and before its first draw.
    std::function<void(DDImage&)> before;
    bool keepsBits;
  };
  const Case cases[] = {
      {"DRAWN", [](DDImage&) {}, false},
      {"WRITTEN", [](DDImage& image) { image.FillRect(Rect(0, 0, 1, 1), Color(1, 2, 3), DRAWMODE_NORMAL); }, true},
      {"READ", [](DDImage& image) { image.GetBits(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* image = dynamic_cast<DDImage*>(manager.RequireImage(c.id).GetImage());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->mColorTable, nullptr);
    EXPECT_EQ(image->mBits, nullptr);
    c.before(*image);
    screen->FillRect(area, Color(10, 200, 30), DRAWMODE_NORMAL);
    screen->Blit(image, 0, 0, area, Color::White, DRAWMODE_NORMAL);
    ASSERT_NE(image->mNativeRows, nullptr);
    EXPECT_EQ(image->mBits != nullptr, c.keepsBits);
    // Only the untouched picture is compared: WRITTEN has had its first pixel overwritten and
    // would differ.
    if (!c.keepsBits) {
      EXPECT_EQ(shown(), expected);
    }
  }
  auto* drawn = dynamic_cast<DDImage*>(manager.RequireImage("DRAWN").GetImage());
  // Taken before GetBits, because reading the bits back from the file must not count as a change
  // to the picture.
  const int32_t changes = drawn->mBitsChangedCount;
  const uint32_t* bits = drawn->GetBits();
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(bits, bits + 600), filePixels);
  // Read once, they stay; the picture did not change.
  drawn->DeleteNativeData();
  drawn->GetNativeRows(display.get());
  // The same address means that rebuilding the display copy neither dropped the bits nor read them
  // again.
  EXPECT_EQ(drawn->mBits.get(), bits);
  EXPECT_EQ(drawn->mBitsChangedCount, changes);
}

}  // namespace
}  // namespace Plix::resource_loading_test
