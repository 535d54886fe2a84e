#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pp {

// Checks a TrueType or OpenType (CFF) font before stb_truetype reads it. The rasteriser trusts
// every offset and count in the file; this walks the same structures the baking reads (the table
// directory, cmap's chosen subtable, head, hhea, maxp, hmtx, glyf and loca or the CFF indexes
// and dictionaries, kern or GPOS pair kerning) and answers what is wrong with the first one that
// points outside its table or the file, so that a damaged font is refused in one line instead
// of crashing the window.
class FontFileCheck {
  public:
    // "" for a font the rasteriser can read safely, else the problem, e.g. "its hmtx ends after
    // 120 bytes where 480 are read".
    static std::string Problem(std::span<const unsigned char> font);
};

}  // namespace pp
