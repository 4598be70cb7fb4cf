/*
 * Decides whether an image declaration is a full-screen background and scans such a picture for
 * pixels that are not opaque, throwing an error with their count and the first position.
 */
#include "tools/databuild/Backgrounds.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Plix::DataBuild {

bool IsFullScreenBackground(const ImageDecl& d) {
  return d.cols == 1 && d.rows == 1 && d.celWidth == 800 && (d.celHeight == 600 || d.celHeight == 566);
}

void CheckOpaqueBackground(const ImageDecl& d, const uint32_t* pixels, int strideBytes) {
  if (!IsFullScreenBackground(d)) return;
  long count = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < d.Height(); ++y) {
    // strideBytes counts bytes, so the row offset is added to a char pointer before the cast back
    // to pixels.
    const auto* row =
        reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(pixels) + size_t(y) * strideBytes);
    for (int x = 0; x < d.Width(); ++x) {
      if ((row[x] >> 24) == 0xff) continue;
      // Only the first hit is remembered.
      if (count++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (count > 0)
    throw std::runtime_error(d.file + " (" + d.id + "): a full-screen background must be opaque, but " +
                             std::to_string(count) + " pixels are not, the first at " + std::to_string(firstX) +
                             "," + std::to_string(firstY));
}

}  // namespace Plix::DataBuild
