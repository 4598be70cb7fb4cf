/*
 * Reads an XML manifest into tables of images, sounds and fonts, and loads them group by group.
 * ReadManifestFile drives the parser through the sections, and the readers for images, sounds and
 * fonts enter a record in the map of its type and in the current group's list. BeginGroupLoad sets
 * an iterator to the start of such a list and LoadOneMoreResource moves it on by one load per
 * call; LoadResources does both. The first failure is kept and stops further loading until a new
 * load begins. The Require methods hand out loaded resources and throw when one is missing.
 */
#include "framework/resources/ResourceManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/GraphicsHost.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "framework/resources/DecodeAhead.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/ResourceHost.h"
#include "framework/resources/SoundStore.h"
#include "framework/util/Utilities.h"

namespace Plix {

namespace {

bool Has(const XMLToken& token, const wchar_t* name) { return token.mAttributes.count(name) != 0; }

// A missing attribute and an empty one both give an empty string; where the difference matters,
// callers ask Has.
std::string Attr(const XMLToken& token, const wchar_t* name) {
  auto it = token.mAttributes.find(name);
  return it == token.mAttributes.end() ? std::string() : WStringToString(it->second);
}

// A leading decimal number, as "%d" reads it; `value` stays when none.
void ReadInt(const XMLToken& token, const wchar_t* name, int& value) {
  if (Has(token, name)) std::sscanf(Attr(token, name).c_str(), "%d", &value);
}

// "5,10" gives {5, 10}. A piece without a number counts as 0, so "3,,x" gives {3, 0, 0} and an
// empty text gives {0}.
std::vector<int32_t> ReadIntList(const std::string& text) {
  std::vector<int32_t> out;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    out.push_back(std::atoi(text.substr(start, comma - start).c_str()));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

std::string WithoutTrailingSlash(std::string s) {
  if (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

// The file an image resource was read from, decoded again as the loader
// decoded it (the alpha search, the same compose colour).
class ImageFileSource : public PictureSource {
public:
  ImageFileSource(std::string path, uint32_t composeColor) : mPath(std::move(path)), mComposeColor(composeColor) {}

  std::unique_ptr<uint32_t[]> Read(int32_t width, int32_t height) const override {
    std::unique_ptr<ImageLib::Image> image = ImageLib::DecodeImageFile(mPath, true, mComposeColor);
    // The file may have changed since it was first loaded. Pixels of another size would not fit
    // the image that asks for them, so they are refused.
    if (!image || image->mWidth != width || image->mHeight != height) return nullptr;
    return image->TakeBits();
  }

private:
  const std::string mPath;
  const uint32_t mComposeColor;
};

}  // namespace

void ResourceManager::ImageRes::DeleteResource() { mImage.Release(); }

// The id goes back to -1, which makes a second call harmless and lets LoadNextOfGroup load the
// sound again.
void ResourceManager::SoundRes::DeleteResource() {
  if (mSoundId >= 0 && mSoundManager) mSoundManager->FreeSound(mSoundId);
  mSoundId = -1;
}

ResourceManager::FontRes::FontRes() : BaseRes(ResType_Font) {}
ResourceManager::FontRes::~FontRes() = default;

// The font may have been built on the raw pointer held in mImage, so it goes before the image
// does.
void ResourceManager::FontRes::DeleteResource() {
  mFont.reset();
  mImage.reset();
}

ResourceManager::ResourceManager(ResourceHost* app)
    : mDecodeAheadWorkers(ImageLib::DecodeAhead::WorkersForThisMachine()), mApp(app) {}

// Sounds are freed through the pointer each record kept when it was loaded, so the sound manager
// must still exist at this point.
ResourceManager::~ResourceManager() {
  StopDecodeAhead();
  for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap})
    for (auto& [id, res] : *map) res->DeleteResource();
  if (mGroupFreed) mGroupFreed("");
}

bool ResourceManager::Fail(const std::string& text) {
  if (mHasFailed) return false;
  mHasFailed = true;
  mError = text;
  if (mXMLParser) {
    int line = mXMLParser->GetCurrentLineNum();
    if (line >= 1) mError += " on Line " + std::to_string(line);
    if (!mXMLParser->GetFileName().empty()) mError += " in File '" + mXMLParser->GetFileName() + "'";
  }
  return false;
}

bool ResourceManager::ReadManifestFile(const std::string& fileName) {
  mXMLParser = std::make_unique<XMLParser>();
  if (!mXMLParser->OpenFile(fileName)) {
    Fail("Resource file not found: " + fileName);
  } else {
    // Instructions and text before the root are passed over.
    XMLToken token;
    while (!mXMLParser->HasFailed()) {
      if (!mXMLParser->NextToken(token)) {
        Fail(mXMLParser->HasFailed() ? WStringToUtf8(mXMLParser->GetErrorText())
                                     : "Expecting ResourceManifest tag");
        break;
      }
      if (token.mKind == XMLTokenKind::Start) {
        if (token.mValue != L"ResourceManifest") Fail("Expecting ResourceManifest tag");
        break;
      }
    }
  }
  // The parser is let go only now because Fail takes the line and file name from it.
  if (mHasFailed) {
    mXMLParser.reset();
    return false;
  }
  return ReadResourcesSection();
}

bool ResourceManager::ReadResourcesSection() {
  XMLToken token;
  bool rootClosed = false;
  while (mXMLParser && !mXMLParser->HasFailed() && mXMLParser->NextToken(token)) {
    if (token.mKind == XMLTokenKind::End && token.mSection == L"ResourceManifest") rootClosed = true;
    if (token.mKind == XMLTokenKind::Start) {
      if (token.mValue != L"Resources") {
        Fail("Invalid Section '" + WStringToUtf8(token.mValue) + "'");
        break;
      }
      mCurResGroup = Attr(token, L"id");
      // Sections that repeat an id add to the same group's list.
      mCurResGroupList = &mResGroupMap[mCurResGroup];
      if (mCurResGroup.empty()) {
        Fail("No id specified.");
        break;
      }
      if (!ReadGroupElement(token)) break;
    } else if (token.mKind == XMLTokenKind::Text) {
      Fail("Element Not Expected '" + WStringToUtf8(token.mValue) + "'");
      break;
    }
  }
  // The order matters, as Fail keeps the first text: the parser's own error wins over the general
  // end-of-file message, and an error met in an element wins over both.
  if (mXMLParser && mXMLParser->HasFailed()) Fail(WStringToUtf8(mXMLParser->GetErrorText()));
  // A manifest cut off between two tags must not pass for a whole one.
  if (!rootClosed) Fail("Unexpected End of File");
  mXMLParser.reset();
  return !mHasFailed;
}

// Reads up to the closing tag of the group. The end tag of each child is consumed inside the loop,
// so an end tag met at the top can only be the group's own.
bool ResourceManager::ReadGroupElement(XMLToken& group) {
  XMLToken token;
  while (mXMLParser->NextToken(token)) {
    if (token.mKind == XMLTokenKind::Start) {
      bool ok;
      if (token.mValue == L"Image")
        ok = ReadImageElement(token);
      else if (token.mValue == L"Sound")
        ok = ReadSoundElement(token);
      else if (token.mValue == L"Font")
        ok = ReadFontElement(token);
      else if (token.mValue == L"SetDefaults")
        ok = ReadDefaultsElement(token);
      else
        return Fail("Invalid Section '" + WStringToUtf8(token.mValue) + "'");
      if (!ok) return false;
      // Each element is closed right away. A failed read leaves the
      // parser's own error to be reported.
      if (!mXMLParser->NextToken(token)) return false;
      if (token.mKind != XMLTokenKind::End) return Fail("Unexpected element found.");
    } else if (token.mKind == XMLTokenKind::Text) {
      return Fail("Element Not Expected '" + WStringToUtf8(token.mValue) + "'");
    } else if (token.mKind == XMLTokenKind::End) {
      return true;
    }
  }
  return false;  // the caller reports why the tokens ran out
}

// On success the map owns `res` and the group's list holds a plain pointer to it. On failure `res`
// still belongs to the caller, which passes it to TakeOverDefinedResource. With a default path of
// "images/" and an id prefix of "IMAGE_", path "logo" and id "LOGO" become "images/logo" and
// "IMAGE_LOGO".
bool ResourceManager::ReadCommonAttributes(XMLToken& token, BaseRes* res, ResMap& map) {
  mHadAlreadyDefinedError = false;
  std::string path = Attr(token, L"path");
  if (path.empty()) return Fail("No path specified.");
  res->mXMLAttributes = token.mAttributes;
  res->mFromProgram = false;
  // Names starting with '!' are not files below the default path and stay as written. "!program"
  // marks a resource the loader passes over.
  if (path[0] != '!') {
    res->mPath = mDefaultPath + path;
  } else {
    res->mPath = path;
    res->mFromProgram = path == "!program";
  }
  res->mId = mDefaultIdPrefix + (Has(token, L"id") ? Attr(token, L"id") : GetFileNameNoExt(res->mPath));
  res->mResGroup = mCurResGroup;
  // A duplicate leaves the earlier record in place and untouched. The flag lets the caller tell
  // this failure from a missing path.
  auto [it, isNew] = map.try_emplace(res->mId);
  if (!isNew) {
    mHadAlreadyDefinedError = true;
    return Fail("Resource already defined.");
  }
  it->second.reset(res);
  mCurResGroupList->push_back(res);
  return true;
}

// Takes ownership of `res` and deletes it on every path, so the caller must go on with the
// returned record. That one keeps its id, its place in the group that first defined it and
// whatever it has loaded. Null means the failure stands.
ResourceManager::BaseRes* ResourceManager::TakeOverDefinedResource(BaseRes* res, ResMap& map) {
  std::unique_ptr<BaseRes> discard(res);
  if (!mHadAlreadyDefinedError || !mAllowAlreadyDefinedResources) return nullptr;
  // The duplicate was already reported through Fail. Left standing, it would make the whole
  // manifest count as failed and hide any later error.
  mError.clear();
  mHasFailed = false;
  BaseRes* existing = map[res->mId].get();
  existing->mPath = res->mPath;
  existing->mXMLAttributes = res->mXMLAttributes;
  return existing;
}

// After a takeover `res` is the older record, so values set only when their attribute is present,
// such as the variant or the rows, keep what the first definition gave them.
bool ResourceManager::ReadImageElement(XMLToken& token) {
  auto* res = new ImageRes;
  if (!ReadCommonAttributes(token, res, mImageMap)) {
    res = static_cast<ImageRes*>(TakeOverDefinedResource(res, mImageMap));
    if (!res) return false;
  }
  res->mPalletize = !Has(token, L"nopal");
  res->mA4R4G4B4 = Has(token, L"a4r4g4b4");
  res->mA8R8G8B8 = Has(token, L"a8r8g8b8");
  res->mDDSurface = Has(token, L"ddsurface");
  // The drawing mode is asked while the manifest is read; a later switch does not change
  // mPurgeBits.
  bool hardware = mApp && mApp->IsHardwareDrawing();
  res->mPurgeBits = Has(token, L"nobits") || (hardware && Has(token, L"nobits3d")) ||
                    (!hardware && Has(token, L"nobits2d"));
  res->mMinimizeSubdivisions = Has(token, L"minsubdivide");
  res->mAutoFindAlpha = !Has(token, L"noalpha");
  if (Has(token, L"alphaimage")) res->mAlphaImage = mDefaultPath + Attr(token, L"alphaimage");
  // Read as hexadecimal, with or without a leading 0x.
  if (Has(token, L"alphacolor")) std::sscanf(Attr(token, L"alphacolor").c_str(), "%x", &res->mAlphaColor);
  if (Has(token, L"variant")) res->mVariant = Attr(token, L"variant");
  if (Has(token, L"alphagrid")) res->mAlphaGridImage = mDefaultPath + Attr(token, L"alphagrid");
  ReadInt(token, L"rows", res->mRows);
  ReadInt(token, L"cols", res->mCols);
  // The grid divides the image's size.
  if (res->mRows < 1 || res->mCols < 1) return Fail("Invalid rows or cols.");
  if (res->mRows > CellAnimInfo::kMaxCels || res->mCols > CellAnimInfo::kMaxCels)
    return Fail("Too many rows or cols in image '" + res->mId + "'.");

  std::string anim = Attr(token, L"anim");
  int32_t type = ANIM_NONE;
  if (anim == "once")
    type = ANIM_ONCE;
  else if (anim == "loop")
    type = ANIM_LOOP;
  else if (anim == "pingpong")
    type = ANIM_PINGPONG;
  else if (!anim.empty() && anim != "none")
    return Fail("Invalid animation type.");
  res->mAnimInfo.mAnimType = type;
  if (type != ANIM_NONE) {
    // Starts from the record's own delay, so that a missing framedelay leaves it as it was.
    int frameDelay = res->mAnimInfo.mFrameDelay, beginDelay = 0, endDelay = 0;
    ReadInt(token, L"framedelay", frameDelay);
    ReadInt(token, L"begindelay", beginDelay);
    ReadInt(token, L"enddelay", endDelay);
    res->mAnimInfo.mFrameDelay = frameDelay;
    if (Has(token, L"perframedelay")) res->mAnimInfo.mPerFrameDelays = ReadIntList(Attr(token, L"perframedelay"));
    if (Has(token, L"framemap")) res->mAnimInfo.mFrameMap = ReadIntList(Attr(token, L"framemap"));
    // The longer side of the grid gives the number of cels: 1 row by 8 columns counts 8, and so
    // does 4 by 8.
    if (!res->mAnimInfo.Compute(std::max(res->mRows, res->mCols), beginDelay, endDelay))
      return Fail("Too many frames in image '" + res->mId + "'.");
  }
  return true;
}

bool ResourceManager::ReadSoundElement(XMLToken& token) {
  auto* res = new SoundRes;
  if (!ReadCommonAttributes(token, res, mSoundMap)) {
    res = static_cast<SoundRes*>(TakeOverDefinedResource(res, mSoundMap));
    if (!res) return false;
  }
  if (Has(token, L"volume")) std::sscanf(Attr(token, L"volume").c_str(), "%lf", &res->mVolume);
  ReadInt(token, L"pan", res->mPanning);
  return true;
}

bool ResourceManager::ReadFontElement(XMLToken& token) {
  auto* res = new FontRes;
  if (!ReadCommonAttributes(token, res, mFontMap)) {
    res = static_cast<FontRes*>(TakeOverDefinedResource(res, mFontMap));
    if (!res) return false;
  }
  if (Has(token, L"image")) res->mImagePath = Attr(token, L"image");
  if (Has(token, L"tags")) res->mTags = Attr(token, L"tags");
  // "!sys:Name" leaves "Name" in mPath. The leading '!' has kept the default path from being put
  // in front of it.
  if (res->mPath.compare(0, 5, "!sys:") == 0) {
    res->mSysFont = true;
    res->mPath = res->mPath.substr(5);
    ReadInt(token, L"size", res->mSize);
    if (res->mSize <= 0) return Fail("SysFont needs point size");
    res->mBold = Has(token, L"bold");
    res->mItalic = Has(token, L"italic");
    res->mShadow = Has(token, L"shadow");
    res->mUnderline = Has(token, L"underline");
  }
  return true;
}

bool ResourceManager::ReadDefaultsElement(XMLToken& token) {
  // "images", "images/" and "images\" all become "images/", so that file names can simply be
  // appended. Defaults stay in force for the elements that follow, in later sections too, until
  // another SetDefaults replaces them.
  if (Has(token, L"path")) mDefaultPath = WithoutTrailingSlash(Attr(token, L"path")) + "/";
  if (Has(token, L"idprefix")) mDefaultIdPrefix = WithoutTrailingSlash(Attr(token, L"idprefix"));
  return true;
}

// A group no manifest named gets an empty list here, so loading it succeeds with nothing done.
// Reading a manifest also moves mCurResGroupList, while the iterator stays with the old list; no
// manifest may be read until the load is over.
void ResourceManager::BeginGroupLoad(const std::string& group) {
  mError.clear();
  mHasFailed = false;
  mCurResGroup = group;
  mCurResGroupList = &mResGroupMap[group];
  mCurResGroupListItr = mCurResGroupList->begin();
  StartDecodeAhead();
}

// Hands the group's images that are still to be loaded to worker threads, so that the decoding can
// run ahead of the loader. Without an application or workers, each file is decoded when its turn
// comes.
void ResourceManager::StartDecodeAhead() {
  StopDecodeAhead();
  if (!mApp || mDecodeAheadWorkers <= 0) return;
  std::vector<ImageLib::DecodeAhead::Request> files;
  for (BaseRes* res : *mCurResGroupList) {
    if (res->mType != ResType_Image || res->mFromProgram || res->mPath.empty() || res->mPath[0] == '!') continue;
    auto* image = static_cast<ImageRes*>(res);
    // The alpha colour goes along because the result depends on it: LoadImageResource sets the
    // same colour before it asks for the file.
    if (!image->mImage.GetImage()) files.push_back({image->mPath, image->mAlphaColor});
  }
  // A single file would be asked for at once, which leaves nothing to decode ahead of.
  if (files.size() < 2) return;
  mDecodeAhead = std::make_shared<ImageLib::DecodeAhead>(std::move(files), mDecodeAheadWorkers);
  ImageLib::InstallDecodeAhead(mDecodeAhead);
}

void ResourceManager::StopDecodeAhead() {
  if (!mDecodeAhead) return;
  ImageLib::RemoveDecodeAhead(mDecodeAhead);
  mDecodeAhead.reset();
}

// False means either that the group is finished or that a load failed; mHasFailed tells the two
// apart, as LoadResources does.
bool ResourceManager::LoadOneMoreResource() {
  const bool loaded = LoadNextOfGroup();
  // The group is done, or given up after a failure.
  if (!loaded) StopDecodeAhead();
  return loaded;
}

bool ResourceManager::LoadNextOfGroup() {
  if (mHasFailed || !mCurResGroupList) return false;
  while (mCurResGroupListItr != mCurResGroupList->end()) {
    // The iterator moves on before the load, so each record is visited once per pass. Records that
    // are loaded already or come from the program are skipped within the same call, which means
    // that true stands for one real load.
    BaseRes* res = *mCurResGroupListItr++;
    if (res->mFromProgram) continue;
    switch (res->mType) {
      case ResType_Image: {
        auto* image = static_cast<ImageRes*>(res);
        if (image->mImage.GetImage()) continue;
        return LoadImageResource(image);
      }
      case ResType_Sound: {
        auto* sound = static_cast<SoundRes*>(res);
        if (sound->mSoundId != -1) continue;
        return LoadSoundResource(sound);
      }
      case ResType_Font: {
        auto* font = static_cast<FontRes*>(res);
        if (font->mFont) continue;
        return LoadFontResource(font);
      }
    }
  }
  return false;
}

// Calling this again for a group loads only what is missing, since loaded resources are passed
// over. The group counts as ready only once the whole pass has gone through without a failure.
bool ResourceManager::LoadResources(const std::string& group) {
  mError.clear();
  mHasFailed = false;
  BeginGroupLoad(group);
  while (LoadOneMoreResource()) {
  }
  if (mHasFailed) return false;
  mLoadedGroups.insert(group);
  return true;
}

bool ResourceManager::IsGroupReady(const std::string& group) const { return mLoadedGroups.count(group) != 0; }

// An empty name counts every record, including those the program supplies; a named group leaves
// the latter out.
int ResourceManager::CountGroupResources(const std::string& group) const {
  int count = 0;
  for (const ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
    if (group.empty()) {
      count += static_cast<int>(map->size());
      continue;
    }
    for (const auto& [id, res] : *map)
      if (res->mResGroup == group && !res->mFromProgram) ++count;
  }
  return count;
}

// Only the loaded objects go. The records stay in the maps and lists, so the group can be loaded
// again without reading the manifest.
void ResourceManager::FreeGroup(const std::string& group) {
  FreeResourcesInMap(mImageMap, group);
  FreeResourcesInMap(mSoundMap, group);
  FreeResourcesInMap(mFontMap, group);
  mLoadedGroups.erase(group);
  if (mGroupFreed) mGroupFreed(group);
}

void ResourceManager::FreeResourcesInMap(ResMap& map, const std::string& group) {
  for (auto& [id, res] : map)
    if (group.empty() || res->mResGroup == group) res->DeleteResource();
}

bool ResourceManager::LoadImageResource(ImageRes* res) {
  // The colour reaches the decoder through a global. It is set back to 0xFFFFFF before the first
  // return below, so that it does not carry over to other images.
  ImageLib::gAlphaComposeColor = res->mAlphaColor;
  bool isNew = false;
  SharedImageRef ref = mApp ? mApp->GetCachedImage(res->mPath, res->mVariant, &isNew) : SharedImageRef();
  ImageLib::gAlphaComposeColor = 0xFFFFFF;
  MemoryImage* image = ref.GetImage();
  if (!image) return Fail(StrFormat("Failed to load image: %s", res->mPath.c_str()));
  // The cached image is shared between records with the same path and variant. One that was there
  // before this call has been through these steps already, so its alpha is left alone.
  if (isNew) {
    if (!res->mAlphaImage.empty() && !ApplyAlphaImage(res, image)) return false;
    if (!res->mAlphaGridImage.empty() && !ApplyAlphaGridImage(res, image)) return false;
  }
  image->UpdateAlphaFlags();
  // A picture as its file gives it can drop its 32-bit bits once it is
  // drawn from another form: they are read again when asked for.
  if (isNew && res->mAlphaImage.empty() && res->mAlphaGridImage.empty() && !res->mPath.empty() &&
      res->mPath[0] != '!') {
    // Images with a separate alpha picture are left out because their own file would not give the
    // merged pixels back.
    image->mSource = std::make_shared<ImageFileSource>(res->mPath, res->mAlphaColor);
    image->mBitsRead = false;
  }
  // Set only after the steps that can fail, so a record whose alpha picture was refused still
  // counts as not loaded.
  res->mImage = ref;
  image->mPurgeBits = res->mPurgeBits;
  auto* ddImage = AsDDImage(image);
  if (res->mDDSurface && ddImage) {
    // An opaque image lives on as a display surface alone.
    ddImage->UpdateAlphaFlags();
    if (!ddImage->mHasAlpha) {
      ddImage->mWantSurface = true;
      ddImage->mPurgeBits = true;
    }
  }
  if (res->mPalletize) {
    if (ddImage && ddImage->mSurface)
      ddImage->mWantPal = true;
    else
      image->Palettize();
  }
  // The flags are added to those already there, so an image shared by several records keeps what
  // an earlier one asked for.
  if (res->mA4R4G4B4) image->mD3DFlags |= 4;
  if (res->mA8R8G8B8) image->mD3DFlags |= 8;
  if (res->mMinimizeSubdivisions) image->mD3DFlags |= 1;
  if (res->mAnimInfo.mAnimType != ANIM_NONE) image->mAnimInfo = std::make_unique<CellAnimInfo>(res->mAnimInfo);
  image->mCelRows = res->mRows;
  image->mCelColumns = res->mCols;
  // Waits until the alpha and palette steps above are done with the pixels.
  if (image->mPurgeBits) image->PurgeBits();
  // Not drawn yet: its first draw reads the file for the form it is drawn
  // from. A palette is such a form, and stays.
  if (isNew && !image->mColorTable) image->DropRebuildableBits();
  OnResourceLoaded(res);
  return true;
}

bool ResourceManager::ApplyAlphaImage(ImageRes* res, MemoryImage* image) {
  std::unique_ptr<ImageLib::Image> alpha = ImageLib::LoadImageFile(res->mAlphaImage, true);
  if (!alpha) return Fail(StrFormat("Failed to load image: %s", res->mAlphaImage.c_str()));
  if (alpha->mWidth != image->mWidth || alpha->mHeight != image->mHeight)
    return Fail(StrFormat("AlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                          res->mAlphaImage.c_str()));
  uint32_t* bits = image->GetBits();
  // The lowest byte of the alpha picture, its blue channel, becomes the alpha; the colour stays.
  // 0xFF102030 with 0xFF808080 gives 0x80102030.
  for (size_t i = 0, n = size_t(image->mWidth) * image->mHeight; i < n; ++i)
    bits[i] = (bits[i] & 0xFFFFFF) | alpha->mBits[i] << 24;
  image->OnBitsChanged();
  return true;
}

// Lays one cel-sized alpha picture over every cel. An image of 256 by 128 with 4 columns and 2
// rows has cels of 64 by 64, so the grid picture must be 64 by 64. When the division leaves a
// remainder, the pixels beyond the last cel at the right and bottom keep their alpha.
bool ResourceManager::ApplyAlphaGridImage(ImageRes* res, MemoryImage* image) {
  std::unique_ptr<ImageLib::Image> grid = ImageLib::LoadImageFile(res->mAlphaGridImage, true);
  if (!grid) return Fail(StrFormat("Failed to load image: %s", res->mAlphaGridImage.c_str()));
  int celWidth = image->mWidth / res->mCols, celHeight = image->mHeight / res->mRows;
  if (grid->mWidth != celWidth || grid->mHeight != celHeight)
    return Fail(StrFormat("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                          res->mAlphaGridImage.c_str()));
  uint32_t* bits = image->GetBits();
  for (int row = 0; row < res->mRows; ++row)
    for (int col = 0; col < res->mCols; ++col)
      for (int y = 0; y < celHeight; ++y) {
        uint32_t* out = bits + size_t(row * celHeight + y) * image->mWidth + col * celWidth;
        const uint32_t* in = grid->mBits + size_t(y) * celWidth;
        for (int x = 0; x < celWidth; ++x) out[x] = (out[x] & 0xFFFFFF) | in[x] << 24;
      }
  image->OnBitsChanged();
  return true;
}

bool ResourceManager::LoadSoundResource(SoundRes* res) {
  SoundStore* sounds = mApp ? mApp->GetSoundManager() : nullptr;
  int id = sounds ? sounds->FindFreeSoundId() : -1;
  // A missing application or sound manager ends here too, with the same message as a full store.
  if (id < 0) return Fail("Out of free sound ids");
  if (!sounds->LoadSound(static_cast<unsigned>(id), res->mPath))
    return Fail(StrFormat("Failed to load sound: %s", res->mPath.c_str()));
  // A negative volume means that none was given, and the store's own value is left alone.
  if (res->mVolume >= 0) sounds->SetBaseVolume(static_cast<unsigned>(id), res->mVolume);
  if (res->mPanning != 0) sounds->SetBasePan(static_cast<unsigned>(id), res->mPanning);
  // Recorded only after the sound has loaded, so a failure leaves -1. The manager is kept beside
  // the id because DeleteResource must free the sound in the same store.
  res->mSoundId = id;
  res->mSoundManager = sounds;
  OnResourceLoaded(res);
  return true;
}

// Picks one of four sources: a system font, a font on an image of its own, a duplicate of another
// font, or a descriptor file read through the graphics host. The new font goes into the record
// only at the end, so a failure on the way leaves mFont empty.
bool ResourceManager::LoadFontResource(FontRes* res) {
  std::unique_ptr<Font> font;
  ImageFont* imageFont = nullptr;
  if (res->mSysFont) {
    // No 9x family here: bold always goes to the font engine.
    auto sysFont = std::make_unique<SysFont>(res->mPath, res->mSize, res->mBold, res->mItalic, res->mUnderline);
    sysFont->mDrawShadow = res->mShadow;
    font = std::move(sysFont);
  } else if (!res->mImagePath.empty()) {
    MemoryImage* image = mApp ? mApp->LoadImage(res->mImagePath, true) : nullptr;
    if (!image) return Fail(StrFormat("Failed to load image: %s", res->mImagePath.c_str()));
    // The record owns the image, while the ImageFont is given the bare pointer.
    res->mImage.reset(image);
    font.reset(imageFont = new ImageFont(image, res->mPath));
  } else if (res->mPath.compare(0, 5, "!ref:") == 0) {
    std::string refId = res->mPath.substr(5);
    // The font referred to must be loaded already, either in an earlier group or further up in
    // this one. Its id is looked up as written, without the default prefix.
    Font* source = FindFont(refId);
    if (!source) return Fail("Ref font not found: " + refId);
    font.reset(source->Duplicate());
  } else {
    font.reset(imageFont = new ImageFont(GetGraphicsHost(), res->mPath));
  }
  if (imageFont) {
    // Constructing an ImageFont does not report a bad descriptor, so its data is checked here
    // before anything uses it.
    if (!imageFont->mFontData || !imageFont->mFontData->mInitialized)
      return Fail(StrFormat("Failed to load font: %s", res->mPath.c_str()));
    if (!res->mTags.empty()) {
      size_t start = 0;
      // Separators next to each other give empty pieces, which are skipped: "a, b" adds "a",
      // passes over the gap between comma and space, then adds "b".
      while (start < res->mTags.size()) {
        size_t end = res->mTags.find_first_of(", \r\n\t", start);
        if (end == std::string::npos) end = res->mTags.size();
        if (end > start) imageFont->AddTag(res->mTags.substr(start, end - start));
        start = end + 1;
      }
      imageFont->Prepare();
    }
  }
  res->mFont = std::move(font);
  OnResourceLoaded(res);
  return true;
}

// An image that is known but not loaded counts as not found. The exception is one supplied by the
// program: when missing ones are allowed, the caller gets an empty reference and must check for
// it.
SharedImageRef ResourceManager::RequireImage(const std::string& id) {
  auto it = mImageMap.find(id);
  if (it != mImageMap.end()) {
    auto* res = static_cast<ImageRes*>(it->second.get());
    if (res->mImage.GetImage()) return res->mImage;
    if (res->mFromProgram && mAllowMissingProgramResources) return SharedImageRef();
  }
  // Fail also stops any group load in progress, and it keeps an earlier error if there is one, so
  // the text thrown can be about that one.
  Fail(StrFormat("Image resource not found: %s", id.c_str()));
  throw ResourceManagerException(GetErrorText());
}

// Where missing program sounds are allowed the result can be -1, so callers must not take it for a
// usable id.
int ResourceManager::RequireSound(const std::string& id) {
  auto it = mSoundMap.find(id);
  if (it != mSoundMap.end()) {
    auto* res = static_cast<SoundRes*>(it->second.get());
    if (res->mSoundId != -1) return res->mSoundId;
    if (res->mFromProgram && mAllowMissingProgramResources) return -1;
  }
  Fail(StrFormat("Sound resource not found: %s", id.c_str()));
  throw ResourceManagerException(GetErrorText());
}

// The font stays owned by its record; the pointer is good until the group is freed or the manager
// goes.
Font* ResourceManager::RequireFont(const std::string& id) {
  auto it = mFontMap.find(id);
  if (it != mFontMap.end()) {
    auto* res = static_cast<FontRes*>(it->second.get());
    if (res->mFont) return res->mFont.get();
    if (res->mFromProgram && mAllowMissingProgramResources) return nullptr;
  }
  Fail(StrFormat("Font resource not found: %s", id.c_str()));
  throw ResourceManagerException(GetErrorText());
}

// Gives null for an unknown id and for a font not loaded yet, and records no error.
// LoadFontResource relies on this to word its own message.
Font* ResourceManager::FindFont(const std::string& id) const {
  auto it = mFontMap.find(id);
  return it == mFontMap.end() ? nullptr : static_cast<FontRes*>(it->second.get())->mFont.get();
}

}  // namespace Plix
