// The ".dmo" file: what is read from it, what is refused and with which
// words, and what a recording writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/DemoFile.h"
#include "framework/app/Random.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/util/Utilities.h"
#include "tests/app/AppTestSupport.h"

namespace Plix::Testing::demo_file_test {
namespace {

// Little-endian pieces of a file.
struct Bytes {
  // The methods append here and return the same object, so a chain spells a file from front to
  // back. Chains start on a temporary: copy the result into a Bytes, since a reference to it would
  // dangle.
  std::vector<uint8_t> b;
  Bytes& Long(uint32_t v) {
    // Lowest byte first, by shifts of 0, 8, 16 and 24 bits: 77 becomes 4D 00 00 00, whatever the
    // byte order of the machine.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& Short(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes& Text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // The part both versions share: magic, version, a fixed seed of 77, then the text behind its
  // 16-bit length. The caller adds what follows, which is the marker block's length in version 2
  // but directly the demo length in version 1.
  Bytes& Head(uint32_t version, const std::string& text = "1.03") {
    return Long(kDemoMagic).Long(version).Long(77).Short(static_cast<uint16_t>(text.size())).Text(text);
  }
};

std::string ErrorOf(const Bytes& file) {
  DemoFile parsed;
  std::string error;
  // A file that is accepted by mistake fails the test here but does not stop it, so the caller
  // still compares whatever error text was left.
  EXPECT_FALSE(ParseDemoFile(file.b.data(), file.b.size(), "1.03", parsed, error));
  return error;
}

TEST(DemoFileTest, BrokenFilesAreRefusedWithTheirReason) {
  // Longer than the 255 characters that are kept, so the expected message has to show the text
  // shortened.
  const std::string longText(300, 'v');
  const struct {
    const char* name;
    Bytes file;
    std::string error;
  } cases[] = {
      {"wrong magic", Bytes().Long(0x42BEEF79).Long(2).Long(0).Short(4).Text("1.03").Long(4).Long(0).Long(0),
       "Invalid demo file."},
      {"empty", Bytes(), "Invalid demo file."},
      {"other version", Bytes().Head(2, "2.00").Long(4).Long(0).Long(0), "This demo file appears to be for '2.00'"},
      // A length field of 300 is read as 255 bytes of text.
      {"long version text", Bytes().Head(2, longText).Long(4).Long(0).Long(0),
       "This demo file appears to be for '" + longText.substr(0, 255) + "'"},
      // The marker block must leave room behind it: the file ends inside
      // its header.
      {"block as long as the rest", Bytes().Head(2).Long(4).Long(0),
       "This demo file is cut short: it ends inside its header."},
      {"block longer than the rest", Bytes().Head(2).Long(400).Long(0).Long(0),
       "This demo file is cut short: it ends inside its header."},
      {"fewer markers than counted", Bytes().Head(2).Long(10).Long(2).Short(2).Text("ab").Long(5).Long(9),
       "Invalid demo file."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.file), c.error) << c.name;
}

// A file that ends before its header does (a copy stopped half-way) says
// so, wherever it was cut, instead of naming another version.
TEST(DemoFileTest, AFileCutInsideItsHeaderIsCutShort) {
  const std::string cutShort = "This demo file is cut short: it ends inside its header.";
  DemoFile file;
  file.mVersionText = "1.03";
  file.mMarkers = {{"start", 10}};
  file.mLength = 9000;
  // Offsets that follow from these sizes: version at 4, seed at 8, text length at 12, text at 14,
  // block length at 18, block at 22, demo length at 37. The cuts below are picked from them.
  const std::vector<uint8_t> whole = SerializeDemoFile(file);
  // magic 4, version 4, seed 4, text length 2, text 4, block length 4,
  // block 4 + 2 + 5 + 4, demo length 4.
  ASSERT_EQ(whole.size(), 41u);
  const struct {
    const char* where;
    // How many bytes are kept. The smallest cut keeps the 4 of the magic, because with less the
    // answer would be "Invalid demo file." instead.
    size_t size;
  } cuts[] = {
      {"before the version", 4},    {"in the version", 6},        {"before the seed", 8},         {"in the seed", 10},
      {"before the text length", 12}, {"in the text length", 13},   {"before the text", 14},
      {"in the text", 16},          {"before the block length", 18}, {"in the block length", 20},
      {"before the block", 22},     {"in the block", 30},           {"before the demo length", 37},
      {"in the demo length", 39},
  };
  for (const auto& cut : cuts) {
    // New for each cut, so a message left by an earlier round cannot satisfy the comparison.
    DemoFile parsed;
    std::string error;
    // Only the size shrinks while the buffer stays whole: a parser that ignored the size would
    // find a good file and fail here.
    EXPECT_FALSE(ParseDemoFile(whole.data(), cut.size, "1.03", parsed, error)) << cut.where;
    EXPECT_EQ(error, cutShort) << cut.where;
  }
  // Without a marker block the demo length comes right behind the text; the Short supplies 2 of
  // its 4 bytes.
  const Bytes versionOne = Bytes().Head(1).Short(9);
  EXPECT_EQ(ErrorOf(versionOne), cutShort) << "a version-1 file cut in its demo length";
  DemoFile parsed;
  std::string error;
  // The counter-check: the same bytes at full size are accepted, so it was the cut alone that had
  // them refused.
  EXPECT_TRUE(ParseDemoFile(whole.data(), whole.size(), "1.03", parsed, error)) << error;
}

TEST(DemoFileTest, AVersionOneFileHasNoMarkerBlock) {
  const Bytes file = Bytes().Head(1).Long(9000).Text("\x13\x37");
  DemoFile parsed;
  std::string error;
  ASSERT_TRUE(ParseDemoFile(file.b.data(), file.b.size(), "1.03", parsed, error)) << error;
  EXPECT_EQ(parsed.mVersion, 1u);
  EXPECT_EQ(parsed.mSeed, 77u);
  EXPECT_TRUE(parsed.mMarkers.empty());
  EXPECT_EQ(parsed.mLength, 9000u);
  // Whatever lies behind the demo length is taken as records, without a length field of its own.
  EXPECT_EQ(parsed.mRecords, (std::vector<uint8_t>{0x13, 0x37}));
}

TEST(DemoFileTest, MarkersAndRecordsSurviveWritingAndReading) {
  DemoFile file;
  file.mSeed = 0xDEADBEEF;
  file.mVersionText = "1.03";
  // Names of different lengths: the second marker is found only if the first one's length was
  // written and stepped over correctly.
  file.mMarkers = {{"start", 10}, {"boss fight", 3000}};
  file.mLength = 9000;
  file.mRecords = {1, 2, 3};
  const std::vector<uint8_t> bytes = SerializeDemoFile(file);
  // magic, version 3, seed, text, block length, count, two markers, length.
  ASSERT_EQ(bytes.size(), 4 + 4 + 4 + 2 + 4 + 4 + 4 + (2 + 5 + 4) + (2 + 10 + 4) + 4 + 3u);
  // Compared as raw memory because the header contains zero bytes. The literal is split before
  // "1.03" since "\01" would be read as one octal escape. The 18 bytes are 4 + 4 + 4 + 2 + 4.
  EXPECT_EQ(std::memcmp(bytes.data(), "\x78\xEF\xBE\x42\x03\0\0\0\xEF\xBE\xAD\xDE\x04\0" "1.03", 18), 0);
  DemoFile parsed;
  std::string error;
  ASSERT_TRUE(ParseDemoFile(bytes.data(), bytes.size(), "1.03", parsed, error)) << error;
  EXPECT_EQ(parsed.mSeed, 0xDEADBEEFu);
  // Must stop the test on a mismatch, as the lines below index the second marker.
  ASSERT_EQ(parsed.mMarkers.size(), 2u);
  EXPECT_EQ(parsed.mMarkers[1].mName, "boss fight");
  EXPECT_EQ(parsed.mMarkers[1].mUpdate, 3000u);
  EXPECT_EQ(parsed.mLength, 9000u);
  EXPECT_EQ(parsed.mRecords, file.mRecords);
}

TEST(DemoFileTest, TheHeadIsCheckedBeforeMoreIsRead) {
  TempDir dir;
  std::vector<uint8_t> bytes;
  std::string error;
  // Endless zeros, a FIFO no one writes, a folder: refused before a byte
  // is read, instead of read until memory runs out or waited on.
  using Testing::HostileFile;
  for (HostileFile kind : {HostileFile::kFifo, HostileFile::kZeroDevice, HostileFile::kFolder}) {
    SCOPED_TRACE(Testing::HostileFileName(kind));
    const std::string path = dir / (std::string("hostile") + std::to_string(static_cast<int>(kind)) + ".dmo");
    Testing::MakeHostileFile(kind, path);
    // Starts as true so that a call which never ran or never answered does not pass for a refusal.
    bool read = true;
    EXPECT_TRUE(Testing::ReturnsWithoutWaiting(path, [&] { read = ReadDemoFileBytes(path, bytes, error); }));
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "Demo file could not be read: " + path + ": it is not a regular file");
    EXPECT_TRUE(bytes.empty());
  }

