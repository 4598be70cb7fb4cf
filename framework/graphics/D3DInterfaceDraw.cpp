// The drawing operations of the Direct3D path: blits walk the image's
// texture pieces and draw one quad per piece, half a pixel up and left so
// that texel centres land on pixel centres; matrix blits transform the
// quads' corners and clip them to the clip rectangle when they reach out.
#include <algorithm>
#include <cmath>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextureData.h"

namespace Plix {

namespace {

// The vertex is already in screen pixels: with rhw at 1 Direct3D neither transforms it nor applies
// perspective to the texture coordinates. Lines and fills leave u and v at 0.
D3DVertex MakeVertex(float x, float y, uint32_t color, float u = 0, float v = 0) {
  D3DVertex r;
  r.sx = x;
  r.sy = y;
  r.sz = 0;
  r.rhw = 1;
  r.color = color;
  r.specular = 0;
  r.tu = u;
  r.tv = v;
  return r;
}

// The point at t of the way from a to b; colours only when they differ.
D3DVertex InterpolateVertex(const D3DVertex& a, const D3DVertex& b, float t) {
  D3DVertex r = a;
  r.sx = a.sx + (b.sx - a.sx) * t;
  r.sy = a.sy + (b.sy - a.sy) * t;
  r.tu = a.tu + (b.tu - a.tu) * t;
  r.tv = a.tv + (b.tv - a.tv) * t;
  if (a.color != b.color) {
    r.color = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const float ca = float((a.color >> shift) & 255), cb = float((b.color >> shift) & 255);
      // Channels are blended and rounded one byte at a time, so nothing carries into the
      // neighbour: from 0 to 255 at t = 0.5 gives 127.5, which rounds to 128.
      r.color |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
  }
  return r;
}

// One step of Sutherland-Hodgman: keeps the part where the coordinate is
// at least the limit (or, with below set, less than it).
void ClipPolygon(const D3DVertexList& in, D3DVertexList& out, float D3DVertex::*coord, float limit, bool below) {
  // The two lists must be different objects, since out is emptied before in is read. An empty
  // input skips the loop, so the modulo below never sees zero.
  out.Clear();
  const int32_t n = in.Size();
  auto inside = [&](const D3DVertex& v) { return below ? v.*coord < limit : v.*coord >= limit; };
  for (int32_t i = 0; i < n; ++i) {
    const D3DVertex& a = in[i];
    const D3DVertex& b = in[(i + 1) % n];
    const bool ina = inside(a), inb = inside(b);
    if (ina) out.Add(a);
    // The crossing point follows a, which keeps the corners in order around the outline. The
    // divisor cannot be zero, because one end is inside and the other is not. With limit 0, a at
    // -1 and b at 3, t is 1 / 4 = 0.25.
    if (ina != inb) out.Add(InterpolateVertex(a, b, (limit - a.*coord) / (b.*coord - a.*coord)));
  }
}

// The polygon inside lo <= x < hi, lo <= y < hi for the two coordinates.
void ClipToBox(D3DVertexList& polygon, float D3DVertex::*cx, float D3DVertex::*cy, float left, float top, float right,
               float bottom) {
  // The passes alternate between the two lists, and their even number leaves the result in the
  // caller's polygon. A convex polygon gains at most one corner per pass, so a quad ends with at
  // most 8.
  D3DVertexList other;
  ClipPolygon(polygon, other, cx, left, false);
  ClipPolygon(other, polygon, cy, top, false);
  ClipPolygon(polygon, other, cx, right, true);
  ClipPolygon(other, polygon, cy, bottom, true);
}

// Clips by texture coordinate; the screen positions are interpolated at the same t, so the
// remaining part keeps its place on the screen.
void ClipToUnitSquare(D3DVertexList& polygon) { ClipToBox(polygon, &D3DVertex::tu, &D3DVertex::tv, 0, 0, 1, 1); }

}  // namespace

// Mode 0 is ordinary alpha blending. Any other mode keeps the destination in full and adds the
// source scaled by its alpha.
void D3DInterface::SetDrawModeBlend(int32_t drawMode) {
  mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, drawMode == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
}

void D3DInterface::SetLinearFilter(bool on) {
  // The early return trusts gLinearFilter to match the device, so code that changes these filter
  // states elsewhere must update it as well.
  if (on == gLinearFilter) return;
  const char* step = on ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
  const DWORD value = on ? 2 : 1;
  for (D3DTEXTURESTAGESTATETYPE state : {D3DTSS_MINFILTER, D3DTSS_MAGFILTER, D3DTSS_MIPFILTER})
    CheckD3DError(step, mDevice->SetTextureStageState(0, state, value));
  gLinearFilter = on;
}

void D3DInterface::SetTexture(IDirectDrawSurface7* texture, const char* step) {
  CheckD3DError(step, mDevice->SetTexture(0, texture));
}

// Direct3D 7 takes the number of vertices here, not of primitives. The vertex format tells it that
// positions are already in screen space, and D3DDP_WAIT makes the call wait while the hardware is
// busy.
void D3DInterface::Draw(D3DPRIMITIVETYPE type, D3DVertexList& vertices, const char* step) {
  CheckD3DError(step, mDevice->DrawPrimitive(type, D3DFVF_TLVERTEX, vertices.Data(),
                                             static_cast<DWORD>(vertices.Size()), D3DDP_WAIT));
}

// Null also covers an image that is not a MemoryImage and a failed texture preparation; the
// drawing operations then drop the draw. The data stays with the image, so callers must not free
// it.
TextureData* D3DInterface::PrepareTextures(Image* image) {
  auto* memoryImage = AsMemoryImage(image);
  if (!memoryImage || !PrepareImageTexture(memoryImage)) return nullptr;
  return memoryImage->mD3DData;
}

IDirectDrawSurface7* D3DInterface::GetTexturePiece(TextureData* data, int32_t x, int32_t y, int32_t& width,
                                                   int32_t& height, float& u1, float& v1, float& u2, float& v2) {
  // The pixel (x, y) must lie inside the image, or the index leaves the piece table. With
  // 256-pixel pieces, x = 300 and a wanted width of 500 select column 1 with ox = 44; the width
  // comes back as 212, u1 as 44 / 256 and u2 as 1.
  const TexturePiece& piece =
      data->mPieces[static_cast<size_t>(y / data->mPieceHeight) * data->mColumns + x / data->mPieceWidth];
  const int32_t ox = x % data->mPieceWidth, oy = y % data->mPieceHeight;
  const int32_t right = std::min(ox + width, piece.mWidth), bottom = std::min(oy + height, piece.mHeight);
  width = right - ox;
  height = bottom - oy;
  // Coordinates are divided by this piece's own size, not the common one, because pieces in the
  // last row and column can be smaller.
  u1 = float(ox) / piece.mWidth;
  v1 = float(oy) / piece.mHeight;
  u2 = float(right) / piece.mWidth;
  v2 = float(bottom) / piece.mHeight;
  return piece.mTexture;
}

// The walk over the pieces under a source rectangle: calls draw(texture,
// local x, local y, width, height, u1, v1, u2, v2) per piece part, with
// local positions from the rectangle's top-left corner.
template <class DrawPiece>
static void WalkPieces(TextureData* data, const Rect& srcRect, DrawPiece draw) {
  // Parts of the source outside the image are cut off here, but local positions still count from
  // the uncut rectangle. With srcRect.mX at -10 the first piece is drawn at local x = 10, so the
  // visible part does not shift.
  const Rect r = srcRect.Intersection(Rect(0, 0, data->mWidth, data->mHeight));
  for (int32_t sy = r.mY; sy < r.mY + r.mHeight;) {
    int32_t rowHeight = 0;
    for (int32_t sx = r.mX; sx < r.mX + r.mWidth;) {
      int32_t w = r.mX + r.mWidth - sx, h = r.mY + r.mHeight - sy;
      float u1, v1, u2, v2;
      IDirectDrawSurface7* texture = D3DInterface::GetTexturePiece(data, sx, sy, w, h, u1, v1, u2, v2);
      // A part without size would leave sx where it is and the loop would not end.
      if (w <= 0 || h <= 0) return;
      draw(texture, float(sx - srcRect.mX), float(sy - srcRect.mY), float(w), float(h), u1, v1, u2, v2);
      sx += w;
      // One height serves the whole row, which relies on the pieces of a row being equally high.
      rowHeight = h;
    }
    if (rowHeight <= 0) return;
    sy += rowHeight;
  }
}

void D3DInterface::BlitTextured(TextureData* data, const Rect& srcRect, float x, float y, uint32_t color) {
  WalkPieces(data, srcRect, [&](IDirectDrawSurface7* texture, float lx, float ly, float w, float h, float u1, float v1,
                                float u2, float v2) {
    const float left = x + lx - 0.5f, top = y + ly - 0.5f;
    D3DVertexList quad;
    // A strip takes the corners in zigzag order, so its two triangles share the edge from bottom
    // left to top right.
    quad.Add(MakeVertex(left, top, color, u1, v1));
    quad.Add(MakeVertex(left, top + h, color, u1, v2));
    quad.Add(MakeVertex(left + w, top, color, u2, v1));
    quad.Add(MakeVertex(left + w, top + h, color, u2, v2));
    SetTexture(texture, "SetTexture gTexture");
    Draw(D3DPT_TRIANGLESTRIP, quad, "DrawPrimitive (Tri) 1");
  });
}

void D3DInterface::DrawTransformedPieces(TextureData* data, const Matrix3& matrix, const Rect& srcRect,
                                         const Rect* clip, float x, float y, bool centred, uint32_t color) {
  // Centred drawing puts the origin of the matrix at the middle of the source rectangle, and x, y
  // say where that middle goes. A 64 by 32 source then starts at (-32, -16).
  const float startX = centred ? -srcRect.mWidth / 2.0f : 0, startY = centred ? -srcRect.mHeight / 2.0f : 0;
  // The move comes after the matrix, so the half pixel is not scaled or rotated. Centred draws go
  // without it.
  const float moveX = centred ? x : x - 0.5f, moveY = centred ? y : y - 0.5f;
  WalkPieces(data, srcRect, [&](IDirectDrawSurface7* texture, float lx, float ly, float w, float h, float u1, float v1,
                                float u2, float v2) {
    const float left = startX + lx, top = startY + ly;
    auto corner = [&](float px, float py, float u, float v) {
      const Vector2 p = matrix.TransformPoint(px, py);
      return MakeVertex(p.mX + moveX, p.mY + moveY, color, u, v);
    };
    const D3DVertex tl = corner(left, top, u1, v1), bl = corner(left, top + h, u1, v2);
    const D3DVertex tr = corner(left + w, top, u2, v1), br = corner(left + w, top + h, u2, v2);
    SetTexture(texture, "SetTexture gTexture");
    bool outside = false;
    if (clip) {
      // Testing the corners is enough: quad and clip rectangle are both convex, so if the four
      // corners are inside, the whole quad is. An unscaled image at the clip's left edge has
      // corners at -0.5 and therefore takes the clipped path.
      for (const D3DVertex* v : {&tl, &bl, &tr, &br})
        outside = outside || v->sx < clip->mX || v->sx >= clip->mX + clip->mWidth || v->sy < clip->mY ||
                  v->sy >= clip->mY + clip->mHeight;
    }
    D3DVertexList quad;
    if (outside) {
      // Clipping and the fan need the corners in order around the outline, so the right-hand two
      // swap places compared with the strip below. In strip order the outline would cross itself.
      for (const D3DVertex* v : {&tl, &bl, &br, &tr}) quad.Add(*v);
      DrawClippedFan(quad, *clip);
      // Leaves the lambda for this piece; the walk goes on with the next one.
      return;
    }
    for (const D3DVertex* v : {&tl, &bl, &tr, &br}) quad.Add(*v);
    Draw(D3DPT_TRIANGLESTRIP, quad, "DrawPrimitive (Tri) 3");
  });
}

void D3DInterface::DrawClippedFan(const D3DVertexList& polygon, const Rect& clip) {
  // Works on a copy, as the caller's polygon is const. The polygon must be convex, and the caller
  // must already have set the texture and blending.
  D3DVertexList clipped = polygon;
  ClipToBox(clipped, &D3DVertex::sx, &D3DVertex::sy, float(clip.mX), float(clip.mY), float(clip.mX + clip.mWidth),
            float(clip.mY + clip.mHeight));
  // Fewer than three corners means that nothing is left inside the clip rectangle.
  if (clipped.Size() >= 3) Draw(D3DPT_TRIANGLEFAN, clipped, "DrawPrimitive (Tri) 2");
}

void D3DInterface::Blit(Image* image, float x, float y, const Rect& srcRect, const Color& color, int32_t drawMode,
                        bool smooth) {
  if (!PreDraw()) return;
  TextureData* data = PrepareTextures(image);
  if (!data) return;
  // A transform can turn or scale the quad, which BlitTextured cannot do, so the draw goes on
  // through BlitMatrix. That path sets linear filtering whatever smooth says.
  if (!mTransformStack.empty()) {
    BlitClipped(image, x, y, srcRect, nullptr, color, drawMode);
    return;
  }
  SetDrawModeBlend(drawMode);
  SetLinearFilter(smooth);
  BlitTextured(data, srcRect, x, y, color.ToInt());
}

void D3DInterface::BlitClipped(Image* image, float x, float y, const Rect& srcRect, const Rect* clip,
                               const Color& color, int32_t drawMode) {
  Matrix3 m;
  m.Translate(x, y);
  // The position is already in the matrix, so x and y go down as zero; passing them too would move
  // the image twice.
  BlitMatrix(image, m, srcRect, clip, color, drawMode, true, 0, 0, false);
}

void D3DInterface::BlitMirror(Image* image, float x, float y, const Rect& srcRect, const Color& color,
                              int32_t drawMode) {
  // The steps take effect in call order. For a 32-pixel source, local x = 0 moves to -32 and flips
  // to 32, while x = 32 goes to 0, so the mirrored image still starts at x.
  Matrix3 m;
  m.Translate(float(-srcRect.mWidth), 0);
  m.Scale(-1, 1);
  m.Translate(x, y);
  BlitMatrix(image, m, srcRect, nullptr, color, drawMode, false, 0, 0, false);
}

void D3DInterface::StretchBlit(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int32_t drawMode, bool fastStretch, bool mirror) {
  // An empty source would divide by zero in the scale below.
  if (srcRect.IsEmpty()) return;
  const float sx = float(destRect.mWidth) / srcRect.mWidth, sy = float(destRect.mHeight) / srcRect.mHeight;
  Matrix3 m;
  if (mirror) {
    // The shift comes before scaling and so uses the source width. Stretching 50 pixels to 200
    // gives sx = 4: local x = 0 goes to -50, then to 200, the right edge of the destination.
    m.Translate(float(-srcRect.mWidth), 0);
    m.Scale(-sx, sy);
  } else {
    m.Scale(sx, sy);
  }
  m.Translate(float(destRect.mX), float(destRect.mY));
  BlitMatrix(image, m, srcRect, &clip, color, drawMode, !fastStretch, 0, 0, false);
}

void D3DInterface::BlitRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip,
                               const Color& color, int32_t drawMode, double angle, float centerX, float centerY) {
  Matrix3 m;
  // The centre is measured from the image's top-left corner. It is moved to the origin, rotated
  // about and put back, so it stays at (x + centerX, y + centerY) for any angle.
  m.Translate(-centerX, -centerY);
  m.Rotate(float(angle));
  m.Translate(x + centerX, y + centerY);
  BlitMatrix(image, m, srcRect, &clip, color, drawMode, true, 0, 0, false);
}

