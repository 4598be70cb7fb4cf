/*
 * Reads Ogg Vorbis audio as 16-bit samples through a replaceable table of file functions, and
 * reports file write times. Open ties a file to the Tremor library, whose callbacks go through the
 * current table. Read then decodes on demand or, after KeepDecoded, also stores the frames from
 * the start so that replays need no decoding. In that mode mPosition is where the caller stands
 * and mDecoderAt where the decoder stands, and the two may differ.
 */
#include "framework/platform/AudioFiles.h"

#include <sys/stat.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "framework/platform/Files.h"

namespace Plix {

namespace {

void* DiskOpen(const std::string& name) { return Fs::OpenFile(name, "rb"); }
size_t DiskRead(void* buffer, size_t size, size_t count, void* file) {
  return std::fread(buffer, size, count, static_cast<FILE*>(file));
}
int DiskSeek(void* file, long offset, int origin) {
  return std::fseek(static_cast<FILE*>(file), offset, origin);
}
long DiskTell(void* file) { return std::ftell(static_cast<FILE*>(file)); }
int DiskClose(void* file) { return std::fclose(static_cast<FILE*>(file)); }

std::mutex gAccessMutex;
AudioFileAccess gAccess{DiskOpen, DiskRead, DiskSeek, DiskTell, DiskClose};

// Looks up the table at every call, so SetAudioFileAccess belongs before the first Open: a stream
// already open would pass its handle to the new functions.
size_t OvRead(void* ptr, size_t size, size_t count, void* file) {
  return GetAudioFileAccess().read(ptr, size, count, file);
}
int OvSeek(void* file, ogg_int64_t offset, int origin) {
  if (!file) return -1;
  return GetAudioFileAccess().seek(file, static_cast<long>(offset), origin);
}
int OvClose(void* file) { return GetAudioFileAccess().close(file); }
long OvTell(void* file) { return GetAudioFileAccess().tell(file); }

}  // namespace

void SetAudioFileAccess(const AudioFileAccess& access) {
  std::lock_guard<std::mutex> guard(gAccessMutex);
  gAccess = access;
}

const AudioFileAccess& GetAudioFileAccess() {
  std::lock_guard<std::mutex> guard(gAccessMutex);
  return gAccess;
}

// Gives 100-nanosecond units since 1601, so the start of 1970 is 116444736000000000. On failure
// fileTime is 0.
bool QueryFileWriteTime(const std::string& path, uint64_t& fileTime) {
  fileTime = 0;
  struct stat st {};
  if (::stat(Fs::NativePath(path).c_str(), &st) != 0) return false;
  // Seconds between 1601-01-01 and 1970-01-01.
  constexpr uint64_t kEpochDelta = 11644473600ull;
  fileTime = (static_cast<uint64_t>(st.st_mtim.tv_sec) + kEpochDelta) * 10000000ull +
             static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  return true;
}

struct OggDecoder::State {
  OggVorbis_File file{};
};

std::unique_ptr<OggDecoder> OggDecoder::Open(const std::string& name) {
  const AudioFileAccess access = GetAudioFileAccess();
  void* f = access.open(name);
  if (!f) return nullptr;
  std::unique_ptr<OggDecoder> d(new OggDecoder);
  d->mState = std::make_unique<State>();
  const ov_callbacks callbacks{OvRead, OvSeek, OvClose, OvTell};
  // After a failed open the library does not own the file, so it is closed here, and mState is
  // dropped to keep the destructor from clearing it.
  if (ov_open_callbacks(f, &d->mState->file, nullptr, 0, callbacks) < 0) {
    access.close(f);
    d->mState.reset();
    return nullptr;
  }
  const vorbis_info* info = ov_info(&d->mState->file, -1);
  // The library owns the file by now; destroying d closes it through ov_clear.
  if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1) return nullptr;
  d->mChannels = info->channels;
  d->mRate = static_cast<int>(info->rate);
  const ogg_int64_t total = ov_pcm_total(&d->mState->file, -1);
  d->mTotalFrames = total < 0 ? -1 : total;
  return d;
}

OggDecoder::~OggDecoder() {
  if (mState) ov_clear(&mState->file);
}

// Converts between frames and bytes: 4096 stereo bytes are 1024 frames. May return fewer frames
// than asked; 0 (the end) and negative error codes pass through unchanged.
long OggDecoder::DecodeOnce(int16_t* out, int frames) {
  int section = 0;
  const long n = ov_read(&mState->file, reinterpret_cast<char*>(out), frames * 2 * mChannels, &section);
  return n > 0 ? n / (2 * mChannels) : n;
}