  // 130 bytes: 18 of head, three fields of 4 and 100 of records.
  const Bytes file = Bytes().Head(2).Long(4).Long(0).Long(9).Text(std::string(100, 'r'));
  WriteFile(dir / "d.dmo", std::string(file.b.begin(), file.b.end()));
  ASSERT_TRUE(ReadDemoFileBytes(dir / "d.dmo", bytes, error)) << error;
  EXPECT_EQ(bytes, file.b);
  // The limit is inclusive: 130 bytes pass a limit of 130 and are refused at 129. The refusal must
  // also empty the vector, which still holds the bytes of this read.
  ASSERT_TRUE(ReadDemoFileBytes(dir / "d.dmo", bytes, error, file.b.size()));
  EXPECT_FALSE(ReadDemoFileBytes(dir / "d.dmo", bytes, error, file.b.size() - 1));
  EXPECT_EQ(error, "Demo file too large: " + dir / "d.dmo");
  EXPECT_TRUE(bytes.empty());

  // Two bytes, not even a whole magic.
  WriteFile(dir / "short.dmo", "\x78\xEF");
  EXPECT_FALSE(ReadDemoFileBytes(dir / "short.dmo", bytes, error));
  EXPECT_EQ(error, "Invalid demo file: " + dir / "short.dmo");
  EXPECT_FALSE(ReadDemoFileBytes(dir / "none.dmo", bytes, error));
  EXPECT_EQ(error, "Demo file not found: " + dir / "none.dmo");
}

class DemoFileAppTest : public AppFixture {};

TEST_F(DemoFileAppTest, AMissingDemoEndsStartUpWithItsNameAndAnErrorCode) {
  auto& app = Make();
  app.mDemoPlaying = true;
  app.mDemoFilePath = mDir / "none.dmo";
  std::vector<std::string> told;
  // Declared after the vector its callback fills, so the callback never outlives it; optional, so
  // that the capture can be ended before the checks.
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                  [&](const std::string& line) { told.push_back(line); }};
  EXPECT_EQ(InitApp(), 1);  // a launcher can tell
  sink.reset();
  ASSERT_FALSE(mBackend.mBoxes.empty());
  // The box shows the bare message, while the captured line below has "FATAL ERROR: " in front.
  EXPECT_EQ(mBackend.mBoxes.back().text, L"Demo file not found: " + StringToWString(mDir / "none.dmo"));
  EXPECT_FALSE(app.mDemoPlaying);
  // Standard error has it too, for whatever started the program.
  EXPECT_NE(std::find(told.begin(), told.end(), "FATAL ERROR: Demo file not found: " + mDir / "none.dmo"), told.end());
}

TEST_F(DemoFileAppTest, ReadingADemoTakesItsSeedMarkersAndLength) {
  DemoFile file;
  file.mSeed = 4242;
  file.mVersionText = "1.03";
  file.mMarkers = {{"here", 50}};
  file.mLength = 1234;
  file.mRecords = {0xAB};
  const std::vector<uint8_t> bytes = SerializeDemoFile(file);
  WriteFile(mDir / "d.dmo", std::string(bytes.begin(), bytes.end()));
  auto& app = Make();
  // Has to match the text in the file, or the read is refused, as the second half of this test
  // shows.
  app.SetProductVersion("1.03");
  app.mDemoFilePath = mDir / "d.dmo";
  std::string error;
  ASSERT_TRUE(app.ReadDemoFile(error)) << error;
  EXPECT_EQ(app.mRandomSeed, 4242u);
  // A separate generator with the same seed serves as the reference: equal state over all 624
  // words shows that reading the demo seeded the global generator and did not merely store the
  // number.
  MersenneTwister expected;
  expected.Seed(4242);
  EXPECT_EQ(std::memcmp(gMersenneTwister.GetState(), expected.GetState(), sizeof(uint32_t) * 624), 0);
  ASSERT_EQ(app.mDemoMarkers.size(), 1u);
  EXPECT_EQ(app.mDemoMarkers[0].mName, "here");
  EXPECT_EQ(app.mDemoLength, 1234u);
  EXPECT_EQ(app.mDemoBuffer.GetDataLen(), 1);

  app.SetProductVersion("1.02");
  EXPECT_FALSE(app.ReadDemoFile(error));
  EXPECT_EQ(error, mDir / "d.dmo" + ": This demo file appears to be for '1.03'");
  // A damaged one is named too.
  const Bytes damaged = Bytes().Head(2, "1.02").Long(400).Long(0).Long(0);
  // The text matches the "1.02" set above, so the version check cannot be the reason for the
  // refusal; the block length is, claiming 400 bytes where 8 follow.
  WriteFile(mDir / "d.dmo", std::string(damaged.b.begin(), damaged.b.end()));
  EXPECT_FALSE(app.ReadDemoFile(error));
  EXPECT_EQ(error, mDir / "d.dmo" + ": This demo file is cut short: it ends inside its header.");
}

TEST_F(DemoFileAppTest, ARecordingIsSavedWhenTheApplicationGoes) {
  auto& app = Make();
  app.SetProductVersion("1.03");
  app.mDemoRecording = true;
  // In the data folder, which does not exist yet on a first run.
  app.mDemoFilePath = "rec.dmo";
  ASSERT_FALSE(Fs::Exists(mDir / "data"));
  // Here -1 means start-up went through, against the 1 returned for the missing demo above.
  ASSERT_EQ(InitApp(), -1);
  // Stands in for updates really played; it comes back below as the length of the demo.
  app.mTicksDone = 321;
  // Seed and path are copied now because the reset below destroys the application, and `app` with
  // it.
  const uint32_t seed = app.mRandomSeed;
  const std::string file = app.mDemoFilePath;
  // InitApp has turned the bare name into a full path in the data folder.
  EXPECT_EQ(file, GetAppDataFolder() + "rec.dmo");
  // Destroying the application is what writes the file, so it must come before the read.
  mApp.reset();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(Fs::ReadWholeFile(file, bytes, kDemoMaxFileBytes));
  DemoFile parsed;
  std::string error;
  ASSERT_TRUE(ParseDemoFile(bytes.data(), bytes.size(), "1.03", parsed, error)) << error;
  EXPECT_EQ(parsed.mSeed, seed);
  EXPECT_TRUE(parsed.mMarkers.empty());
  EXPECT_EQ(parsed.mLength, 321u);
  // Start-up recorded the display at least.
  EXPECT_FALSE(parsed.mRecords.empty());
}

}  // namespace
}  // namespace Plix::Testing::demo_file_test