void D3DInterface::BlitMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, const Rect* clip,
                              const Color& color, int32_t drawMode, bool smooth, float x, float y, bool centred) {
  if (!PreDraw()) return;
  TextureData* data = PrepareTextures(image);
  if (!data) return;
  SetDrawModeBlend(drawMode);
  if (mTransformStack.empty()) {
    SetLinearFilter(smooth);
    DrawTransformedPieces(data, matrix, srcRect, clip, x, y, centred, color.ToInt());
    return;
  }
  // Under a transform the filter is linear and smooth has no effect.
  SetLinearFilter(true);
  Matrix3 m;
  if (x == 0 && y == 0) {
    m = matrix;
    // The image's own matrix applies first and the stack's after it. Just the top entry is used,
    // so it has to hold the complete transform.
    m.Multiply(mTransformStack.back());
    DrawTransformedPieces(data, m, srcRect, clip, 0, 0, centred, color.ToInt());
    return;
  }
  // The offset belongs between the image's matrix and the stack's, so it must become part of the
  // product. Centring comes before both and is folded in too; centred then goes down as false, or
  // half the size would be subtracted twice.
  if (centred) m.Translate(-srcRect.mWidth / 2.0f, -srcRect.mHeight / 2.0f);
  m.Multiply(matrix);
  m.Translate(x, y);
  m.Multiply(mTransformStack.back());
  DrawTransformedPieces(data, m, srcRect, clip, 0, 0, false, color.ToInt());
}

