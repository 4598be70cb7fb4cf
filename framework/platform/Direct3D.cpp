/*
 * Carries out Direct3D 7 calls in software: stored device state and vertices are turned into
 * Raster structures, and the rasteriser writes into the pixels of the target surface.
 * CreateDirect3D7 makes an IDirect3D7, whose CreateDevice makes a device, and both hold references
 * on the objects they were made from. The setters check blend factors, stage operations and
 * texture formats as they come in, so DrawPrimitive can translate them without a failure path.
 * Drawing needs a BeginScene first, while Clear also works outside a scene. EmulatedDirect3D is
 * one object shared by all devices, holding the configuration, the optional draw log, the live
 * device count and the faults that many calls consult before doing their work.
 */
#include "framework/platform/Direct3D.h"

#include <algorithm>
#include <mutex>

#include "framework/platform/EmulatedDisplay.h"
#include "framework/platform/Rasterizer.h"

namespace Plix {

namespace {

// A null surface simply counts as no render target; the callers test for null beforehand because
// it has an error code of its own.
bool IsRenderTarget(IDirectDrawSurface7* s) { return s && (s->Caps() & DDSCAPS_3DDEVICE); }

// Render targets are RGB surfaces of 16, 24 or 32 bits.
bool DrawableFormat(const DDPIXELFORMAT& f) {
  // Paletted surfaces are refused even when flagged as RGB, since their pixels are indices and
  // TargetOf needs real channel masks.
  return (f.dwFlags & DDPF_RGB) && !(f.dwFlags & DDPF_PALETTEINDEXED8) &&
         (f.dwRGBBitCount == 16 || f.dwRGBBitCount == 24 || f.dwRGBBitCount == 32);
}

// The texel layout of a texture surface; false for one the device cannot
// sample.
bool TexelFormatOf(const DDPIXELFORMAT& f, Raster::TexelFormat& out) {
  // The alpha flag decides whether the alpha mask means anything, so the mask is never looked at
  // without it.
  const bool alpha = (f.dwFlags & DDPF_ALPHAPIXELS) != 0;
  // Tested before the masks, which do not describe a paletted pixel. Note that the output is
  // already written when a wrong bit count makes this return false.
  if (f.dwFlags & DDPF_PALETTEINDEXED8) {
    out = Raster::TexelFormat::P8;
    return f.dwRGBBitCount == 8;
  }
  // Depth and all three masks must match exactly. The two 16-bit layouts without alpha differ
  // here: green is 0x07E0 in 5-6-5 but 0x03E0 in 5-5-5.
  auto is = [&](DWORD bits, DWORD r, DWORD g, DWORD b) {
    return f.dwRGBBitCount == bits && f.dwRBitMask == r && f.dwGBitMask == g && f.dwBBitMask == b;
  };
  if (is(32, 0xFF0000, 0xFF00, 0xFF)) {
    // A 32-bit surface without the alpha flag, or with another alpha mask, is still accepted, but
    // as the layout without alpha.
    out = alpha && f.dwRGBAlphaBitMask == 0xFF000000u ? Raster::TexelFormat::A8R8G8B8 : Raster::TexelFormat::X8R8G8B8;
    return true;
  }
  // Here alpha is part of the match: a 4-4-4 surface without it fits none of the later layouts and
  // is refused.
  if (is(16, 0x0F00, 0x00F0, 0x000F) && alpha && f.dwRGBAlphaBitMask == 0xF000) {
    out = Raster::TexelFormat::A4R4G4B4;
    return true;
  }
  if (is(16, 0xF800, 0x07E0, 0x001F)) {
    out = Raster::TexelFormat::R5G6B5;
    return true;
  }
  if (is(16, 0x7C00, 0x03E0, 0x001F)) {
    out = Raster::TexelFormat::X1R5G5B5;
    return true;
  }
  return false;
}

// Describes the surface's memory for the rasteriser. The pixel pointer is fetched anew for each
// call rather than kept, and Clear and DrawPrimitive ask for it only after the lost and locked
// checks and under the pixel lock.
Raster::Target TargetOf(IDirectDrawSurface7* s) {
  const DDPIXELFORMAT& f = s->Format();
  Raster::Target t;
  t.bits = s->Pixels();
  t.pitch = s->Pitch();
  t.width = s->Width();
  t.height = s->Height();
  t.bytesPerPixel = static_cast<int32_t>(f.dwRGBBitCount / 8);
  t.redMask = f.dwRBitMask;
  t.greenMask = f.dwGBitMask;
  t.blueMask = f.dwBBitMask;
  // Zero tells the rasteriser's side that the target has no alpha channel, whatever the mask field
  // holds.
  t.alphaMask = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
  return t;
}

// The default stands for D3DBLEND_ONE: SetRenderState refuses factors outside SupportedBlend, so a
// new factor has to be added in both places.
Raster::Blend BlendOf(DWORD value) {
  switch (value) {
    case D3DBLEND_ZERO: return Raster::Blend::Zero;
    case D3DBLEND_SRCALPHA: return Raster::Blend::SrcAlpha;
    case D3DBLEND_INVSRCALPHA: return Raster::Blend::InvSrcAlpha;
    default: return Raster::Blend::One;
  }
}

bool SupportedBlend(DWORD v) {
  return v == D3DBLEND_ZERO || v == D3DBLEND_ONE || v == D3DBLEND_SRCALPHA || v == D3DBLEND_INVSRCALPHA;
}

// Relies on the four operations being consecutive in Direct3D: disable, select argument 1, select
// argument 2, modulate.
bool SupportedOp(DWORD v) { return v >= D3DTOP_DISABLE && v <= D3DTOP_MODULATE; }

// Compares whole values, so an argument combined with a modifier bit such as D3DTA_COMPLEMENT is
// refused.
bool SupportedArg(DWORD v) { return v == D3DTA_DIFFUSE || v == D3DTA_CURRENT || v == D3DTA_TEXTURE; }

// Stage 0's current colour is the diffuse colour.
Raster::StageArg ArgOf(DWORD v) { return v == D3DTA_TEXTURE ? Raster::StageArg::Texture : Raster::StageArg::Diffuse; }

// Translates one half of the stage; DrawPrimitive calls it once for colour and once for alpha.
// With the constructor's defaults, colour becomes Modulate of Texture and Diffuse, while alpha
// becomes Arg1 with Texture.
void StageOf(DWORD op, DWORD arg1, DWORD arg2, Raster::StageOp& rop, Raster::StageArg& r1, Raster::StageArg& r2) {
  r1 = ArgOf(arg1);
  r2 = ArgOf(arg2);
  switch (op) {
    case D3DTOP_SELECTARG1: rop = Raster::StageOp::Arg1; break;
    case D3DTOP_SELECTARG2: rop = Raster::StageOp::Arg2; break;
    case D3DTOP_MODULATE: rop = Raster::StageOp::Modulate; break;
    default:  // a disabled stage passes the diffuse colour on
      rop = Raster::StageOp::Arg1;
      r1 = Raster::StageArg::Diffuse;
      break;
  }
}

// Copies without any transform, because a D3DTLVERTEX already carries screen coordinates and
// finished colours.
Raster::Vertex ToRaster(const D3DTLVERTEX& v) {
  Raster::Vertex r;
  r.x = v.sx;
  r.y = v.sy;
  r.z = v.sz;
  r.rhw = v.rhw;
  r.diffuse = v.color;
  r.specular = v.specular;
  r.u = v.tu;
  r.v = v.tv;
  return r;
}

}  // namespace

// ------------------------------------------------------------- IDirect3D7

HRESULT CreateDirect3D7(IDirectDraw7* directDraw, void** out) {
  *out = nullptr;
  // A fault code is nonzero and leaves at once, with the output already null; D3D_OK is zero and
  // falls through. The other fault checks use the same pattern.
  if (HRESULT hr = EmulatedDirect3D::Get().Fault(D3DOp::QueryInterface)) return hr;
  *out = new IDirect3D7(directDraw);
  return D3D_OK;
}

// The reference keeps the DirectDraw object alive for as long as this object exists; the
// destructor gives it back.
IDirect3D7::IDirect3D7(IDirectDraw7* directDraw) : mDirectDraw(directDraw) { mDirectDraw->AddRef(); }

IDirect3D7::~IDirect3D7() { mDirectDraw->Release(); }

// The order of the checks decides which error a caller sees when several things are wrong. The
// three accepted device classes all give the same software device.
HRESULT IDirect3D7::CreateDevice(const IID& deviceClass, IDirectDrawSurface7* target, IDirect3DDevice7** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (HRESULT hr = EmulatedDirect3D::Get().Fault(D3DOp::CreateDevice)) return hr;
  if (!(deviceClass == IID_IDirect3DHALDevice) && !(deviceClass == IID_IDirect3DTnLHalDevice) &&
      !(deviceClass == IID_IDirect3DRGBDevice))
    return DDERR_INVALIDPARAMS;
  if (!target) return DDERR_INVALIDPARAMS;
  if (!IsRenderTarget(target)) return DDERR_INVALIDCAPS;
  if (!DrawableFormat(target->Format())) return DDERR_INVALIDPIXELFORMAT;
  if (target->IsLost() != DD_OK) return DDERR_SURFACELOST;
  *out = new IDirect3DDevice7(this, target);
  return D3D_OK;
}

// -------------------------------------------------------- IDirect3DDevice7

IDirect3DDevice7::IDirect3DDevice7(IDirect3D7* owner, IDirectDrawSurface7* target) : mOwner(owner), mTarget(target) {
  // Owner and target are held until the destructor, so the caller may release its own references
  // while the device is in use.
  mOwner->AddRef();
  mTarget->AddRef();
  ++EmulatedDirect3D::Get().mLiveDevices;
  // The original device's defaults.
  mRenderState[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  // Of the render states, DrawPrimitive reads shade mode, cull mode, blend enable and the two
  // blend factors. Others, such as this one and lighting, are kept for GetRenderState and do not
  // affect drawing.
  mRenderState[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
  mRenderState[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  mRenderState[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  mRenderState[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  mRenderState[D3DRENDERSTATE_LIGHTING] = TRUE;
  // By default colour is the texture times the diffuse colour, and alpha is the texture's alone.
  mStageState[D3DTSS_COLOROP] = D3DTOP_MODULATE;
  mStageState[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  mStageState[D3DTSS_COLORARG2] = D3DTA_CURRENT;
  mStageState[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
  mStageState[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  mStageState[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  // DrawPrimitive reads the U and V entries, not this combined one, so all three have to start out
  // equal.
  mStageState[D3DTSS_ADDRESS] = D3DTADDRESS_WRAP;
  mStageState[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
  mStageState[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
  mStageState[D3DTSS_MAGFILTER] = D3DTFG_POINT;
  mStageState[D3DTSS_MINFILTER] = D3DTFN_POINT;
  mStageState[D3DTSS_MIPFILTER] = D3DTFP_NONE;
  // Takes its size from mTarget, which the initialiser list has already set.
  ResetViewport();
}

// The surfaces go before the owner, whose release may in turn let go of the DirectDraw object.
IDirect3DDevice7::~IDirect3DDevice7() {
  --EmulatedDirect3D::Get().mLiveDevices;
  if (mTexture) mTexture->Release();
  mTarget->Release();
  mOwner->Release();
}

// Makes the viewport cover the whole target, for example 640 by 480 on a surface of that size. It
// runs again when the target changes, since the old viewport might reach beyond a smaller surface.
void IDirect3DDevice7::ResetViewport() {
  mViewport = D3DVIEWPORT7();
  mViewport.dwWidth = static_cast<DWORD>(mTarget->Width());
  mViewport.dwHeight = static_cast<DWORD>(mTarget->Height());
  mViewport.dvMaxZ = 1.0f;
}

HRESULT IDirect3DDevice7::GetCaps(D3DDEVICEDESC7* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  EmulatedDirect3D& emu = EmulatedDirect3D::Get();
  if (HRESULT hr = emu.Fault(D3DOp::GetCaps)) return hr;
  // Size limits and palette alpha come from the configuration, so changing it changes what a
  // caller is told the device can do.
  const EmulatedDirect3DConfig& c = emu.mConfig;
  *desc = D3DDEVICEDESC7();
  desc->dwDevCaps = D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX;
  D3DPRIMCAPS caps;
  caps.dwSize = sizeof(D3DPRIMCAPS);
  caps.dwSrcBlendCaps = caps.dwDestBlendCaps =
      D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA;
  caps.dwShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB;
  // The palette alpha bit follows the same setting that makes DrawPrimitive take alpha from
  // palette entries, which keeps the claim and the drawing in step.
  caps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                       (c.alphaPalette ? D3DPTEXTURECAPS_ALPHAPALETTE : 0);
  caps.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR;
  caps.dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_CLAMP;
  desc->dpcLineCaps = caps;
  desc->dpcTriCaps = caps;
  desc->dwDeviceRenderBitDepth = DDBD_16 | DDBD_24 | DDBD_32;
  desc->dwMinTextureWidth = c.minTextureWidth;
  desc->dwMinTextureHeight = c.minTextureHeight;
  desc->dwMaxTextureWidth = c.maxTextureWidth;
  desc->dwMaxTextureHeight = c.maxTextureHeight;
  desc->dwMaxTextureAspectRatio = c.maxTextureAspectRatio;
  // One stage and one texture, matching the stage functions, which refuse any stage but 0.
  desc->wMaxTextureBlendStages = 1;
  desc->wMaxSimultaneousTextures = 1;
  // Reports the RGB device even if CreateDevice was asked for one of the hardware classes.
  desc->deviceGUID.data1 = IID_IDirect3DRGBDevice.id;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  EmulatedDirect3D& emu = EmulatedDirect3D::Get();
  if (HRESULT hr = emu.Fault(D3DOp::EnumTextureFormats)) return hr;
  // The callback gets a pointer to a copy, so writing to it leaves the configured list alone.
  // Cancelling stops the loop but still counts as success.
  for (DDPIXELFORMAT format : emu.mConfig.textureFormats)
    if (callback(&format, context) == D3DENUMRET_CANCEL) break;
  return D3D_OK;
}

// Scenes do not nest: a second call fails and leaves the open scene open. DrawPrimitive depends on
// this flag.
HRESULT IDirect3DDevice7::BeginScene() {
  if (HRESULT hr = EmulatedDirect3D::Get().Fault(D3DOp::BeginScene)) return hr;
  if (mInScene) return D3DERR_SCENE_IN_SCENE;
  mInScene = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::EndScene() {
  if (!mInScene) return D3DERR_SCENE_NOT_IN_SCENE;
  mInScene = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) {
  if (HRESULT hr = EmulatedDirect3D::Get().Fault(D3DOp::Clear)) return hr;
  if (count > 0 && !rects) return DDERR_INVALIDPARAMS;
  // The device has no depth or stencil buffer, so asking for either refuses the whole call, even
  // if the colour target was requested as well.
  if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) return D3DERR_ZBUFFER_NOTPRESENT;
  if (!(flags & D3DCLEAR_TARGET)) return D3D_OK;
  if (mTarget->IsLost() != DD_OK) return DDERR_SURFACELOST;
  if (mTarget->IsLocked()) return DDERR_SURFACEBUSY;
  // Turns position and size into edges, with right and bottom exclusive, to match the corners of a
  // D3DRECT.
  const LONG vl = static_cast<LONG>(mViewport.dwX), vt = static_cast<LONG>(mViewport.dwY);
  const LONG vr = vl + static_cast<LONG>(mViewport.dwWidth), vb = vt + static_cast<LONG>(mViewport.dwHeight);
  const D3DRECT whole{vl, vt, vr, vb};
  std::lock_guard<std::recursive_mutex> pixels(EmulatedDisplay::Get().PixelLock());
  const Raster::Target target = TargetOf(mTarget);
  // With a count of 0 the loop still runs once and clears the whole viewport.
  for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
    const D3DRECT& r = count ? rects[i] : whole;
    // Cuts the rectangle to the viewport: with a viewport from 0 to 640, a rectangle from 600 to
    // 700 is filled from 600 to 640.
    Raster::Fill(target, std::max(r.x1, vl), std::max(r.y1, vt), std::min(r.x2, vr), std::min(r.y2, vb), color);
  }
  return D3D_OK;
}

// Applies the same surface checks as CreateDevice; on any failure the old target and viewport stay
// in place.
HRESULT IDirect3DDevice7::SetRenderTarget(IDirectDrawSurface7* surface, DWORD) {
  if (HRESULT hr = EmulatedDirect3D::Get().Fault(D3DOp::SetRenderTarget)) return hr;
  if (!surface) return DDERR_INVALIDPARAMS;
  if (!IsRenderTarget(surface)) return DDERR_INVALIDCAPS;
  if (!DrawableFormat(surface->Format())) return DDERR_INVALIDPIXELFORMAT;
  if (surface->IsLost() != DD_OK) return DDERR_SURFACELOST;
  // Setting the current target again changes nothing, so a viewport chosen by the caller survives
  // it. A different surface resets the viewport.
  if (surface != mTarget) {
    surface->AddRef();
    mTarget->Release();
    mTarget = surface;
    ResetViewport();
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetRenderTarget(IDirectDrawSurface7** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  // The caller receives a reference of its own and has to release it.
  mTarget->AddRef();
  *out = mTarget;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (HRESULT hr = EmulatedDirect3D::Get().Fault(D3DOp::SetRenderState)) return hr;
  // Guards the array index. Beyond this, only the blend factors and the cull mode are checked;
  // other states are stored as given.
  if (state >= kD3DRenderStateCount) return DDERR_INVALIDPARAMS;
  // The rasteriser blends with these four factors only.
  if ((state == D3DRENDERSTATE_SRCBLEND || state == D3DRENDERSTATE_DESTBLEND) && !SupportedBlend(value))
    return DDERR_INVALIDPARAMS;
  if (state == D3DRENDERSTATE_CULLMODE && (value < D3DCULL_NONE || value > D3DCULL_CCW)) return DDERR_INVALIDPARAMS;
  mRenderState[state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (!value || state >= kD3DRenderStateCount) return DDERR_INVALIDPARAMS;
  *value = mRenderState[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
  if (HRESULT hr = EmulatedDirect3D::Get().Fault(D3DOp::SetTextureStageState)) return hr;
  // One texture stage.
  if (stage != 0 || state >= kD3DTextureStageStateCount) return DDERR_INVALIDPARAMS;
  // Values are checked before the store below, so a refused call leaves the previous setting in
  // force.
  switch (state) {
    case D3DTSS_COLOROP:
      if (!SupportedOp(value)) return D3DERR_UNSUPPORTEDCOLOROPERATION;
      break;
    case D3DTSS_ALPHAOP:
      if (!SupportedOp(value)) return D3DERR_UNSUPPORTEDALPHAOPERATION;
      break;
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
      if (!SupportedArg(value)) return DDERR_INVALIDPARAMS;
      break;
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
      if (value != D3DTADDRESS_WRAP && value != D3DTADDRESS_CLAMP) return DDERR_INVALIDPARAMS;
      // The combined mode overwrites both axes. A later U or V call changes just its own axis, and
      // the combined entry then keeps its older value.
      if (state == D3DTSS_ADDRESS) mStageState[D3DTSS_ADDRESSU] = mStageState[D3DTSS_ADDRESSV] = value;
      break;
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
      if (value != D3DTFG_POINT && value != D3DTFG_LINEAR) return DDERR_INVALIDPARAMS;
      break;
    case D3DTSS_MIPFILTER:
      if (value < D3DTFP_NONE || value > D3DTFP_LINEAR) return DDERR_INVALIDPARAMS;
      break;
    // States without a case of their own are stored unchecked, for GetTextureStageState to return.
    default: break;
  }
  mStageState[state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) {
  if (!value || stage != 0 || state >= kD3DTextureStageStateCount) return DDERR_INVALIDPARAMS;
  *value = mStageState[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
  if (HRESULT hr = EmulatedDirect3D::Get().Fault(D3DOp::SetTexture)) return hr;
  if (stage != 0) return DDERR_INVALIDPARAMS;
  if (texture) {
    // Used only to test that the format can be sampled; DrawPrimitive works it out again when it
    // draws.
    Raster::TexelFormat format;
    if (!(texture->Caps() & DDSCAPS_TEXTURE)) return DDERR_INVALIDCAPS;
    if (!TexelFormatOf(texture->Format(), format)) return D3DERR_WRONGTEXTUREFORMAT;
    // The new reference is taken before the old one is dropped. Binding the texture that is
    // already bound would otherwise risk destroying it in between. A null texture skips this and
    // just unbinds.
    texture->AddRef();
  }
  if (mTexture) mTexture->Release();
  mTexture = texture;
  return D3D_OK;
}

// With nothing bound the call succeeds and hands back null; otherwise the caller must release the
// reference it gets.
HRESULT IDirect3DDevice7::GetTexture(DWORD stage, IDirectDrawSurface7** out) {
  if (!out || stage != 0) return DDERR_INVALIDPARAMS;
  if (mTexture) mTexture->AddRef();
  *out = mTexture;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetViewport(const D3DVIEWPORT7* viewport) {
  if (!viewport || viewport->dwWidth == 0 || viewport->dwHeight == 0) return DDERR_INVALIDPARAMS;
  // Summed in 64 bits because a 32-bit sum could wrap: x of 0xFFFFFFFF plus a width of 1 would
  // give 0 and pass the bounds test.
  const uint64_t right = uint64_t(viewport->dwX) + viewport->dwWidth;
  const uint64_t bottom = uint64_t(viewport->dwY) + viewport->dwHeight;
  if (right > uint64_t(mTarget->Width()) || bottom > uint64_t(mTarget->Height())) return DDERR_INVALIDPARAMS;
  mViewport = *viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetViewport(D3DVIEWPORT7* viewport) {
  if (!viewport) return DDERR_INVALIDPARAMS;
  *viewport = mViewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD count,
                                       DWORD) {
  EmulatedDirect3D& emu = EmulatedDirect3D::Get();
  if (HRESULT hr = emu.Fault(D3DOp::DrawPrimitive)) return hr;
  if (!mInScene) return D3DERR_SCENE_NOT_IN_SCENE;
  if (fvf != D3DFVF_TLVERTEX) return D3DERR_INVALIDVERTEXTYPE;
  if (type != D3DPT_LINESTRIP && type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP &&
      type != D3DPT_TRIANGLEFAN)
    return D3DERR_INVALIDPRIMITIVETYPE;
  if (count > 0 && !vertices) return DDERR_INVALIDPARAMS;
  // The bound texture must be usable too, even if the stage settings never read it.
  if (mTarget->IsLost() != DD_OK || (mTexture && mTexture->IsLost() != DD_OK)) return DDERR_SURFACELOST;
  if (mTarget->IsLocked()) return DDERR_SURFACEBUSY;
  if (mTexture && mTexture->IsLocked()) return D3DERR_TEXTURE_LOCKED;
  const auto* v = static_cast<const D3DTLVERTEX*>(vertices);
  // Logged once the checks have passed but before culling, so the record holds all vertices
  // submitted, including those of triangles that are not drawn.
  if (emu.mDrawLog) emu.mDrawLog->push_back(D3DDrawRecord{type, std::vector<D3DTLVERTEX>(v, v + count), mTexture});

  Raster::State state;
  state.blend = mRenderState[D3DRENDERSTATE_ALPHABLENDENABLE] != FALSE;
  state.srcBlend = BlendOf(mRenderState[D3DRENDERSTATE_SRCBLEND]);
  state.destBlend = BlendOf(mRenderState[D3DRENDERSTATE_DESTBLEND]);
  // Anything other than flat shading is drawn as Gouraud.
  state.gouraud = mRenderState[D3DRENDERSTATE_SHADEMODE] != D3DSHADE_FLAT;
  StageOf(mStageState[D3DTSS_COLOROP], mStageState[D3DTSS_COLORARG1], mStageState[D3DTSS_COLORARG2], state.colorOp,
          state.colorArg1, state.colorArg2);
  StageOf(mStageState[D3DTSS_ALPHAOP], mStageState[D3DTSS_ALPHAARG1], mStageState[D3DTSS_ALPHAARG2], state.alphaOp,
          state.alphaArg1, state.alphaArg2);
  // The magnification filter alone decides; the minification and mip filters are stored but not
  // used here.
  state.bilinear = mStageState[D3DTSS_MAGFILTER] == D3DTFG_LINEAR;
  state.wrapU = mStageState[D3DTSS_ADDRESSU] == D3DTADDRESS_WRAP;
  state.wrapV = mStageState[D3DTSS_ADDRESSV] == D3DTADDRESS_WRAP;
  state.ignoreDiffuseAlpha = emu.mConfig.ignoreDiffuseAlpha;
  // The viewport, kept inside the target.
  state.clipLeft = static_cast<int32_t>(std::min<DWORD>(mViewport.dwX, DWORD(mTarget->Width())));
  state.clipTop = static_cast<int32_t>(std::min<DWORD>(mViewport.dwY, DWORD(mTarget->Height())));
  state.clipRight = static_cast<int32_t>(std::min<uint64_t>(uint64_t(mViewport.dwX) + mViewport.dwWidth, mTarget->Width()));
  state.clipBottom =
      static_cast<int32_t>(std::min<uint64_t>(uint64_t(mViewport.dwY) + mViewport.dwHeight, mTarget->Height()));
  const DWORD cull = mRenderState[D3DRENDERSTATE_CULLMODE];

  Raster::Texture texture;
  if (mTexture) {
    // The result needs no check, because SetTexture refused formats this function does not know.
    TexelFormatOf(mTexture->Format(), texture.format);
    texture.bits = mTexture->Pixels();
    texture.pitch = mTexture->Pitch();
    texture.width = mTexture->Width();
    texture.height = mTexture->Height();
    IDirectDrawPalette* palette = nullptr;
    if (texture.format == Raster::TexelFormat::P8 && mTexture->GetPalette(&palette) == DD_OK) {
      for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette->Entries()[i];
        // With palette alpha enabled, the entry's flags byte serves as its alpha; otherwise all
        // entries are opaque.
        const uint32_t alpha = emu.mConfig.alphaPalette ? e.peFlags : 255;
        // Packs the entry as alpha, red, green, blue from the top byte down: opaque 0x10, 0x20,
        // 0x30 becomes 0xFF102030.
        texture.palette[i] = (alpha << 24) | (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
      }
      palette->Release();
    }
  }
  // A null pointer tells the rasteriser that no texture is bound.
  const Raster::Texture* tex = mTexture ? &texture : nullptr;

  // Held until the function returns, so the whole primitive is drawn under one lock.
  std::lock_guard<std::recursive_mutex> pixels(EmulatedDisplay::Get().PixelLock());
  const Raster::Target target = TargetOf(mTarget);
  // For (0,0), (10,0), (0,10) the cross product is 100, clockwise on screen: kept under
  // D3DCULL_CCW, dropped under D3DCULL_CW. A product of zero is never culled.
  auto culled = [&](const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c) {
    // Screen y grows downwards: a positive cross product turns clockwise.
    const double cross = (double(b.sx) - a.sx) * (double(c.sy) - a.sy) - (double(c.sx) - a.sx) * (double(b.sy) - a.sy);
    return (cull == D3DCULL_CCW && cross < 0) || (cull == D3DCULL_CW && cross > 0);
  };
  auto triangle = [&](const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c) {
    if (!culled(a, b, c)) Raster::DrawTriangle(target, tex, state, ToRaster(a), ToRaster(b), ToRaster(c));
  };
  switch (type) {
    case D3DPT_LINESTRIP:
      // Writing i + 1 < count rather than i < count - 1 matters because DWORD is unsigned: a count
      // of 0 would wrap and read far past the vertices.
      for (DWORD i = 0; i + 1 < count; ++i) Raster::DrawLine(target, tex, state, ToRaster(v[i]), ToRaster(v[i + 1]));
      break;
    case D3DPT_TRIANGLELIST:
      // Left-over vertices are ignored: 7 vertices give two triangles.
      for (DWORD i = 0; i + 2 < count; i += 3) triangle(v[i], v[i + 1], v[i + 2]);
      break;
    case D3DPT_TRIANGLESTRIP:
      // An image's quad: its two triangles together, row by row.
      if (count == 4 && !culled(v[0], v[1], v[2]) && !culled(v[2], v[1], v[3]) &&
          Raster::DrawUprightQuad(target, tex, state, ToRaster(v[0]), ToRaster(v[1]), ToRaster(v[2]), ToRaster(v[3])))
        break;
      // Every second triangle is turned round so that all keep the first's winding.
      for (DWORD i = 0; i + 2 < count; ++i) {
        // Four vertices give (0,1,2) and then (2,1,3), the same pair tested for the quad above.
        // This loop also draws a quad that DrawUprightQuad turned down.
        if (i % 2 == 0) triangle(v[i], v[i + 1], v[i + 2]);
        else triangle(v[i + 1], v[i], v[i + 2]);
      }
      break;
    // Only the fan can arrive here, as other types were refused at the top. Five vertices give
    // (0,1,2), (0,2,3) and (0,3,4).
    default:
      for (DWORD i = 1; i + 1 < count; ++i) triangle(v[0], v[i], v[i + 1]);
      break;
  }
  return D3D_OK;
}

// ------------------------------------------------------- EmulatedDirect3D

EmulatedDirect3D& EmulatedDirect3D::Get() {
  // Built on first use and shared from then on, so configuration and faults apply to all devices
  // at once.
  static EmulatedDirect3D emulation;
  return emulation;
}

// Replaces any fault already pending for that operation. A count of 2 makes the next two calls
// fail and lets the third through; a negative count fails until it is replaced or cleared.
void EmulatedDirect3D::FailNext(D3DOp op, HRESULT hr, int times) { mFaults[static_cast<int>(op)] = {hr, times}; }

void EmulatedDirect3D::ClearFaults() {
  for (auto& f : mFaults) f = {};
}

HRESULT EmulatedDirect3D::Fault(D3DOp op) {
  Fault_& f = mFaults[static_cast<int>(op)];
  if (f.times == 0) return D3D_OK;
  // Only positive counts run down, which is what makes a negative one last.
  if (f.times > 0) --f.times;
  return f.hr;
}

}  // namespace Plix
