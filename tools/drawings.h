// The program's pictures, each drawn from shapes in code.
#pragma once

#include "raster.h"

#include <vector>

namespace pictures {

Canvas banner();        // 431 x 96, opaque
Canvas openGlyph();     // 16 x 16 menu glyphs, transparent ground
Canvas saveGlyph();
Canvas quitGlyph();
Canvas aboutGlyph();
Canvas aboutPicture();  // 90 x 119, opaque

// The program icon as 64 x 64 pixel art, 0xAARRGGBB rows top-down, alpha
// 0 or 255.
std::vector<unsigned> consoleIcon();

} // namespace pictures