// Positions are screen positions plus the offset; the transform stack is not applied to them.
void D3DInterface::BlitTrianglesTex(Image* image, const TriVertex* vertices, int32_t triangleCount,
                                    const Color& color, int32_t drawMode, float offsetX, float offsetY, bool smooth) {
  if (!PreDraw()) return;
  TextureData* data = PrepareTextures(image);
  if (!data) return;
  SetDrawModeBlend(drawMode);
  SetLinearFilter(smooth);
  DrawTrianglesTextured(data, vertices, triangleCount, color.ToInt(), offsetX, offsetY);
}

void D3DInterface::DrawTrianglesTextured(TextureData* data, const TriVertex* vertices, int32_t triangleCount,
                                         uint32_t color, float offsetX, float offsetY) {
  if (data->mPieces.empty() || triangleCount <= 0) return;
  // Texture coordinates measured in pieces.
  auto make = [&](const TriVertex& t) {
    // A vertex colour of 0 means that the vertex has none and takes the colour of the draw. On an
    // image 2.5 pieces wide, u = 0.5 becomes 1.25, a quarter of the way into the second piece.
    return MakeVertex(t.mX + offsetX, t.mY + offsetY, t.mColor ? t.mColor : color, t.mU * data->mWidthInPieces,
                      t.mV * data->mHeightInPieces);
  };
  if (data->mWidthInPieces <= 1 && data->mHeightInPieces <= 1) {
    SetTexture(data->mPieces[0].mTexture, "SetTexture gTexture");
    D3DVertexList list;
    for (int32_t i = 0; i < triangleCount; ++i) {
      for (int k = 0; k < 3; ++k) list.Add(make(vertices[i * 3 + k]));
      // Triangles go out in batches of 100, and the second condition sends the remainder: 250
      // triangles make draws of 100, 100 and 50.
      if (list.Size() == 300 || i + 1 == triangleCount) {
        Draw(D3DPT_TRIANGLELIST, list, "DrawPrimitive (TriList)");
        list.Clear();
      }
    }
    return;
  }
  for (int32_t i = 0; i < triangleCount; ++i) {
    D3DVertex tri[3];
    float minU = 0, maxU = 0, minV = 0, maxV = 0;
    for (int k = 0; k < 3; ++k) {
      tri[k] = make(vertices[i * 3 + k]);
      minU = k ? std::min(minU, tri[k].tu) : tri[k].tu;
      maxU = k ? std::max(maxU, tri[k].tu) : tri[k].tu;
      minV = k ? std::min(minV, tri[k].tv) : tri[k].tv;
      maxV = k ? std::max(maxV, tri[k].tv) : tri[k].tv;
    }
    // The sum stops being finite as soon as one bound does, so one test covers all four. Such a
    // value could not be converted to a piece index below.
    if (!std::isfinite(minU + maxU + minV + maxV)) continue;
    auto range = [](float lo, float hi, int32_t count, int32_t& first, int32_t& last) {
      // The range is half open: 0.3 to 1.2 gives 0 and 2, meaning columns 0 and 1. Clamping comes
      // before the conversion so that huge coordinates fit the integer; parts beyond the image are
      // dropped, not wrapped.
      first = int32_t(std::clamp(std::floor(lo), 0.0f, float(count)));
      last = int32_t(std::clamp(std::ceil(hi), 0.0f, float(count)));
    };
    int32_t c0, c1, r0, r1;
    range(minU, maxU, data->mColumns, c0, c1);
    range(minV, maxV, data->mRows, r0, r1);
    for (int32_t row = r0; row < r1; ++row) {
      for (int32_t col = c0; col < c1; ++col) {
        const TexturePiece& piece = data->mPieces[static_cast<size_t>(row) * data->mColumns + col];
        // The last row and column are smaller textures: their coordinates
        // scale up so that they still address the image's pixels.
        const float scaleU = col == data->mColumns - 1 ? float(data->mPieceWidth) / piece.mWidth : 1.0f;
        const float scaleV = row == data->mRows - 1 ? float(data->mPieceHeight) / piece.mHeight : 1.0f;
        D3DVertexList part;
        // The vertex is copied, because tri must stay unchanged for the other pieces.
        for (D3DVertex v : tri) {
          // Makes the coordinate local to this piece. With 256-pixel pieces and a last column,
          // column 2, that is 128 wide, scaleU is 2, and 2.5 becomes (2.5 - 2) * 2 = 1, the
          // piece's right edge.
          v.tu = (v.tu - col) * scaleU;
          v.tv = (v.tv - row) * scaleV;
          part.Add(v);
        }
        ClipToUnitSquare(part);
        // The range comes from the triangle's bounding box, so it can include pieces the triangle
        // itself does not touch.
        if (part.Size() < 3) continue;
        SetTexture(piece.mTexture, "SetTexture gTexture");
        Draw(D3DPT_TRIANGLEFAN, part, "DrawPrimitive (Tri) 4");
      }
    }
  }
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) {
  if (!PreDraw()) return;
  SetDrawModeBlend(drawMode);
  Vector2 a{float(x1), float(y1)}, b{float(x2), float(y2)};
  if (!mTransformStack.empty()) {
    a = mTransformStack.back().TransformPoint(a.mX, a.mY);
    b = mTransformStack.back().TransformPoint(b.mX, b.mY);
  }
  // The third point covers the end pixel, which a line strip leaves out.
  const uint32_t c = color.ToInt();
  // There is no half-pixel shift here: whole coordinates are pixel centres in Direct3D 7, which is
  // where a line should run.
  D3DVertexList line;
  line.Add(MakeVertex(a.mX, a.mY, c));
  line.Add(MakeVertex(b.mX, b.mY, c));
  line.Add(MakeVertex(b.mX + 0.5f, b.mY + 0.5f, c));
  // Without this the texture of the last image drawn would still be applied to the line.
  SetTexture(nullptr, "SetTexture NULL");
  Draw(D3DPT_LINESTRIP, line, "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int32_t drawMode) {
  if (!PreDraw()) return;
  SetDrawModeBlend(drawMode);
  // A rectangle at x = 10 with width 5 spans 9.5 to 14.5 and so covers the centres of pixels 10 to
  // 14.
  const float x = float(rect.mX) - 0.5f, y = float(rect.mY) - 0.5f;
  const float w = float(rect.mWidth), h = float(rect.mHeight);
  const uint32_t c = color.ToInt();
  D3DVertexList quad;
  for (const Vector2& p : {Vector2{x, y}, Vector2{x, y + h}, Vector2{x + w, y}, Vector2{x + w, y + h}}) {
    Vector2 q = p;
    if (!mTransformStack.empty()) {
      q = mTransformStack.back().TransformPoint(p.mX, p.mY);
      q.mX -= 0.5f;
      q.mY -= 0.5f;
    }
    quad.Add(MakeVertex(q.mX, q.mY, c));
  }
  SetTexture(nullptr, "SetTexture NULL");
  Draw(D3DPT_TRIANGLESTRIP, quad, "DrawPrimitive (Rect)");
}

void D3DInterface::FillPoly(const Point* points, int32_t count, const Rect* clip, const Color& color,
                            int32_t drawMode, int32_t offsetX, int32_t offsetY) {
  if (count < 3) return;
  if (!PreDraw()) return;
  SetDrawModeBlend(drawMode);
  // Set before the branch below, since DrawClippedFan does not touch the texture.
  SetTexture(nullptr, "SetTexture NULL");
  const uint32_t c = color.ToInt();
  D3DVertexList polygon;
  for (int32_t i = 0; i < count; ++i) {
    Vector2 p{float(points[i].mX + offsetX), float(points[i].mY + offsetY)};
    // The offset is added before the transform, while the clip rectangle is applied after it, in
    // screen coordinates.
    if (!mTransformStack.empty()) p = mTransformStack.back().TransformPoint(p.mX, p.mY);
    polygon.Add(MakeVertex(p.mX, p.mY, c));
  }
  // Both ways draw a fan from one corner, so the points must describe a convex polygon in order
  // around its outline.
  if (clip) DrawClippedFan(polygon, *clip);
  else Draw(D3DPT_TRIANGLEFAN, polygon, "DrawPrimitive (FillPoly)");
}

}  // namespace Plix
