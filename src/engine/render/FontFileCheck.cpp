/*
 * Walks a font file's tables ahead of the rasteriser and answers with one line naming the first
 * problem, or with an empty string. Problem runs one FontChecker over the bytes: Run finds the
 * font's start, records its tables, then checks the metrics, the character map, the outlines (glyf
 * or CFF) and the kerning. Bounds are enforced by FontBytes, whose Need throws FontFault past a
 * stretch's end; Problem turns that into the answer. Order matters: tables must be recorded before
 * they are looked up, and numGlyphs_ set before the outline checks that size their work by it.
 */
#include "engine/render/FontFileCheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pp {

namespace {

// A problem found; caught at the top and returned as the answer.
struct FontFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A stretch of the file; every read is checked against its end.
struct FontBytes {
    // Borrowed, as is `what`: the font's bytes and the name must outlive the slice.
    const unsigned char* data = nullptr;
    uint64_t size = 0;
    const char* what = "file";

    // Compares `bytes` with what is left instead of adding it to `at`, so a huge count cannot wrap
    // round and pass. With size 100, at 98 and bytes 4, only 2 are left and it throws, naming 102.
    // Zero bytes at the very end pass. Answers `at`, so that a read can use the call as its index.
    uint64_t Need(uint64_t at, uint64_t bytes) const {
        if (at > size || bytes > size - at)
            throw FontFault(std::string("its ") + what + " ends after " + std::to_string(size) +
                            " bytes where " + std::to_string(at + bytes) + " are read");
        return at;
    }
    unsigned U8(uint64_t at) const { return data[Need(at, 1)]; }
    unsigned U16(uint64_t at) const {
        Need(at, 2);
        return static_cast<unsigned>(data[at] << 8 | data[at + 1]);
    }
    // The cast brings back the sign of a big-endian value: bytes FF FE give -2.
    int S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const {
        Need(at, 4);
        // Widened before the shift: a byte is promoted to int, and a top byte of 0x80 or more
        // shifted by 24 would not fit one.
        return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
               static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
    }
    // The slice starts counting at 0 again and carries its own end, so later reads are held to the
    // part and not to the whole table.
    FontBytes Sub(uint64_t at, uint64_t bytes, const char* name) const {
        Need(at, bytes);
        return {data + at, bytes, name};
    }
};

// One object serves one run: tables_ and work_ are added to and not cleared, and glyf_ and cff_
// point into tables_, so tables_ must not change once Directory is done.
class FontChecker {
  public:
    explicit FontChecker(std::span<const unsigned char> font) : file_{font.data(), font.size(), "file"} {}

    void Run() {
        if (file_.size < 12)
            throw FontFault("too short to be a font (" + std::to_string(file_.size) + " bytes)");
        const uint64_t start = FontStart();
        Directory(start);
        // The minimum sizes cover the fixed fields read later, such as head's loca format at byte
        // 50 and hhea's metric count at byte 34. A minimum of 0 leaves the size to a later check
        // that depends on the glyph count.
        const FontBytes head = Table("head", 54);
        const FontBytes hhea = Table("hhea", 36);
        const FontBytes maxp = Table("maxp", 6);
        const FontBytes hmtx = Table("hmtx", 0);
        numGlyphs_ = maxp.U16(4);
        if (numGlyphs_ == 0) throw FontFault("its maxp table counts no glyphs");
        // A glyph past this count takes its advance from the last long metric, so there must be at
        // least one. The upper limit also keeps the subtraction in the hmtx check below from
        // wrapping.
        const unsigned longMetrics = hhea.U16(34);
        if (longMetrics == 0 || longMetrics > numGlyphs_)
            throw FontFault("its hhea table counts " + std::to_string(longMetrics) +
                            " horizontal metrics for " + std::to_string(numGlyphs_) + " glyphs");
        // A long metric is 4 bytes (advance and bearing); the remaining glyphs have a 2-byte
        // bearing. With 3 long metrics for 10 glyphs that is 12 + 14 = 26 bytes.
        hmtx.Need(0, uint64_t{4} * longMetrics + uint64_t{2} * (numGlyphs_ - longMetrics));
        // Ascender minus descender, the latter normally negative: 800 and -200 make 1000. The bake
        // scale divides by this, so at a bake height of 48 a line of 16 units already makes one
        // unit 3 pixels.
        const int lineUnits = hhea.S16(4) - hhea.S16(6);
        // A glyph box is its size in font units times bake height over the line height; a line of a
        // few units would make boxes of millions of pixels.
        if (lineUnits < 16) throw FontFault("its line is " + std::to_string(lineUnits) + " units high");
        Cmap(Table("cmap", 4));
        // glyf wins when a font has both kinds of outline, as it does in the rasteriser.
        if (glyf_) {
            Glyf(head, Table("loca", 0), *glyf_);
        } else if (cff_) {
            Cff(*cff_);
        } else {
            throw FontFault("it has neither glyf outlines nor a CFF table");
        }
        // The kern table is looked at only without a GPOS table, because the rasteriser falls back
        // to it only then.
        if (const FontBytes* gpos = Find("GPOS")) {
            Gpos(*gpos);
        } else if (const FontBytes* kern = Find("kern")) {
            Kern(*kern);
        }
    }

