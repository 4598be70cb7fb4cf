// Full-screen backgrounds are drawn first and nothing is cleared under
// them, so a pixel that is not wholly opaque lets older pictures show
// through: the data builder refuses such a background.
#pragma once

#include <cstdint>

#include "tools/databuild/Tables.h"

namespace Plix::DataBuild {

// A one-cel picture that covers the whole 800x600 screen: a screen's
// backdrop (800x600 at the origin) or an area's floor base (800x566, shown
// under the 34-pixel bar).
bool IsFullScreenBackground(const ImageDecl& d);

// Throws, naming the picture and its file, when a full-screen background
// has a pixel that is not wholly opaque. Pixels are 32 bits with the alpha
// in the top byte (cairo's ARGB32), rows strideBytes apart.
void CheckOpaqueBackground(const ImageDecl& d, const uint32_t* pixels, int strideBytes);

}  // namespace Plix::DataBuild
