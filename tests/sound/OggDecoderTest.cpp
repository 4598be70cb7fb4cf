#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/AudioFiles.h"
#include "framework/sound/BassMusicInterface.h"
#include "tests/sound/SoundTestSupport.h"

namespace Plix::ogg_decoder_test {
namespace {

// Counts the bytes read through the installed file access, until it goes.
class CountedReads {
public:
  CountedReads() : mBefore(GetAudioFileAccess()) {
    sInner = mBefore;
    sBytes = 0;
    AudioFileAccess counted = mBefore;
    counted.read = [](void* buffer, size_t size, size_t count, void* file) {
      const size_t got = sInner.read(buffer, size, count, file);
      sBytes += got * size;
      return got;
    };
    SetAudioFileAccess(counted);
  }
  ~CountedReads() { SetAudioFileAccess(mBefore); }
  CountedReads(const CountedReads&) = delete;
  CountedReads& operator=(const CountedReads&) = delete;
  static size_t Bytes() { return sBytes; }

private:
  AudioFileAccess mBefore;
  static inline AudioFileAccess sInner{};
  static inline size_t sBytes = 0;
};

// One step of a script played on a plain decoder and a keeping one.
struct Step {
  enum Kind { kRead, kSeek, kRewind, kDrop } kind;
  int64_t value;  // frames to read, or the frame sought
};

// A decoder that keeps what it decoded gives, step by step, the frames and
// places a plain one gives: through loops, seeks into what it kept and
// past it, reads across the stream's end, and its kept frames let go
// (which the plain one does not see).
TEST(OggDecoder, KeepingWhatItDecodedGivesWhatDecodingGives) {
  const std::string file = Testing::OggFixture("pages");  // 4 s of stereo over several pages
  const int64_t total = [&] { return OggDecoder::Open(file)->TotalFrames(); }();
  ASSERT_GT(total, 100000);
  const std::vector<std::pair<const char*, std::vector<Step>>> scripts = {
      {"loops", {{Step::kRead, total + 7}, {Step::kRewind, 0}, {Step::kRead, 333}, {Step::kRead, total},
                 {Step::kRewind, 0}, {Step::kRead, total}}},
      {"seek inside what was kept", {{Step::kRead, 50000}, {Step::kSeek, 12345}, {Step::kRead, 40000},
                                     {Step::kRead, 20000}, {Step::kSeek, 50000}, {Step::kRead, 999}}},
      {"seek past it and back", {{Step::kRead, 4000}, {Step::kSeek, 90000}, {Step::kRead, 5000}, {Step::kRewind, 0},
                                 {Step::kRead, 8000}, {Step::kSeek, 3999}, {Step::kRead, total}}},
      {"seek to the end", {{Step::kRead, total}, {Step::kSeek, total}, {Step::kRead, 100}, {Step::kSeek, total - 10},
                           {Step::kRead, 100}}},
      {"let go midway", {{Step::kRead, 50000}, {Step::kDrop, 0}, {Step::kRead, 1000}, {Step::kRewind, 0},
                         {Step::kRead, total}, {Step::kSeek, 7}, {Step::kRead, 100}, {Step::kDrop, 0},
                         {Step::kSeek, 60000}, {Step::kRead, 100}}},
  };
  for (const auto& [name, steps] : scripts) {
    std::unique_ptr<OggDecoder> plain = OggDecoder::Open(file), kept = OggDecoder::Open(file);
    ASSERT_TRUE(plain && kept);
    kept->KeepDecoded(total);
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      const std::string where = std::string(name) + ", step " + std::to_string(i);
      if (step.kind == Step::kDrop) {
        kept->DropKept();
      } else if (step.kind == Step::kRead) {
        std::vector<int16_t> a(static_cast<size_t>(step.value) * 2, 1), b(a.size(), 2);
        const int gotA = plain->Read(a.data(), static_cast<int>(step.value));
        const int gotB = kept->Read(b.data(), static_cast<int>(step.value));
        ASSERT_EQ(gotA, gotB) << where;
        a.resize(static_cast<size_t>(gotA) * 2);
        b.resize(a.size());
        ASSERT_TRUE(a == b) << where;
      } else {
        const bool okA = step.kind == Step::kRewind ? plain->Rewind() : plain->SeekFrame(step.value);
        const bool okB = step.kind == Step::kRewind ? kept->Rewind() : kept->SeekFrame(step.value);
        ASSERT_EQ(okA, okB) << where;
      }
      ASSERT_EQ(plain->TellFrame(), kept->TellFrame()) << where;
    }
  }
}

// A looping song decodes its file once: its later passes read nothing
// more. Stopped, it lets its decoded copy go: played again, it is read
// again. One longer than its keeper takes is decoded on every pass.
TEST(OggDecoder, ALoopingSongIsReadOnce) {
  Testing::OfflineAudio offline;
  {
    BassMusicInterface music(reinterpret_cast<HWND>(1));
    ASSERT_TRUE(music.LoadMusic(1, Testing::OggFixture("loop")));  // 0.25 s
    music.SetVolume(1.0);
    CountedReads reads;
    music.PlayMusic(1, 0, false);  // looping
    Testing::Mix(44100 / 2);       // two passes
    const size_t firstPasses = CountedReads::Bytes();
    EXPECT_GT(firstPasses, 0u);
    const std::vector<int16_t> later = Testing::Mix(44100);  // four more
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_GT(Testing::Level(later, 0), 1000);
    EXPECT_EQ(CountedReads::Bytes(), firstPasses);
    music.StopMusic(1);
    music.PlayMusic(1, 0, false);
    Testing::Mix(4410);
    EXPECT_GT(CountedReads::Bytes(), firstPasses);
  }
  const std::string file = Testing::OggFixture("loop");
  std::unique_ptr<OggDecoder> decoder = OggDecoder::Open(file);
  ASSERT_TRUE(decoder);
  decoder->KeepDecoded(decoder->TotalFrames() - 1);
  const int frames = static_cast<int>(decoder->TotalFrames());
  std::vector<int16_t> out(static_cast<size_t>(frames) * decoder->Channels());
  CountedReads reads;
  for (int pass = 0; pass < 2; ++pass) {
    const size_t before = CountedReads::Bytes();
    ASSERT_TRUE(decoder->Rewind());
    EXPECT_EQ(decoder->Read(out.data(), frames), decoder->TotalFrames());
    EXPECT_GT(CountedReads::Bytes(), before) << "pass " << pass;
  }
}

}  // namespace
}  // namespace Plix::ogg_decoder_test
