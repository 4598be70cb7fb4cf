/*
 * Evaluates curves by weighting their points with polynomials of t, one axis at a time, and holds
 * a few numeric helpers. The Bezier classes clamp t first, so a t past either end gives the end
 * point itself. The closed spline instead wraps its point indices, which makes the last segment
 * run back into the first point.
 */
#include "game/app/Curve.h"

#include <cmath>
#include <cstring>
#include <string>

#include "framework/util/Utilities.h"

namespace Plix {

namespace {

float Clamp01(float t) {
  if (t < 0.0f) return 0.0f;
  if (t > 1.0f) return 1.0f;
  return t;
}

struct Quadratic {
  float b0, b1, b2;
  explicit Quadratic(float t) {
    t = Clamp01(t);
    float u = 1.0f - t;
    b0 = u * u;
    // Equals 2t(1 - t). At t = 0.5 the weights are 0.25, 0.5 and 0.25, and they add up to 1 for
    // every t.
    b1 = 2.0f * (t - t * t);
    b2 = t * t;
  }
  float Of(float p0, float p1, float p2) const {
    return static_cast<float>(double(b0) * p0 + double(b1) * p1 + double(b2) * p2);
  }
};

}  // namespace

void Curve::Evaluate(float t, float& x, float& y) const {
  Quadratic q(t);
  x = q.Of(mX0, mX1, mX2);
  y = q.Of(mY0, mY1, mY2);
}

float Curve::GetX(float t) const { return Quadratic(t).Of(mX0, mX1, mX2); }

void Curve3D::Evaluate(float t, float& x, float& y, float& z) const {
  Quadratic q(t);
  x = q.Of(mX0, mX1, mX2);
  y = q.Of(mY0, mY1, mY2);
  z = q.Of(mZ0, mZ1, mZ2);
}

float Curve3D::GetX(float t) const { return Quadratic(t).Of(mX0, mX1, mX2); }
float Curve3D::GetY(float t) const { return Quadratic(t).Of(mY0, mY1, mY2); }

void CubicCurve::Evaluate(float t, float& x, float& y) const {
  t = Clamp01(t);
  float u = 1.0f - t;
  float b0 = u * u * u;
  float b1 = 3.0f * u * u * t;
  float b2 = 3.0f * u * t * t;
  float b3 = t * t * t;
  x = static_cast<float>(double(b0) * mX0 + double(b1) * mX1 + double(b2) * mX2 + double(b3) * mX3);
  y = static_cast<float>(double(b0) * mY0 + double(b1) * mY1 + double(b2) * mY2 + double(b3) * mY3);
}

float FastSqrt(float v) { return static_cast<float>(std::sqrt(double(v))); }

void NormalizeVector(float& a, float& b) {
  // Without this, 1 / 0 multiplied by 0 would turn both components into NaN.
  if (a == 0.0f && b == 0.0f) return;
  float length = FastSqrt(a * a + b * b);
  float f = 1.0f / length;
  a *= f;
  b *= f;
}

void EvalClosedSpline(const float points[kClosedSplinePoints][2], float t, float tension, float& x, float& y) {
  const int n = kClosedSplinePoints;
  float u = t * n;
  // Callers stay within 0..1; anything else still lands on the path.
  if (!(u > -1e6f && u < 1e6f)) u = 0.0f;
  // The whole part picks the segment and the rest is the place in it: t = 0.5 gives u = 6.5,
  // halfway from point 6 to point 7.
  int i = static_cast<int>(u);
  float s = u - static_cast<float>(i);
  // Wraps into 0..12, also for a negative i, where % alone stays negative. At t = 1, i is 13 and
  // the path is back at point 0.
  int p1 = ((i % n) + n) % n;
  int p2 = (p1 + 1) % n;
  int p3 = (p1 + 2) % n;
  int p0 = (p1 + n - 1) % n;
  float w = 1.0f - s;
  float w0 = w * w * w, w1 = 3.0f * w * w * s, w2 = 3.0f * w * s * s, w3 = s * s * s;
  float out[2];
  for (int c = 0; c < 2; ++c) {
    // The inner control points lie along the line between each end's two neighbours, so adjoining
    // segments meet without a kink. Tension 0 gives straight segments.
    float c1 = points[p1][c] + tension * (points[p2][c] - points[p0][c]);
    float c2 = points[p2][c] - tension * (points[p3][c] - points[p1][c]);
    out[c] = w0 * points[p1][c] + w1 * c1 + w2 * c2 + w3 * points[p2][c];
  }
  x = out[0];
  y = out[1];
}

void FormatNumberWithCommas(char* text, size_t size, int n) {
  if (size == 0) return;
  const std::string out = WStringToString(CommaSeparate(n));
  // Leaves one byte for the terminator: 1234 with size 4 becomes "1,2". Size 0 has returned
  // already, as size - 1 would wrap round.
  const size_t keep = out.size() < size - 1 ? out.size() : size - 1;
  std::memcpy(text, out.data(), keep);
  text[keep] = '\0';
}

}  // namespace Plix