  private:
    struct Entry {
        uint32_t tag;
        FontBytes span;
    };

    // Packs four characters big-endian, to compare with U32 read from the file: "glyf" is
    // 0x676C7966. The casts through unsigned char keep a negative char from spreading its sign
    // over the other bytes.
    static uint32_t Tag(const char* t) {
        return static_cast<uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
               static_cast<uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
               static_cast<unsigned char>(t[3]);
    }

    static bool IsFont(uint32_t tag) {
        return tag == Tag("1\0\0\0") || tag == Tag("typ1") || tag == Tag("OTTO") || tag == 0x00010000u ||
               tag == Tag("true");
    }

    // The first font of a collection, as the rasteriser takes it.
    uint64_t FontStart() const {
        const uint32_t tag = file_.U32(0);
        if (IsFont(tag)) return 0;
        // A collection starts with its own header, and the offset of its first font stands at byte
        // 12. An unknown version or a count of zero falls through to the refusal at the end.
        if (tag == Tag("ttcf")) {
            const uint32_t version = file_.U32(4);
            if ((version == 0x00010000u || version == 0x00020000u) &&
                static_cast<int32_t>(file_.U32(8)) > 0) {
                const uint64_t start = file_.U32(12);
                // The 12 bytes are the font's own header, from which Directory takes the table
                // count. Table offsets in the directory still count from the start of the file,
                // not from here.
                file_.Need(start, 12);
                if (!IsFont(file_.U32(start))) throw FontFault("the first font of the collection is no font");
                return start;
            }
        }
        throw FontFault("not a TrueType or OpenType font");
    }

    // Every table inside the file; the first of each tag is the one the rasteriser uses.
    void Directory(uint64_t start) {
        const unsigned tables = file_.U16(start + 4);
        // Covers the whole directory at once, 16 bytes a record, which lets the loop below read a
        // tag's bytes straight from file_.data.
        file_.Need(start + 12, uint64_t{16} * tables);
        for (unsigned i = 0; i < tables; ++i) {
            const uint64_t record = start + 12 + uint64_t{16} * i;
            const uint32_t tag = file_.U32(record);
            const uint64_t offset = file_.U32(record + 8), length = file_.U32(record + 12);
            std::string name(4, ' ');
            // Named as printed: a damaged tag may hold any byte.
            for (int k = 0; k < 4; ++k) {
                const unsigned char c = file_.data[record + k];
                name[k] = c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
            }
            // "CFF " reads as "its CFF table".
            while (name.size() > 1 && name.back() == ' ') name.pop_back();
            // This holds for unused tables too: one record running past the end refuses the font.
            // A table ending exactly at the file's end passes.
            if (offset > file_.size || length > file_.size - offset)
                throw FontFault("its " + name + " table (" + std::to_string(length) + " bytes at " +
                                std::to_string(offset) + ") runs past the end of the file (" +
                                std::to_string(file_.size) + " bytes)");
            // A table at offset 0 counts as missing, as the rasteriser sees it.
            if (offset == 0 ||
                std::any_of(tables_.begin(), tables_.end(), [&](const Entry& e) { return e.tag == tag; }))
                continue;
            names_.push_back(name);
            // The name pointer is provisional. A later push_back may move the strings, and a short
            // string keeps its text inside the object, so the pointers are set again after the
            // loop.
            tables_.push_back({tag, {file_.data + offset, length, names_.back().c_str()}});
            offsets_.push_back(offset);
        }
        // Must come before the pointers are set, as it may move the strings once more.
        names_.shrink_to_fit();
        for (size_t i = 0; i < tables_.size(); ++i) tables_[i].span.what = names_[i].c_str();
        glyf_ = Find("glyf");
        cff_ = Find("CFF ");
    }

