/*
 * Checks that images decoded ahead on worker threads match those decoded directly from the file,
 * and that each listed request is handed out at most once. The fixture writes small PNG files into
 * a temporary folder, makes it the working directory and builds the request list that the first
 * three tests share. Those tests call Take directly, from one thread and then from several, and
 * next through an installed DecodeAhead. The last one runs whole manifest groups through
 * ResourceManager, with and without workers.
 */
#include "framework/resources/DecodeAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ResourceHost.h"
#include "framework/resources/ResourceManager.h"
#include "tests/resources/ImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace Plix::decode_ahead_test {
namespace {

using ImageLib::DecodeAhead;
using LibImage = ImageLib::Image;

using Testing::Pixels;

// Files a.png ... of distinct sizes and pixels, an image made of its alpha
// alone ("shape", from "_shape.png") and one that is missing.
class DecodeAheadTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Sizes run from 3x2 for a.png to 14x4 for l.png, so a mix-up between two files shows in the
    // pixels as well as in the size.
    for (int i = 0; i < kImages; ++i) Write("images/" + Name(i) + ".png", 3 + i, 2 + i % 3, uint32_t(i) * 0x010203u);
    Write("images/_shape.png", 5, 4, 0x400000);
  }

  // Index 0 gives "a" and 11 gives "l"; past 25 the result is no longer a letter.
  static std::string Name(int i) { return std::string(1, static_cast<char>('a' + i)); }

  void Write(const std::string& path, int w, int h, uint32_t seed) {
    auto image = ImageLib::CreateImage(w, h);
    // The sum can carry out of the low 24 bits: with seed 0 it does from i = 26 on. The OR sets
    // the top byte to FF whatever was carried, so every pixel stays opaque.
    for (int i = 0; i < w * h; ++i) image->mBits[i] = 0xFF000000u | (seed + uint32_t(i) * 0x0A0B0Cu);
    Testing::WriteFile(mDir / path, "");  // makes the folder
    ASSERT_TRUE(ImageLib::WritePNGImage(mDir / path, image.get()));
  }

  std::vector<DecodeAhead::Request> Requests() const {
    std::vector<DecodeAhead::Request> list;
    for (int i = 0; i < kImages; ++i) list.push_back({"images/" + Name(i) + ".png", 0xFFFFFF});
    // No file has this exact name; only "_shape.png" exists, so the image has to be built from
    // that one, in the request's colour.
    list.push_back({"images/shape.png", 0x123456});
    list.push_back({"images/missing.png", 0xFFFFFF});
    list.push_back({"images/a.png", 0x654321});  // listed twice: the first counts
    return list;
  }

  static constexpr int kImages = 12;
  Testing::TempDir mDir;
  // Must stay below mDir: members are built in declaration order, and this one needs the folder's
  // path.
  Testing::ScopedCwd mCwd{mDir.Path()};
};

TEST_F(DecodeAheadTest, EachListedFileIsHandedOutOnceAsTheFileDecodes) {
  // With 0 workers nothing is decoded in the background, so Take itself has to produce the image.
  for (int workers : {0, 1, 3}) {
    SCOPED_TRACE(workers);
    DecodeAhead ahead(Requests(), workers);
    // Backwards, so that the asking thread meets files no worker has begun
    // while the workers go forwards.
    auto list = Requests();
    // Drops the second a.png entry, whose colour differs from the first and which Take would
    // refuse.
    list.pop_back();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      std::unique_ptr<LibImage> image;
      ASSERT_TRUE(ahead.Take(it->mPath, it->mComposeColor, image)) << it->mPath;
      auto expected = ImageLib::DecodeImageFile(it->mPath, true, it->mComposeColor);
      // For missing.png both sides are null: Take still returns true, because the request was
      // listed, and the null image reports the failed decode.
      EXPECT_EQ(image == nullptr, expected == nullptr) << it->mPath;
      EXPECT_EQ(Pixels(image.get()), Pixels(expected.get())) << it->mPath;
      std::unique_ptr<LibImage> again;
      EXPECT_FALSE(ahead.Take(it->mPath, it->mComposeColor, again)) << it->mPath;
    }
    std::unique_ptr<LibImage> none;
    EXPECT_FALSE(ahead.Take("images/unlisted.png", 0xFFFFFF, none));
  }
  // The shape is white when decoded for another colour.
  DecodeAhead ahead(Requests(), 1);
  std::unique_ptr<LibImage> shape;
  // A refused colour must not use up the entry, since the Take with the listed colour below still
  // has to succeed.
  EXPECT_FALSE(ahead.Take("images/shape.png", 0xFFFFFF, shape));
  EXPECT_FALSE(ahead.Take("images/a.png", 0x654321, shape));
  ASSERT_TRUE(ahead.Take("images/shape.png", 0x123456, shape));
  ASSERT_NE(shape, nullptr);
  // The mask leaves out alpha, which comes from the shape file; only the colour is compared.
  EXPECT_EQ(shape->mBits[0] & 0xFFFFFF, 0x123456u);
}

