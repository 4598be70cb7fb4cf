/*
 * Loads, copies, tracks and caches images for a display, and can write a screenshot or an HTML
 * listing of the images' memory use. The registered images sit in a set of plain pointers, which
 * the listing walks; the cache owns its images and hands out counted references. Both containers
 * are guarded by the lock that Lock() picks, while a separate mutex and condition variable let
 * threads wait for an image another thread is loading. Cached entries stay in the map until a
 * sweep finds them unreferenced, or until destruction.
 */
#include "framework/app/AppImages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>
#include <vector>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextureData.h"
#include "framework/platform/Clock.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/resources/ImageLib.h"
#include "framework/util/Utilities.h"

namespace Plix {

AppImages::~AppImages() {
  // Cached images unregister themselves as they go.
  AutoCrit lock(Lock());
  // Cleared in the destructor body, while the image set and the lock still exist, because each
  // dying image calls back into UnregisterImage. That call enters the held lock again on this
  // thread, so the lock has to be recursive.
  mSharedImageMap.clear();
}

// Which lock is returned depends on mDDInterface, so threads exclude each other only while that
// pointer stays the same.
CriticalSection& AppImages::Lock() { return mDDInterface ? mDDInterface->mCritSect : mOwnLock; }

// Gives null without a display or when the file cannot be decoded; otherwise the caller owns the
// new image.
DDImage* AppImages::LoadImage(const std::string& fileName, bool commitBits) {
  if (!mDDInterface) return nullptr;
  std::unique_ptr<ImageLib::Image> decoded = ImageLib::LoadImageFile(fileName, true);
  if (!decoded) return nullptr;
  auto* image = new DDImage(mDDInterface);
  image->mName = fileName;
  image->AdoptBits(decoded->TakeBits(), decoded->mWidth, decoded->mHeight, commitBits);
  return image;
}

DDImage* AppImages::CopyImageRect(Image* image, const Rect& rect) {
  auto* copy = new DDImage(mDDInterface);
  copy->Create(rect.mWidth, rect.mHeight);
  Graphics g(copy);
  // The negative offset brings the rectangle's corner to the copy's origin: for a rectangle at
  // (10, 20), source pixel (10, 20) lands on (0, 0), and what falls outside the copy's size is
  // left out.
  g.DrawImage(image, -rect.mX, -rect.mY);
  copy->CopyAttributes(*image);
  return copy;
}

DDImage* AppImages::CopyImage(Image* image) {
  return CopyImageRect(image, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void AppImages::RegisterImage(MemoryImage* image) {
  AutoCrit lock(Lock());
  mMemoryImageSet.insert(image);
}

// The lock taken here covers only the set and is released before the display is asked to drop the
// texture.
void AppImages::UnregisterImage(MemoryImage* image) {
  {
    AutoCrit lock(Lock());
    mMemoryImageSet.erase(image);
  }
  DropTextureData(image);
}

void AppImages::DropTextureData(MemoryImage* image) {
  if (mDDInterface) mDDInterface->ReleaseImageTexture(image);
}

bool AppImages::IsHardwareDrawing() { return mDDInterface && mDDInterface->mIs3D; }

NativeDisplay* AppImages::GetNativeDisplay() {
  // Before the first initialisation the display has no pixel layout yet.
  return mDDInterface && mDDInterface->mBitCount != 0 ? mDDInterface : nullptr;
}

bool AppImages::ReadTextureIntoBits(MemoryImage* image) {
  return mDDInterface && mDDInterface->mD3DInterface && mDDInterface->mD3DInterface->ReadTextureIntoBits(image);
}

// The first caller for a key loads the image; later callers wait for that load and share its
// result. Keys are upper-cased, so "Title" and "TITLE" are one entry. A failed load leaves an
// entry with a null image, which later calls get back without a new attempt until a sweep removes
// it.
SharedImageRef AppImages::GetCachedImage(const std::string& fileName, const std::string& variant, bool* isNew) {
  SharedImageRef ref;
  SharedImageEntry* entry;
  bool created;
  {
    AutoCrit lock(Lock());
    auto [it, inserted] = mSharedImageMap.try_emplace(SharedImageKey(StringToUpper(fileName), StringToUpper(variant)));
    // This pointer is used after the lock is released, so the map must not move its elements on
    // insertion. The loading flag, set under the same lock, keeps a sweep from erasing the entry
    // meanwhile.
    entry = &it->second;
    created = inserted;
    if (inserted) entry->mLoading = true;
    ref.AssignShared(&entry->mRecord);
  }
  if (isNew) *isNew = created;
  if (created) {
    MemoryImage* image = nullptr;
    // A name starting with '!' never reaches the file loader: a new image object is stored under
    // the key instead.
    if (!fileName.empty() && fileName[0] == '!') {
      if (mDDInterface) image = new DDImage(mDDInterface);
      else image = new MemoryImage(this);
    } else {
      // Decoding runs outside the lock, so other threads can use the cache meanwhile.
      image = LoadImage(fileName, false);
    }
    {
      AutoCrit lock(Lock());
      entry->mRecord.mImage.reset(image);
    }
    {
      // The flag is cleared under the mutex the waiters test it with; otherwise a waiter could see
      // it set, miss the notification and sleep on.
      std::lock_guard<std::mutex> done(mLoadMutex);
      entry->mLoading = false;
    }
    mLoadDone.notify_all();
  } else {
    // The record may still be filled by the thread that made it.
    std::unique_lock<std::mutex> done(mLoadMutex);
    mLoadDone.wait(done, [entry] { return !entry->mLoading; });
  }
  return ref;
}

void AppImages::SweepSharedImages() {
  AutoCrit lock(Lock());
  // Without a noted change the map is not walked at all.
  if (!mSharedImagesChanged) return;
  for (auto it = mSharedImageMap.begin(); it != mSharedImageMap.end();) {
    if (it->second.mRecord.mRefCount == 0 && !it->second.mLoading) it = mSharedImageMap.erase(it);
    else ++it;
  }
  mSharedImagesChanged = false;
}

namespace {

// Pixels handed to the writers without copying; the caller keeps them.
bool WritePixels(const std::string& path, uint32_t* bits, int width, int height, bool jpeg) {
  ImageLib::Image wrapper;
  wrapper.mWidth = width;
  wrapper.mHeight = height;
  wrapper.mBits = bits;
  const bool ok = jpeg ? ImageLib::WriteJPEGImage(path, &wrapper) : ImageLib::WritePNGImage(path, &wrapper);
  // Detached before the wrapper is destroyed, so that its destructor never sees the caller's
  // pixels.
  wrapper.mBits = nullptr;
  return ok;
}

}  // namespace

void AppImages::TakeScreenshot() {
  if (!mDDInterface || !mDDInterface->mPrimarySurface) return;
  std::string folder = GetAppDataFolder() + "_screenshots";
  MkDir(folder);
  folder += "/";
  const std::set<int64_t> numbers = Fs::NumberedFiles(folder, "image", ".png");
  // The set is ordered, so its last element is the largest number. Gaps are not filled: with
  // images 1, 2 and 7 present, the next is image8.
  const int64_t largest = numbers.empty() ? 0 : *numbers.rbegin();
  // No number after the largest: nothing rather than a picture written over.
  if (largest == INT64_MAX) {
    TellPlayer("No screenshot can be taken in " + folder + ": image" + std::to_string(largest) +
               ".png has the highest number there can be.");
    return;
  }
  const std::string path = folder + "image" + std::to_string(largest + 1) + ".png";

  DDImage screen(mDDInterface);
  screen.SetSurface(mDDInterface->mPrimarySurface);
  uint32_t* bits = screen.GetBits();
  // The pixels are written after the surface is let go, so this relies on GetBits having returned
  // memory that the image itself holds.
  screen.DeleteSurface();
  if (bits) WritePixels(path, bits, screen.GetWidth(), screen.GetHeight(), false);
  ResetFrameTiming();
}

namespace {

struct DumpRow {
  MemoryImage* image;
  int64_t bits = 0, palette = 0, surface = 0, texture = 0, nativeAlpha = 0, rlAlpha = 0, rlAdditive = 0;
  int64_t Total() const { return bits + palette + surface + texture + nativeAlpha + rlAlpha + rlAdditive; }
};

// Clamped to what an int holds before formatting: 3,000,000,000 bytes show as 2,147,483,647.
std::string Bytes(int64_t n) {
  return WStringToString(CommaSeparate(static_cast<int>(std::min<int64_t>(n, 0x7FFFFFFF))));
}

std::string Cell(const char* label, int64_t bytes, const std::string& extra = "") {
  if (bytes == 0) return "<TD>&nbsp;</TD>";
  return std::string("<TD>") + label + "<BR>" + Bytes(bytes) + extra + "</TD>";
}

// The texture's format and its grid of pieces.
std::string TextureText(const MemoryImage* image) {
  const TextureData* data = image->mD3DData;
  if (!data) return "";
  return StrFormat(" %s %dx%d", TextureFormatName(data->mFormatCode), data->mColumns, data->mRows);
}

// The order of the tests matters: a palette surface is named first, and any other 32-bit one
// counts as A8R8G8B8 whatever its masks. A 16-bit surface with a five-bit green mask gets an empty
// name.
std::string FormatName(IDirectDrawSurface* surface) {
  const DDPIXELFORMAT& f = surface->Format();
  if (f.dwFlags & DDPF_PALETTEINDEXED8) return "Palette8";
  if (f.dwRGBBitCount == 32) return "A8R8G8B8";
  if (f.dwRGBAlphaBitMask == 0xF000) return "A4R4G4B4";
  if (f.dwRGBBitCount == 16 && f.dwGBitMask == 0x07E0) return "R5G6B5";
  return "";
}

}  // namespace

void AppImages::DumpImages() {
  const std::string folder = GetAppDataFolder() + "_dump";
  // Removes the previous dump, so that no higher-numbered pictures from a longer list remain among
  // the new ones.
  DeleteTree(folder);
  MkDir(folder);
  if (Fs::IsDirectory(folder)) Sleep(100);
  FILE* page = Fs::OpenFile(GetAppDataFolder() + "_dump\\imagelist.html", "w");
  if (!page) return;

  std::vector<DumpRow> rows;
  {
    AutoCrit lock(Lock());
    for (MemoryImage* image : mMemoryImageSet) {
      DumpRow row{image};
      // Widened before multiplying, so that large images do not overflow. Most sizes below are
      // estimates from the pixel count: at 640 x 480, n is 307,200, the bits count 1,228,800 bytes
      // and the palette form 308,224, one byte per pixel plus a 1024-byte table.
      const int64_t n = int64_t(image->GetWidth()) * image->GetHeight();
      if (image->mBits) row.bits = 4 * n;
      auto* dd = AsDDImage(image);
      if (dd && dd->mSurface) row.surface = 4 * n;
      if (image->mColorTable) row.palette = n + 1024;
      if (image->mNativeAlphaData) row.nativeAlpha = image->mColorTable ? 1024 : 4 * n;
      if (image->mNativeRows) row.nativeAlpha += int64_t(image->mNativeRows->Bytes());
      if (image->mRLAlphaData) row.rlAlpha = n;
      if (image->mRLAdditiveData) row.rlAdditive = n;
      if (image->mD3DData) row.texture = image->mD3DData->mMemoryUsed;
      rows.push_back(row);
    }
  }
  // Smallest first; the index in this order also numbers the picture files.
  std::stable_sort(rows.begin(), rows.end(), [](const DumpRow& a, const DumpRow& b) { return a.Total() < b.Total(); });
  DumpRow totals{nullptr};
  for (const DumpRow& r : rows) {
    totals.bits += r.bits;
    totals.palette += r.palette;
    totals.surface += r.surface;
    totals.texture += r.texture;
    totals.nativeAlpha += r.nativeAlpha;
    totals.rlAlpha += r.rlAlpha;
    totals.rlAdditive += r.rlAdditive;
  }

  std::time_t now = std::time(nullptr);
  std::string when = std::asctime(std::localtime(&now));
  // asctime ends its text with a newline, which is dropped here.
  if (!when.empty() && when.back() == '\n') when.pop_back();
  std::fprintf(page, "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>%s</B></FONT><BR>", when.c_str());
  std::fprintf(page, "Total Image Allocation: %s bytes<BR>", Bytes(totals.Total()).c_str());
  std::fprintf(page, "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>");

  for (size_t i = 0; i < rows.size(); ++i) {
    MemoryImage* image = rows[i].image;
    const int w = image->GetWidth(), h = image->GetHeight();
    // The thumbnail keeps the aspect within 64 x 64.
    const int tw = w >= h ? 64 : std::max(1, 64 * w / std::max(h, 1));
    // A 200 x 50 image gives 64 x 16. At 1000 x 5 the division gives 0, which is raised to 1; the
    // inner maximum avoids dividing by zero.
    const int th = h >= w ? 64 : std::max(1, 64 * h / std::max(w, 1));
    char thumbName[32], imageName[32];
    std::snprintf(thumbName, sizeof thumbName, "thumb%04d.jpg", static_cast<int>(i));
    std::snprintf(imageName, sizeof imageName, "img%04d.png", static_cast<int>(i));
    uint32_t* bits = w > 0 && h > 0 ? image->GetBits() : nullptr;
    // An image with no area or no bits gets no picture files, but its row is still written.
    if (bits) {
      std::vector<uint32_t> thumb(static_cast<size_t>(tw) * th);
      // Each thumbnail pixel takes one source pixel, without blending. At width 200, column 63
      // reads 63 * 200 / 64 = 196, so the index stays below the width.
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) thumb[static_cast<size_t>(y) * tw + x] = bits[static_cast<size_t>(y * h / th) * w + x * w / tw];
      WritePixels(folder + "/" + thumbName, thumb.data(), tw, th, true);
      WritePixels(folder + "/" + imageName, bits, w, h, false);
    }
    const DumpRow& r = rows[i];
    auto* dd = AsDDImage(image);
    std::string format = dd && dd->mSurface ? " " + FormatName(dd->mSurface) : "";
    std::fprintf(page, "<TR><TD><A HREF=%s><IMG SRC=%s WIDTH=%d HEIGHT=%d></A></TD>", imageName, thumbName, tw, th);
    std::fprintf(page, "<TD ALIGN=RIGHT>%d x %d<BR>%s bytes</TD>", w, h, Bytes(r.Total()).c_str());
    std::fprintf(page, "%s%s%s%s", Cell("mBits", r.bits).c_str(), Cell("Palletized", r.palette).c_str(),
                 Cell("DDSurface", r.surface, format).c_str(), Cell("Texture", r.texture, TextureText(image)).c_str());
    std::fprintf(page, "<TD>%s</TD><TD>%s</TD><TD>%s</TD><TD>%s</TD>", image->mIsVolatile ? "Volatile" : "&nbsp;",
                 image->mForcedMode ? "Forced" : "&nbsp;", image->mHasAlpha ? "HasAlpha" : "&nbsp;",
                 image->mHasTrans ? "HasTrans" : "&nbsp;");
    std::fprintf(page, "%s%s%s<TD>&nbsp;</TD></TR>", Cell("NativeAlpha", r.nativeAlpha).c_str(),
                 Cell("RLAlpha", r.rlAlpha).c_str(), Cell("RLAdditive", r.rlAdditive).c_str());
  }
  // The totals must fill the same fourteen columns as the rows above, so the four flag columns get
  // blank cells.
  std::fprintf(page, "<TR><TD>Totals</TD><TD>%s</TD><TD>%s</TD><TD>%s</TD><TD>%s</TD><TD>%s</TD>",
               Bytes(totals.Total()).c_str(), Bytes(totals.bits).c_str(), Bytes(totals.palette).c_str(),
               Bytes(totals.surface).c_str(), Bytes(totals.texture).c_str());
  std::fprintf(page, "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>");
  std::fprintf(page, "<TD>%s</TD><TD>%s</TD><TD>%s</TD><TD>&nbsp;</TD></TR>", Bytes(totals.nativeAlpha).c_str(),
               Bytes(totals.rlAlpha).c_str(), Bytes(totals.rlAdditive).c_str());
  std::fprintf(page, "</TABLE></CENTER></BODY></HTML>");
  std::fclose(page);
}

}  // namespace Plix