    // Null when the font lacks the table. The pointer leads into tables_, so it must not be taken
    // before Directory has finished filling it.
    const FontBytes* Find(const char* tag) const {
        for (const Entry& e : tables_)
            if (e.tag == Tag(tag)) return &e.span;
        return nullptr;
    }
    // Meaningful only for a stretch cut from file_, since it subtracts two pointers into the same
    // buffer.
    uint64_t OffsetOf(const FontBytes& s) const { return static_cast<uint64_t>(s.data - file_.data); }

    FontBytes Table(const char* tag, uint64_t atLeast) const {
        const FontBytes* s = Find(tag);
        if (!s) throw FontFault(std::string("it has no ") + tag + " table");
        if (s->size < atLeast)
            throw FontFault(std::string("its ") + tag + " table is " + std::to_string(s->size) +
                            " bytes, less than " + std::to_string(atLeast));
        return *s;
    }

    // The subtable the rasteriser chooses (the last Unicode one) and every read of a lookup in it.
    void Cmap(const FontBytes& cmap) {
        const unsigned count = cmap.U16(2);
        cmap.Need(4, uint64_t{8} * count);
        // Overwritten by each matching record, so the last one wins. Platform 0 counts with
        // whatever encoding, platform 3 only with encoding 1 or 10.
        std::optional<uint32_t> chosen;
        const uint64_t cmapAt = OffsetOf(cmap);
        for (unsigned i = 0; i < count; ++i) {
            const uint64_t record = 4 + uint64_t{8} * i;
            const unsigned platform = cmap.U16(record), encoding = cmap.U16(record + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                // 32-bit sums, wrapping as the rasteriser's do.
                chosen = static_cast<uint32_t>(cmapAt + cmap.U32(record + 4));
        }
        if (!chosen || *chosen == 0) throw FontFault("its cmap table has no Unicode subtable");
        // The sum above may have wrapped, so the result is checked against both ends of the table.
        // Only then can it be turned back into an offset within cmap.
        if (*chosen < cmapAt || *chosen >= cmapAt + cmap.size)
            throw FontFault("its cmap subtable lies outside the cmap table");
        // Runs to the end of the cmap table and not to the length the subtable gives for itself.
        const FontBytes sub{cmap.data + (*chosen - cmapAt), cmap.size - (*chosen - cmapAt), "cmap subtable"};
        const unsigned format = sub.U16(0);
        if (format == 0) {
            // A lookup here goes by the subtable's own length, 6 header bytes and then one byte a
            // character: 262 covers the codes 0 to 255. The minimum of 6 keeps the header inside
            // when the length is smaller.
            sub.Need(0, std::max(6u, sub.U16(2)));
        } else if (format == 6) {
            sub.Need(10, uint64_t{2} * sub.U16(8));
        } else if (format == 4) {
            CmapFormat4(sub);
        } else if (format == 12 || format == 13) {
            // The group count is a full 32-bit number, so the product is made in 64 bits; in 32 it
            // could wrap to a small size and pass.
            sub.Need(16, uint64_t{12} * sub.U32(12));
        } else {
            throw FontFault("its cmap subtable has format " + std::to_string(format) + ", which is not read");
        }
    }

    static void CmapFormat4(const FontBytes& sub) {
        const unsigned segCountX2 = sub.U16(6);
        const unsigned segs = segCountX2 / 2;
        if (segs == 0 || segCountX2 % 2 != 0) throw FontFault("its cmap subtable has no segments");
        // Finds the largest power of two not above the segment count, and its logarithm. For 39
        // segments that is 32 and 5, so the three fields must hold 64, 5 and 78 - 64 = 14.
        unsigned power = 1, log = 0;
        while (power * 2 <= segs) {
            power *= 2;
            ++log;
        }
        // The binary search trusts these three to match the segment count.
        if (sub.U16(8) != 2 * power || sub.U16(10) != log || sub.U16(12) != segCountX2 - 2 * power)
            throw FontFault("its cmap subtable's search fields do not match its " + std::to_string(segs) +
                            " segments");
        // Four arrays of 2 bytes a segment: end codes from byte 14, then 2 spare bytes, start
        // codes, deltas and range offsets. The last one ends at 16 + 8 * segs, which the next line
        // requires.
        const uint64_t ends = 14, starts = 16 + 2 * uint64_t{segs}, rangeOffsets = 16 + 6 * uint64_t{segs};
        sub.Need(0, 16 + 8 * uint64_t{segs});
        for (unsigned i = 0; i < segs; ++i) {
            const unsigned first = sub.U16(starts + 2 * i), last = sub.U16(ends + 2 * i);
            const unsigned offset = sub.U16(rangeOffsets + 2 * i);
            // A range offset counts from its own position in the file. A segment from 65 to 90
            // reads 26 glyph numbers there, 52 bytes. Offset 0 means the glyph comes from the
            // delta alone, and a segment with first above last holds no character and would wrap
            // the subtraction.
            if (offset != 0 && first <= last)
                sub.Need(rangeOffsets + 2 * i + offset, 2 * uint64_t{last - first + 1});
        }
    }

    // loca inside itself and pointing inside glyf, every outline's points and flags inside its own
    // stretch, every component a glyph of the font, no component chain looping or blowing up.
    void Glyf(const FontBytes& head, const FontBytes& loca, const FontBytes& glyf) {
        const unsigned format = head.U16(50);
        if (format > 1) throw FontFault("its head table names loca format " + std::to_string(format));
        const uint64_t entry = format == 0 ? 2 : 4;
        // One entry more than there are glyphs, because a glyph ends where the next one starts.
        loca.Need(0, entry * (numGlyphs_ + 1));
        // The short format stores half the offset: an entry of 150 means byte 300 of glyf.
        const auto at = [&](unsigned i) -> uint64_t {
            return format == 0 ? uint64_t{loca.U16(2 * i)} * 2 : loca.U32(4 * i);
        };
        starts_.resize(numGlyphs_ + 1);
        for (unsigned i = 0; i <= numGlyphs_; ++i) starts_[i] = at(i);
        // The whole list is checked before the first outline is walked: a composite may name a
        // glyph with a higher number, and Outline subtracts neighbouring starts without looking
        // again.
        for (unsigned i = 0; i < numGlyphs_; ++i) {
            if (starts_[i] > starts_[i + 1])
                throw FontFault("its loca table runs backwards at glyph " + std::to_string(i));
            if (starts_[i + 1] > glyf.size)
                throw FontFault("its loca table points past the glyf table at glyph " + std::to_string(i));
        }
        glyf_ = &glyf;
        // -1 marks a glyph not yet walked, -2 one whose components are being walked now, and 0 or
        // more is the finished cost. Keeping the cost means a component shared by many glyphs is
        // walked once.
        cost_.assign(numGlyphs_, -1);
        for (unsigned i = 0; i < numGlyphs_; ++i) Outline(i, 0);
    }

    // How many simple outlines drawing glyph g takes (components counted with their repeats).
    int64_t Outline(unsigned g, int depth) {
        constexpr int64_t kOnStack = -2;
        constexpr int kMaxDepth = 8;
        // Caps the drawing work, which multiplies through nesting: 300 components that each cost
        // 300 make 90000, over the 65536 allowed, though the file holding them may be small.
        constexpr int64_t kMaxOutlines = 1 << 16;
        if (cost_[g] == kOnStack) throw FontFault("glyph " + std::to_string(g) + " is a component of itself");
        if (cost_[g] >= 0) return cost_[g];
        if (depth > kMaxDepth)
            throw FontFault("its composite glyphs nest deeper than " + std::to_string(kMaxDepth));
        // An empty stretch is a glyph without an outline, such as a space. It has no header to
        // read and costs nothing.
        if (starts_[g] == starts_[g + 1]) return cost_[g] = 0;
        const FontBytes s{glyf_->data + starts_[g], starts_[g + 1] - starts_[g], "glyph outline"};
        const int contours = s.S16(0);
        s.Need(0, 10);
        if (contours >= 0) {
            SimpleOutline(s, static_cast<unsigned>(contours));
            return cost_[g] = 1;
        }
        // Set before going into the components, so that meeting this glyph again further down
        // shows up as a loop.
        cost_[g] = kOnStack;
        int64_t total = 0;
        {
            uint64_t at = 10;
            for (bool more = true; more;) {
                // An entry is flags and glyph number, then offsets of 2 or 4 bytes, then a scale
                // of 0, 2, 4 or 8 bytes. Flags 0x23 (words, offsets, more to come) take 8 bytes in
                // all, so the next entry starts at 18.
                const unsigned flags = s.U16(at);
                const unsigned component = s.U16(at + 2);
                at += 4;
                if (flags & 2) at += (flags & 1) ? 4 : 2;
                if (flags & (1 << 3))
                    at += 2;
                else if (flags & (1 << 6))
                    at += 4;
                else if (flags & (1 << 7))
                    at += 8;
                // Also what ends the loop on damaged data: `at` grows by at least 4 each time, so
                // flags that keep promising more run into the end of the stretch.
                s.Need(0, at);
                if (component >= numGlyphs_)
                    throw FontFault("glyph " + std::to_string(g) + " names component " +
                                    std::to_string(component) + " of " + std::to_string(numGlyphs_) +
                                    " glyphs");
                total += Outline(component, depth + 1);
                if (total > kMaxOutlines)
                    throw FontFault("glyph " + std::to_string(g) + " has too many components");
                more = (flags & (1 << 5)) != 0;
            }
        }
        return cost_[g] = total;
    }

    // The reads of the rasteriser's outline decoding, byte for byte.
    static void SimpleOutline(const FontBytes& s, unsigned contours) {
        // Without contours there is no last end point, and the point count below would be read
        // from the header's box instead.
        if (contours == 0) return;
        const uint64_t instructions = s.U16(10 + 2 * uint64_t{contours});
        // The last contour's end point is the highest point number, hence the 1 added. With 2
        // contours it stands at byte 12, the instruction length at 14, and the flags start at 16
        // plus the instructions.
        const uint64_t points = 1 + uint64_t{s.U16(10 + 2 * uint64_t{contours} - 2)};
        uint64_t at = 10 + 2 * uint64_t{contours} + 2 + instructions;
        std::vector<unsigned char> flags(points);
        unsigned repeat = 0, current = 0;
        for (uint64_t i = 0; i < points; ++i) {
            if (repeat == 0) {
                current = s.U8(at++);
                // Bit 8 says that the next byte counts further points with the same flags: 0x09
                // followed by 3 describes four points in two bytes.
                if (current & 8) repeat = s.U8(at++);
            } else {
                --repeat;
            }
            flags[i] = static_cast<unsigned char>(current);
        }
        for (int axis = 0; axis < 2; ++axis) {
            // x coordinates come first, then y. A short one takes 1 byte, one marked as unchanged
            // takes none, another takes 2. Flags 0x10 thus need no byte for x and 2 for y.
            const unsigned shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            for (uint64_t i = 0; i < points; ++i) {
                if (flags[i] & shortBit)
                    at += 1;
                else if (!(flags[i] & sameBit))
                    at += 2;
            }
        }
        // The coordinates lie back to back, so checking where the last one ends covers them
        // together.
        s.Need(0, at);
    }

    // --- CFF: every index and dictionary the rasteriser reads, inside the CFF table ---

    // An INDEX at `at`: its offsets and data inside the table; answers its end and count.
    struct Index {
        uint64_t at = 0, end = 0, dataStart = 0;
        unsigned count = 0, offSize = 0;
    };
    static Index ReadIndex(const FontBytes& cff, uint64_t at, const char* name) {
        Index x;
        x.at = at;
        x.count = cff.U16(at);
        // An empty index is just its 2-byte count, with no offset size or offsets after it.
        if (x.count == 0) {
            x.end = at + 2;
            return x;
        }
        x.offSize = cff.U8(at + 2);
        if (x.offSize < 1 || x.offSize > 4)
            throw FontFault(std::string("its CFF ") + name + " index has offsets of " +
                            std::to_string(x.offSize) + " bytes");
        const uint64_t offsets = at + 3;
        cff.Need(offsets, uint64_t{x.offSize} * (x.count + 1));
        // Offsets count from 1, so this is the byte before the data. For an index at 4 with 2
        // elements and 1-byte offsets 1, 5 and 8, the offsets lie at 7 to 9, dataStart is 9, the
        // first element starts at 10 and the index ends at 17.
        x.dataStart = offsets + uint64_t{x.offSize} * (x.count + 1) - 1;
        uint64_t last = 0;
        for (unsigned i = 0; i <= x.count; ++i) {
            uint64_t v = 0;
            for (unsigned k = 0; k < x.offSize; ++k)
                v = v << 8 | cff.U8(offsets + uint64_t{x.offSize} * i + k);
            // Rising order lets Element subtract two neighbours without wrapping, and makes the
            // last offset the largest, so that checking the index's end covers its elements.
            if (v < 1 || (i > 0 && v < last))
                throw FontFault(std::string("its CFF ") + name + " index has offsets out of order");
            last = v;
        }
        x.end = x.dataStart + last;
        cff.Need(0, x.end);
        return x;
    }
    // `i` must be below the count of an index that ReadIndex has accepted.
    static FontBytes Element(const FontBytes& cff, const Index& x, unsigned i) {
        uint64_t a = 0, b = 0;
        for (unsigned k = 0; k < x.offSize; ++k) {
            a = a << 8 | cff.U8(x.at + 3 + uint64_t{x.offSize} * i + k);
            b = b << 8 | cff.U8(x.at + 3 + uint64_t{x.offSize} * (i + 1) + k);
        }
        return cff.Sub(x.dataStart + a, b - a, "CFF dictionary");
    }

    // One operand, reading no further than `limit` (past it a byte reads as 0, as the
    // rasteriser's buffers answer).
    static uint32_t Int(const FontBytes& s, uint64_t limit, uint64_t& p) {
        // Reads the data without Need, so `limit` must not exceed the stretch's size.
        const auto get8 = [&]() -> uint32_t { return p < limit ? s.data[p++] : 0; };
        const int b0 = static_cast<int>(get8());
        // One byte covers -107 to 107: 139 is 0 and 239 is 100. The pairs starting with 247 to 254
        // carry on from 108 and -108. Negative values come back wrapped, so one used as an offset
        // becomes huge and fails the next bounds check.
        if (b0 >= 32 && b0 <= 246) return static_cast<uint32_t>(b0 - 139);
        if (b0 >= 247 && b0 <= 250)
            return static_cast<uint32_t>((b0 - 247) * 256 + static_cast<int>(get8()) + 108);
        if (b0 >= 251 && b0 <= 254)
            return static_cast<uint32_t>(-(b0 - 251) * 256 - static_cast<int>(get8()) - 108);
        if (b0 == 28) {
            const uint32_t hi = get8();
            return hi << 8 | get8();
        }
        if (b0 == 29) {
            uint32_t v = 0;
            for (int k = 0; k < 4; ++k) v = v << 8 | get8();
            return v;
        }
        return 0;
    }

    // The operands of the first `key` operator in a dictionary, read as the rasteriser reads them.
    static std::vector<uint32_t> DictInts(const FontBytes& dict, unsigned key, size_t count) {
        uint64_t at = 0;
        while (at < dict.size) {
            // Operands stand before their operator, so the start is kept until the operator shows
            // whether they are wanted. Bytes 239, 28, 1, 244, 18 give 100 and 500 for key 18.
            const uint64_t start = at;
            while (at < dict.size && dict.data[at] >= 28) {
                // A real number packs two digits a byte and ends at a half-byte of F. Its bytes
                // may look like operators, so they are skipped here.
                if (dict.data[at] == 30) {
                    ++at;
                    while (at < dict.size) {
                        const unsigned v = dict.data[at++];
                        if ((v & 0xF) == 0xF || (v >> 4) == 0xF) break;
                    }
                } else {
                    Int(dict, dict.size, at);
                }
            }
            const uint64_t end = at;
            unsigned op = at < dict.size ? dict.data[at++] : 0;
            // 12 announces a two-byte operator. Setting 0x100 keeps it apart from the one-byte
            // ones, which is why callers ask for 0x100 | 36.
            if (op == 12) op = (at < dict.size ? dict.data[at++] : 0) | 0x100;
            if (op == key) {
                std::vector<uint32_t> out;
                uint64_t p = start;
                while (out.size() < count && p < end) out.push_back(Int(dict, end, p));
                return out;
            }
        }
        return {};
    }

    // A font dictionary's private dictionary and local subroutines inside the table.
    static void Private(const FontBytes& cff, const FontBytes& fontDict) {
        const std::vector<uint32_t> loc = DictInts(fontDict, 18, 2);
        // Size comes first, then offset. Either one missing or zero means no private dictionary,
        // which is allowed.
        if (loc.size() < 2 || loc[0] == 0 || loc[1] == 0) return;
        const FontBytes pdict = cff.Sub(loc[1], loc[0], "CFF private dictionary");
        const std::vector<uint32_t> subrs = DictInts(pdict, 19, 1);
        if (subrs.empty() || subrs[0] == 0) return;
        // The subroutine offset counts from the private dictionary, not from the table: a
        // dictionary at 500 with offset 100 puts the index at 600.
        ReadIndex(cff, uint64_t{loc[1]} + subrs[0], "local subroutines");
    }

    void Cff(const FontBytes& cff) {
        // Byte 2 holds the header's size. The four indexes after it lie back to back with no
        // offsets of their own, so each is found from the end of the one before, even where its
        // contents are not needed.
        const uint64_t header = cff.U8(2);
        const Index names = ReadIndex(cff, header, "name");
        const Index top = ReadIndex(cff, names.end, "top dictionary");
        if (top.count == 0) throw FontFault("its CFF table has no top dictionary");
        const Index strings = ReadIndex(cff, top.end, "string");
        ReadIndex(cff, strings.end, "global subroutines");
        const FontBytes topDict = Element(cff, top, 0);
        const std::vector<uint32_t> charStrings = DictInts(topDict, 17, 1);
        const std::vector<uint32_t> type = DictInts(topDict, 0x100 | 6, 1);
        // A missing entry passes, since the format's default is Type 2.
        if (!type.empty() && type[0] != 2) throw FontFault("its CFF outlines are not Type 2 charstrings");
        if (charStrings.empty() || charStrings[0] == 0) throw FontFault("its CFF table has no charstrings");
        const Index glyphs = ReadIndex(cff, charStrings[0], "charstrings");
        // FontBake accepts glyph numbers up to the font's glyph count, so there must be a
        // charstring for each. Extra ones do no harm.
        if (glyphs.count < numGlyphs_)
            throw FontFault("its CFF table has " + std::to_string(glyphs.count) + " charstrings for " +
                            std::to_string(numGlyphs_) + " glyphs");
        Private(cff, topDict);
        const std::vector<uint32_t> fdArray = DictInts(topDict, 0x100 | 36, 1);
        // Without an array of font dictionaries the top dictionary serves the whole font, and its
        // private part has been checked already.
        if (fdArray.empty() || fdArray[0] == 0) return;
        const std::vector<uint32_t> fdSelect = DictInts(topDict, 0x100 | 37, 1);
        if (fdSelect.empty() || fdSelect[0] == 0)
            throw FontFault("its CFF font has font dictionaries but no selector");
        const Index dicts = ReadIndex(cff, fdArray[0], "font dictionaries");
        for (unsigned i = 0; i < dicts.count; ++i) Private(cff, Element(cff, dicts, i));
        const uint64_t sel = fdSelect[0];
        const unsigned format = cff.U8(sel);
        const auto fd = [&](unsigned v) {
            if (v >= dicts.count)
                throw FontFault("its CFF selector names font dictionary " + std::to_string(v));
        };
        if (format == 0) {
            for (unsigned g = 0; g < numGlyphs_; ++g) fd(cff.U8(sel + 1 + g));
        } else if (format == 3) {
            const unsigned ranges = cff.U16(sel + 1);
            // Range records start at sel + 3: a 2-byte first glyph, then the dictionary number at
            // sel + 5. Counting from there, 3 bytes a range also take in the 2-byte end marker
            // after the last one.
            cff.Need(sel + 5, uint64_t{3} * ranges);
            for (unsigned r = 0; r < ranges; ++r) fd(cff.U8(sel + 5 + uint64_t{3} * r));
        } else {
            throw FontFault("its CFF selector has format " + std::to_string(format));
        }
    }

    // --- kerning: the pair tables' lookups stay inside their table ---

    static void Kern(const FontBytes& kern) {
        kern.Need(0, 12);
        // The rasteriser gives no kerning in these cases and reads no pairs, so there is nothing
        // more to check.
        if (kern.U16(2) < 1 || kern.U16(8) != 1) return;
        kern.Need(18, uint64_t{6} * kern.U16(10));
    }

    // Work spent on GPOS, so that lookups sharing subtables cannot make it quadratic.
    void Spend(uint64_t units) {
        work_ += units;
        if (work_ > (uint64_t{1} << 24)) throw FontFault("its GPOS table is too large to check");
    }

    // The highest coverage index a coverage table can answer.
    int64_t Coverage(const FontBytes& gpos, uint64_t at) {
        const unsigned format = gpos.U16(at);
        if (format == 1) {
            const unsigned n = gpos.U16(at + 2);
            gpos.Need(at + 4, uint64_t{2} * n);
            // Five glyphs answer indexes 0 to 4; an empty list gives -1, which PairSubtable takes
            // as nothing to look up.
            return static_cast<int64_t>(n) - 1;
        }
        if (format == 2) {
            const unsigned n = gpos.U16(at + 2);
            gpos.Need(at + 4, uint64_t{6} * n);
            int64_t highest = -1;
            for (unsigned r = 0; r < n; ++r) {
                const uint64_t rec = at + 4 + uint64_t{6} * r;
                const unsigned first = gpos.U16(rec), last = gpos.U16(rec + 2);
                // A range's glyphs are numbered on from its start index: glyphs 40 to 49 starting
                // at 10 reach 19. Ranges that run backwards match no glyph.
                if (last >= first)
                    highest = std::max<int64_t>(highest, gpos.U16(rec + 4) + int64_t{last - first});
            }
            Spend(n);
            return highest;
        }
        return -1;
    }

    static void ClassDef(const FontBytes& gpos, uint64_t at) {
        const unsigned format = gpos.U16(at);
        if (format == 1) gpos.Need(at + 6, uint64_t{2} * gpos.U16(at + 4));
        if (format == 2) gpos.Need(at + 4, uint64_t{6} * gpos.U16(at + 2));
    }

    void PairSubtable(const FontBytes& gpos, uint64_t table) {
        const unsigned format = gpos.U16(table);
        const int64_t highest = Coverage(gpos, table + gpos.U16(table + 2));
        if (highest < 0 || (format != 1 && format != 2)) return;
        // Value format 4 for the first glyph and 0 for the second means a lone advance. That fixes
        // the sizes used below: 4 bytes a pair in format 1, 2 bytes a class pair in format 2.
        if (gpos.U16(table + 4) != 4 || gpos.U16(table + 6) != 0) return;
        if (format == 1) {
            const unsigned sets = gpos.U16(table + 8);
            // Read for every coverage index before the count of sets is looked at.
            gpos.Need(table + 10, uint64_t{2} * static_cast<uint64_t>(highest + 1));
            Spend(static_cast<uint64_t>(highest + 1));
            for (int64_t ci = 0; ci <= highest; ++ci) {
                const uint64_t set = table + gpos.U16(table + 10 + 2 * static_cast<uint64_t>(ci));
                const unsigned pairs = gpos.U16(set);
                if (ci < sets) gpos.Need(set + 2, uint64_t{4} * pairs);
            }
        } else {
            ClassDef(gpos, table + gpos.U16(table + 8));
            ClassDef(gpos, table + gpos.U16(table + 10));
            const uint64_t classes1 = gpos.U16(table + 12), classes2 = gpos.U16(table + 14);
            // A full grid with one advance for each pair of classes: 30 by 40 classes take 2400
            // bytes. The counts are 64-bit because the product of two 16-bit ones, doubled, can
            // pass 32 bits.
            gpos.Need(table + 16, 2 * classes1 * classes2);
        }
    }

    void Gpos(const FontBytes& gpos) {
        gpos.Need(0, 10);
        if (gpos.U16(0) != 1 || gpos.U16(2) != 0) return;
        const uint64_t list = gpos.U16(8);
        const unsigned lookups = gpos.U16(list);
        gpos.Need(list + 2, uint64_t{2} * lookups);
        std::map<uint64_t, bool> seen;
        for (unsigned i = 0; i < lookups; ++i) {
            const uint64_t lookup = list + gpos.U16(list + 2 + 2 * uint64_t{i});
            const unsigned type = gpos.U16(lookup), subtables = gpos.U16(lookup + 4);
            if (type != 2) continue;
            gpos.Need(lookup + 6, uint64_t{2} * subtables);
            Spend(subtables);
            for (unsigned k = 0; k < subtables; ++k) {
                const uint64_t table = lookup + gpos.U16(lookup + 6 + 2 * uint64_t{k});
                // Lookups may share a subtable; emplace reports true only the first time, so it is
                // checked once.
                if (seen.emplace(table, true).second) PairSubtable(gpos, table);
            }
        }
    }

    FontBytes file_;
    std::vector<std::string> names_;
    std::vector<Entry> tables_;
    std::vector<uint64_t> offsets_;
    const FontBytes* glyf_ = nullptr;
    const FontBytes* cff_ = nullptr;
    unsigned numGlyphs_ = 0;
    // numGlyphs_ + 1 byte offsets into glyf; glyph g lies from starts_[g] up to starts_[g + 1].
    std::vector<uint64_t> starts_;
    std::vector<int64_t> cost_;
    uint64_t work_ = 0;
};

}  // namespace

// Only FontFault becomes an answer; another exception, such as running out of memory, passes on to
// the caller. FontBake throws the text as its own error when it is not empty.
std::string FontFileCheck::Problem(std::span<const unsigned char> font) {
    try {
        FontChecker(font).Run();
        return {};
    } catch (const FontFault& e) {
        return e.what();
    }
}

}  // namespace pp