TEST_F(DecodeAheadTest, ThreadsAskingForTheSameFilesGetEachOnce) {
  DecodeAhead ahead(Requests(), 2);
  const auto list = Requests();
  std::map<std::string, std::atomic<int>> handedOut;
  // Every key is inserted before the threads start, so their lookups never change the map's
  // structure and only the atomic counters are written concurrently.
  for (const auto& r : list) handedOut[r.mPath] = 0;
  std::atomic<int> wrong{0};
  std::vector<std::thread> askers;
  for (int t = 0; t < 4; ++t) {
    askers.emplace_back([&, t] {
      for (size_t k = 0; k < list.size(); ++k) {
        // Each thread starts three entries after the previous one and wraps round: of 15 entries,
        // thread 3 begins at 9 and its k = 10 gives 19 % 15 = 4. The threads thus overlap on files
        // in different states.
        const auto& r = list[(k + t * 3) % list.size()];
        std::unique_ptr<LibImage> image;
        if (!ahead.Take(r.mPath, r.mComposeColor, image)) continue;
        ++handedOut[r.mPath];
        // A null image is right only for missing.png. Mismatches are counted here and checked
        // after the join.
        if ((image == nullptr) != (r.mPath == "images/missing.png")) ++wrong;
      }
    });
  }
  for (std::thread& t : askers) t.join();
  for (const auto& [path, count] : handedOut) EXPECT_EQ(count.load(), 1) << path;
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(DecodeAheadTest, LoadImageFileTakesFromAnInstalledOneUntilItIsRemoved) {
  auto ahead = std::make_shared<DecodeAhead>(Requests(), 1);
  ImageLib::InstallDecodeAhead(ahead);
  auto a = ImageLib::LoadImageFile("images/a.png");
  ASSERT_NE(a, nullptr);
  std::unique_ptr<LibImage> taken;
  EXPECT_FALSE(ImageLib::TakeDecodedAhead("images/a.png", 0xFFFFFF, taken));  // handed out already
  // Without the alpha search the file is read as usual.
  EXPECT_NE(ImageLib::LoadImageFile("images/b.png", false), nullptr);
  // Still available, which shows that the load without the alpha search did not consume the entry.
  EXPECT_TRUE(ImageLib::TakeDecodedAhead("images/b.png", 0xFFFFFF, taken));
  ImageLib::RemoveDecodeAhead(ahead);
  // c.png was listed and never taken, and the test still holds the object, so the refusal comes
  // from the removal alone. The load below then has to read the file.
  EXPECT_FALSE(ImageLib::TakeDecodedAhead("images/c.png", 0xFFFFFF, taken));
  EXPECT_NE(ImageLib::LoadImageFile("images/c.png"), nullptr);
}

// A group loads the same images whether or not its files are decoded ahead;
// a load that fails half-way leaves nothing decoding or installed.
TEST_F(DecodeAheadTest, AGroupLoadsAlikeWithOrWithoutWorkersAndStopsThemWhenItEnds) {
  std::string group = "<Resources id=\"G\"><SetDefaults path=\"images\"/>";
  for (int i = 0; i < kImages; ++i) group += "<Image id=\"I" + Name(i) + "\" path=\"" + Name(i) + "\"/>";
  group += "<Image id=\"SHAPE\" path=\"shape\" alphacolor=\"123456\"/></Resources>";
  // The missing image is listed first, so the load fails while the twelve J images are still to
  // come.
  group += "<Resources id=\"Broken\"><SetDefaults path=\"images\"/><Image id=\"X\" path=\"missing\"/>";
  for (int i = 0; i < kImages; ++i) group += "<Image id=\"J" + Name(i) + "\" path=\"" + Name(i) + "\" variant=\"j\"/>";
  group += "</Resources>";
  Testing::WriteFile(mDir / "resources.xml", "<ResourceManifest>" + group + "</ResourceManifest>");

  std::map<std::string, std::vector<uint32_t>> first;
  // The pass with 0 workers must run first: it fills the reference pixels that the pass with 4 is
  // compared with.
  for (int workers : {0, 4}) {
    SCOPED_TRACE(workers);
    FakeResourceHost host;
    ResourceManager manager(&host);
    manager.mDecodeAheadWorkers = workers;
    ASSERT_TRUE(manager.ReadManifestFile("resources.xml")) << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadResources("G")) << manager.GetErrorText();
    // The range includes kImages itself, which stands for SHAPE, giving 13 images in all.
    for (int i = 0; i <= kImages; ++i) {
      const std::string id = i < kImages ? "I" + Name(i) : "SHAPE";
      MemoryImage* image = manager.RequireImage(id).GetImage();
      ASSERT_NE(image, nullptr) << id;
      // Copied out because the manager is destroyed at the end of each pass, while the reference
      // pixels are needed in the next.
      std::vector<uint32_t> pixels(image->GetBits(), image->GetBits() + image->mWidth * image->mHeight);
      if (workers == 0)
        first[id] = pixels;
      else
        EXPECT_EQ(pixels, first[id]) << id;
    }
    EXPECT_EQ(host.mFilesLoaded, kImages + 1);

    EXPECT_FALSE(manager.LoadResources("Broken"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: images/missing");
    std::unique_ptr<LibImage> left;
    EXPECT_FALSE(ImageLib::TakeDecodedAhead("images/" + Name(kImages - 1), 0xFFFFFF, left));
  }
}

}  // namespace
}  // namespace Plix::decode_ahead_test