int OggDecoder::Decode(int16_t* out, int frames) {
  int done = 0;
  while (done < frames) {
    const long n = DecodeOnce(out + static_cast<size_t>(done) * mChannels, frames - done);
    if (n == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

// mKept holds an unbroken run of frames from frame 0. With 1000 kept and mPosition at 900, a
// request for 300 copies 100, then decodes the other 200 and appends them.
int OggDecoder::Read(int16_t* out, int frames) {
  if (!mKeeping) return Decode(out, frames);
  const int frameBytes = 2 * mChannels;
  int done = 0;
  while (done < frames) {
    int16_t* to = out + static_cast<size_t>(done) * mChannels;
    const int64_t kept = KeptFrames();
    if (mPosition < kept) {
      const int n = static_cast<int>(std::min<int64_t>(frames - done, kept - mPosition));
      std::memcpy(to, mKept.data() + mPosition * mChannels, static_cast<size_t>(n) * frameBytes);
      mPosition += n;
      done += n;
      continue;
    }
    // All of it kept: past it is the end. Short of it the decoder goes on
    // from where Read stands.
    if (kept >= mTotalFrames) break;
    // The decoder lags or leads after reads from mKept or seeks within it, so it is moved only
    // once new frames are needed.
    if (mDecoderAt != mPosition) {
      if (ov_pcm_seek(&mState->file, mPosition) != 0) break;
      mDecoderAt = mPosition;
    }
    const long n = DecodeOnce(to, frames - done);
    if (n == OV_HOLE) {
      // The frames after a gap are not where their count puts them.
      StopKeeping();
      return done + Decode(to, frames - done);
    }
    if (n <= 0) break;
    const int got = static_cast<int>(n);
    done += got;
    if (mPosition == kept && kept + got > mTotalFrames) {
      // Longer than it said: kept no further, whatever it holds.
      StopKeeping();
      return done + Decode(out + static_cast<size_t>(done) * mChannels, frames - done);
    }
    // Frames decoded beyond the kept run, as after a seek ahead, are not stored, since they would
    // leave a hole.
    if (mPosition == kept) {
      // Allocated at once: pages are taken only as frames arrive.
      if (mKept.capacity() == 0) mKept.reserve(static_cast<size_t>(mTotalFrames) * mChannels);
      mKept.insert(mKept.end(), to, to + static_cast<size_t>(got) * mChannels);
    }
    mPosition += got;
    mDecoderAt += got;
  }
  return done;
}

bool OggDecoder::Rewind() { return SeekFrame(0); }

bool OggDecoder::SeekFrame(int64_t frame) {
  // Only moves mPosition; Read brings the decoder along later if needed. With nothing kept, the
  // real seek below decides the result.
  if (mKeeping && frame >= 0 && frame <= KeptFrames() && !mKept.empty()) {
    mPosition = frame;
    return true;
  }
  if (ov_pcm_seek(&mState->file, frame) != 0) return false;
  mPosition = mDecoderAt = frame;
  return true;
}

int64_t OggDecoder::TellFrame() { return mKeeping ? mPosition : ov_pcm_tell(&mState->file); }

// Refuses unknown lengths, because Read needs the total to find the end. Started in mid-stream, it
// stores nothing until playback returns to frame 0.
void OggDecoder::KeepDecoded(int64_t maxFrames) {
  if (mKeeping || mTotalFrames < 0 || mTotalFrames > maxFrames) return;
  mPosition = mDecoderAt = ov_pcm_tell(&mState->file);
  if (mPosition < 0) return;
  mKeeping = true;
  DropKept();
}

// Assigning a new vector frees the memory, which clear() would not; Read's test for zero capacity
// depends on that.
void OggDecoder::DropKept() { mKept = std::vector<int16_t>(); }

void OggDecoder::StopKeeping() {
  mKeeping = false;
  DropKept();
}

bool OggDecoder::DecodeAll(const std::string& name, std::vector<int16_t>& samples, int& channels,
                           int& rate) {
  std::unique_ptr<OggDecoder> d = Open(name);
  if (!d || d->TotalFrames() < 0) return false;
  channels = d->Channels();
  rate = d->Rate();
  // Never trust the stream's length beyond what its file could hold.
  const int64_t frames = d->TotalFrames();
  // At most 33554432 frames, 128 MiB in stereo. A stream that decodes short also returns false,
  // with the outputs already changed.
  if (frames > (int64_t{1} << 25)) return false;
  samples.assign(static_cast<size_t>(frames) * channels, 0);
  return d->Read(samples.data(), static_cast<int>(frames)) == frames;
}

}  // namespace Plix
