/*
 * Draws the program's pictures from signed-distance shapes. Each public function makes a Canvas
 * and fills shapes onto it back to front, so later fills cover earlier ones. The bordered helpers
 * outline a shape by first filling a grown copy in the border colour and then the shape itself;
 * the banner uses them for its lettering and both creatures. The 16 x 16 glyphs use 16 samples per
 * pixel side. consoleIcon works differently: it paints palette indices into a 64 x 64 grid with
 * integer rules, converts them to ARGB words at the end and checks how many pixels stay
 * transparent.
 */
#include "drawings.h"

#include <cmath>
#include <stdexcept>

namespace pictures {

namespace {

// Draws `shape` with a border of `width` around it: border colour first,
// then the fill over it, so the fill's soft edge blends into the border.
void bordered(Canvas &c, const Shape &shape, Rgba fill, Rgba border, double width)
{
    // Order matters: the fill covers all of the grown shape except a ring `width` wide, and only
    // that ring stays in the border colour.
    c.fill(grown(shape, width), border);
    c.fill(shape, fill);
}

// Same as above for a gradient or other Paint fill; the border stays a flat colour.
void bordered(Canvas &c, const Shape &shape, const Paint &fill, Rgba border, double width)
{
    c.fill(grown(shape, width), border);
    c.fill(shape, fill);
}

// A leaf (lens) from tip (x0, y0) to tip (x1, y1): the overlap of two
// equal discs.
Shape leaf(double x0, double y0, double x1, double y1, double width)
{
    // Both discs pass through the two tips, and their centres sit `off` on either side of the
    // midpoint along the normal, so each reaches w past the centre line. Example: tips 20 apart,
    // width 8: half 10, w 4, r = (100 + 16) / 8 = 14.5, off = 10.5, and each tip lies sqrt(100 +
    // 110.25) = 14.5 from each centre.
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    const double dx = x1 - x0, dy = y1 - y0;
    const double l = std::sqrt(dx * dx + dy * dy);
    const double half = l / 2, w = width / 2;
    const double r = (half * half + w * w) / (2 * w);
    // Unit normal to the tip-to-tip line; which disc lands on which side does not matter, since
    // the lens is symmetric.
    const double nx = -dy / l, ny = dx / l;
    const double off = r - w;
    return intersect(disc(mx + nx * off, my + ny * off, r), disc(mx - nx * off, my - ny * off, r));
}

// A closed arrow pointing from (x0, y) to the right up to x1, or to the
// left when x1 < x0.
Shape arrowRight(double x0, double x1, double y, double shaftHalf, double headHalf, double headLength)
{
    // s is +1 or -1. The head takes the last headLength before x1, so the neck lies on the x0 side
    // of the tip in either direction.
    const double s = x1 > x0 ? 1 : -1;
    const double neck = x1 - s * headLength;
    return polygon({{x0, y - shaftHalf}, {neck, y - shaftHalf}, {neck, y - headHalf}, {x1, y},
                    {neck, y + headHalf}, {neck, y + shaftHalf}, {x0, y + shaftHalf}});
}

// ---------------------------------------------------------------- banner

// The banner's lettering: round strokes around centre lines. x-height band
// 38..62 (stroke centres), ascenders to 18, descender to 82.
Shape lettering(double x)
{
    // Each glyph advances x past its right stroke edge plus gap, so changing w, R or gap reflows
    // every later letter.
    const double w = 4.5;  // half stroke
    const double R = 12;   // bowl radius
    const double gap = 4;  // between glyph edges
    std::vector<Shape> s;

    // V
    s.push_back(segment(x, 22, x + 14, 62, w));
    s.push_back(segment(x + 14, 62, x + 28, 22, w));
    x += 28 + w + gap;
    // e: a bowl open at the lower right, closed by a bar
    double cx = x + w + R;
    // The turn from (1, 0.8) to (1, 0) has a negative cross product, so the stroke goes the long
    // way round and leaves only the small lower-right wedge open.
    s.push_back(arc(cx, 50, R, 1, 0.8, 1, 0, w));
    s.push_back(segment(cx - R, 50, cx + R, 50, w * 0.8));
    x = cx + R + w + gap;
    // l
    double lx = x + w;
    s.push_back(segment(lx, 18, lx, 62, w));
    x = lx + w + gap;
    // q
    cx = x + w + R;
    // Equal start and end directions make a full circle.
    s.push_back(arc(cx, 50, R, 1, 0, 1, 0, w));
    s.push_back(segment(cx + R, 40, cx + R, 80, w));
    s.push_back(segment(cx + R, 80, cx + R + 5, 82, w * 0.8));
    x = cx + R + w + gap + 4;
    // u
    lx = x + w;
    s.push_back(segment(lx, 38, lx, 50, w));
    // From (1, 0) to (-1, 0) is a half turn by increasing screen angle; with y growing downwards
    // that is the lower half, the bottom of the u. The n below runs the other way for its top.
    s.push_back(arc(lx + R, 50, R, 1, 0, -1, 0, w));
    s.push_back(segment(lx + 2 * R, 38, lx + 2 * R, 62, w));
    x = lx + 2 * R + w + gap;
    // i
    lx = x + w;
    s.push_back(segment(lx, 38, lx, 62, w));
    // The dot is a disc slightly fatter than the stroke.
    s.push_back(disc(lx, 24, w + 0.5));
    x = lx + w + gap;
    // n
    lx = x + w;
    s.push_back(segment(lx, 38, lx, 62, w));
    s.push_back(arc(lx + R, 50, R, -1, 0, 1, 0, w));
    s.push_back(segment(lx + 2 * R, 50, lx + 2 * R, 62, w));
    return unite(s);
}

// Dark outline colour shared by the lettering and both creatures.
const Rgba ink = rgb(0x4a2409);

// A round blue creature with pointed ears and open eyes.
void drawBlueCreature(Canvas &c, double cx, double cy)
{
    const Shape body = ellipse(cx, cy, 29, 25);
    const Shape earL = polygon({{cx - 25, cy - 10}, {cx - 24, cy - 42}, {cx - 6, cy - 23}});
    const Shape earR = polygon({{cx + 6, cy - 23}, {cx + 24, cy - 42}, {cx + 25, cy - 10}});
    const Shape footL = ellipse(cx - 13, cy + 24, 8, 4.5);
    const Shape footR = ellipse(cx + 13, cy + 24, 8, 4.5);
    // The ears are grown by 1.5 to round their corners and are united with the body, so one border
    // runs around the whole outline with no seam where they meet.
    const Shape whole = unite({body, grown(earL, 1.5), grown(earR, 1.5)});

    c.fill(ellipse(cx, cy + 29, 30, 4), rgb(0xd96a10, 0.55)); // ground shadow
    bordered(c, footL, rgb(0x4f8fc9), ink, 2);
    bordered(c, footR, rgb(0x4f8fc9), ink, 2);
    // The body is drawn after the feet so it covers their upper part, and before the inner ears,
    // belly and face, which must sit on top.
    bordered(c, whole, verticalGradient(rgb(0x9ad6ff), rgb(0x5ea8e8), cy - 40, cy + 25), ink, 2.2);
    c.fill(polygon({{cx - 21, cy - 18}, {cx - 21, cy - 34}, {cx - 11, cy - 23}}), rgb(0xf7a6c4));
    c.fill(polygon({{cx + 11, cy - 23}, {cx + 21, cy - 34}, {cx + 21, cy - 18}}), rgb(0xf7a6c4));
    c.fill(ellipse(cx, cy + 10, 15, 10), rgb(0xd8f0ff)); // belly
    // s = -1 and +1 mirror each eye and cheek about cx; the small white disc is a highlight up and
    // right of the pupil.
    for (double s : {-1.0, 1.0}) {
        c.fill(ellipse(cx + s * 10, cy - 4, 3.6, 5), ink);
        c.fill(disc(cx + s * 10 + 1, cy - 6, 1.5), rgb(0xffffff));
        c.fill(ellipse(cx + s * 19, cy + 3, 4.5, 2.8), rgb(0xff7f9f, 0.8));
    }
    // Two small lower-half arcs side by side form the mouth.
    c.fill(arc(cx - 2.5, cy + 2, 2.5, 1, 0, -1, 0, 0.8), ink);
    c.fill(arc(cx + 2.5, cy + 2, 2.5, 1, 0, -1, 0, 0.8), ink);
}

// A round green creature with a sprout and happy closed eyes.
void drawGreenCreature(Canvas &c, double cx, double cy)
{
    const Shape body = ellipse(cx, cy, 27, 24);
    const Shape armL = ellipse(cx - 26, cy + 6, 6, 4);
    const Shape armR = ellipse(cx + 26, cy + 6, 6, 4);
    const Shape footL = ellipse(cx - 12, cy + 23, 7.5, 4.5);
    const Shape footR = ellipse(cx + 12, cy + 23, 7.5, 4.5);
    const Shape stem = segment(cx, cy - 22, cx + 2, cy - 34, 1.6);
    const Shape leafL = leaf(cx + 1, cy - 33, cx - 17, cy - 43, 9);
    const Shape leafR = leaf(cx + 2, cy - 34, cx + 18, cy - 47, 8);

    c.fill(ellipse(cx, cy + 28, 29, 4), rgb(0xd96a10, 0.55));
    // Stem and leaves are bordered as one shape before the body, so the body covers the stem's
    // base. The darker segments after them are veins along each leaf's axis.
    bordered(c, unite({stem, leafL, leafR}), rgb(0x7fd34e), ink, 1.8);
    c.fill(segment(cx + 1, cy - 33, cx - 13, cy - 41, 0.7), rgb(0x4f9a2e));
    c.fill(segment(cx + 2, cy - 34, cx + 14, cy - 44, 0.7), rgb(0x4f9a2e));
    bordered(c, footL, rgb(0x5fae3c), ink, 2);
    bordered(c, footR, rgb(0x5fae3c), ink, 2);
    bordered(c, unite({body, armL, armR}), verticalGradient(rgb(0xb8f08a), rgb(0x72c24a), cy - 24, cy + 24),
             ink, 2.2);
    c.fill(ellipse(cx, cy + 9, 14, 9), rgb(0xf0ffd8));
    for (double s : {-1.0, 1.0}) {
        c.fill(arc(cx + s * 10, cy - 2, 4, -1, 0, 1, 0, 1.1), ink); // closed, smiling eyes
        c.fill(ellipse(cx + s * 18, cy + 4, 4.5, 2.8), rgb(0xff7f9f, 0.8));
    }
    // The rect starts at the disc's centre line, so this is the lower half of a disc for the open
    // mouth; the tongue is then clipped to a disc just inside it.
    c.fill(intersect(disc(cx, cy + 2, 5), rect(cx - 6, cy + 2, cx + 6, cy + 8)), rgb(0x8a2a1a));
    c.fill(intersect(disc(cx, cy + 7.5, 2.6), disc(cx, cy + 2, 4.8)), rgb(0xff8080));
}

// A small four-point sparkle.
void sparkle(Canvas &c, double x, double y, double r)
{
    // Eight points alternate between tips at distance r and an inner waist at a quarter of r.
    c.fill(polygon({{x, y - r}, {x + r * 0.25, y - r * 0.25}, {x + r, y}, {x + r * 0.25, y + r * 0.25},
                    {x, y + r}, {x - r * 0.25, y + r * 0.25}, {x - r, y}, {x - r * 0.25, y - r * 0.25}}),
           rgb(0xfff4c0, 0.9));
}

// ---------------------------------------------------------------- glyphs

const Rgba greenFill = rgb(0x3cb043);
const Rgba greenEdge = rgb(0x1d6b22);

} // namespace

Canvas banner()
{
    // Background first, then band and sparkles, then the lettering's shadow and the lettering. The
    // creatures come last so they overlap whatever lies under them.
    Canvas c(431, 96);
    c.fill(rect(0, 0, 431, 96), verticalGradient(rgb(0xffae42), rgb(0xf07c12), 0, 96));
    // soft light bands behind the lettering
    c.fill(rect(-10, 86, 441, 100), rgb(0xe06a0a, 0.6));
    sparkle(c, 105, 14, 6);
    sparkle(c, 330, 84, 5);
    sparkle(c, 93, 80, 4);
    sparkle(c, 340, 16, 5);

    const Shape text = lettering(113);
    // The shadow is grown by the same 2.5 as the text border and shifted 3 right and 3 down, so it
    // matches the bordered letters' silhouette.
    c.fill(moved(grown(text, 2.5), 3, 3), rgb(0xb84e00, 0.8)); // drop shadow
    bordered(c, text, verticalGradient(rgb(0xffffff), rgb(0xfff0c8), 14, 86), ink, 2.5);

    drawBlueCreature(c, 50, 56);
    drawGreenCreature(c, 383, 58);
    return c;
}

Canvas openGlyph()
{
    // The third argument is samples per pixel side: 16 x 16 = 256 coverage samples for each edge
    // pixel.
    Canvas c(16, 16, 16);
    const Rgba edge = rgb(0x7a4e0e);
    // Tab and back panel form one rounded shape so they share a single border.
    const Shape back = unite({rect(1, 3, 6.5, 6, 1), rect(1, 4.5, 12.5, 14, 1)});
    bordered(c, back, rgb(0xd9962b), edge, 0.9);
    // The slanted front panel is filled after the back, so it covers the back's lower part.
    const Shape front = polygon({{3.5, 7.5}, {15, 7.5}, {12.5, 14}, {1, 14}});
    bordered(c, front, rgb(0xf6c453), edge, 0.9);
    // An arrow leaving the folder towards the upper right.
    const Shape arrow = unite({segment(8, 9, 11.2, 5.8, 1.05), polygon({{9.2, 2.4}, {14.2, 1.8}, {13.6, 6.8}})});
    bordered(c, arrow, greenFill, greenEdge, 0.8);
    return c;
}

Canvas saveGlyph()
{
    Canvas c(16, 16, 16);
    const Rgba navy = rgb(0x1b2f66);
    const Shape body = polygon({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}});
    c.fill(body, navy);
    // Shrinking by 1 leaves a one-unit navy rim from the fill before.
    c.fill(grown(body, -1), verticalGradient(rgb(0x4a7bd8), rgb(0x2d5bb8), 1.5, 14.5));
    c.fill(rect(4.5, 1.5, 11.5, 6.5), navy);
    c.fill(rect(5.3, 2.3, 10.7, 5.7), rgb(0xdfe3ea)); // shutter
    c.fill(rect(8.6, 2.8, 10, 5.2), navy);             // its window
    c.fill(rect(3.5, 8.5, 12.5, 14.5), navy);
    c.fill(rect(4.3, 9.3, 11.7, 14.5), rgb(0xfafafa)); // label
    c.fill(rect(5.2, 10.6, 10.8, 11.3), rgb(0x9aa6c4));
    c.fill(rect(5.2, 12.4, 10.8, 13.1), rgb(0x9aa6c4));
    return c;
}

Canvas quitGlyph()
{
    Canvas c(16, 16, 16);
    const Rgba edge = rgb(0x4d2a0c);
    c.fill(rect(1.5, 1, 10.5, 15), edge); // frame
    c.fill(rect(2.5, 2, 9.5, 15), rgb(0x2b1a0c)); // the dark doorway
    const Shape door = polygon({{2.5, 2}, {7.5, 3.2}, {7.5, 15.6}, {2.5, 15}});
    // The door is clipped to the doorway, so its lower corner, which reaches 15.6, stays inside
    // the frame.
    bordered(c, intersect(door, rect(2.5, 2, 9.5, 15)), rgb(0xc07a3a), edge, 0.7);
    c.fill(disc(6.3, 9, 0.75), rgb(0xf2d04a)); // knob
    bordered(c, arrowRight(7.2, 15.2, 8.5, 1.2, 3.4, 3.6), greenFill, greenEdge, 0.8);
    return c;
}

Canvas aboutGlyph()
{
    Canvas c(16, 16, 16);
    // The smaller gradient disc over the dark one leaves a ring 0.9 wide.
    c.fill(disc(8, 8, 7.5), rgb(0x1d4e9e));
    c.fill(disc(8, 8, 6.6), verticalGradient(rgb(0x6aa8f0), rgb(0x2a62c4), 1.5, 14.5));
    const Rgba white = rgb(0xffffff);
    c.fill(disc(8, 4.4, 1.35), white);
    // Stem, top-left serif and base bar are filled as one white shape.
    c.fill(unite({rect(7, 6.6, 9.1, 12.2, 0.2), rect(6.2, 6.6, 9.1, 7.6, 0.2), rect(6, 11.2, 10.2, 12.3, 0.3)}),
           white);
    return c;
}

Canvas aboutPicture()
{
    Canvas c(90, 119);
    c.fill(rect(0, 0, 90, 119), rgb(0xf0f0f0));
    const Rgba edge = rgb(0x203638);
    c.fill(ellipse(46, 114.5, 36, 2.5), rgb(0x000000, 0.12)); // shadow, clear of the last row

    const Shape body = rect(8, 3, 82, 113, 9);
    // rect's last argument is the corner radius.
    bordered(c, body, verticalGradient(rgb(0x4fd0c4), rgb(0x22978f), 3, 113), edge, 1.6);
    c.fill(rect(12, 6, 78, 8, 1), rgb(0xffffff, 0.35)); // highlight along the top

    // screen: bezel, power lamp, display with two figures trading
    bordered(c, rect(15, 12, 75, 58, 4), rgb(0x3a4450), edge, 1);
    c.fill(disc(19.5, 30, 1.7), rgb(0xff3030));
    c.fill(rect(25, 17, 68, 53, 1.5), rgb(0xb7d66b));
    const Rgba lcd = rgb(0x2f4a1c);
    c.fill(disc(33, 27, 4.5), lcd);
    c.fill(ellipse(33, 35, 6, 3.5), lcd);
    c.fill(disc(60, 27, 4.5), lcd);
    c.fill(ellipse(60, 35, 6, 3.5), lcd);
    // Two arrows, one each way: arrowRight points left when x1 < x0.
    c.fill(arrowRight(40, 53, 42, 1, 3, 4), lcd);
    c.fill(arrowRight(53, 40, 48.5, 1, 3, 4), lcd);

    // controls
    const Rgba dark = rgb(0x26323a);
    const Shape pad = unite({rect(17, 73, 37, 80, 1.5), rect(23.5, 66.5, 30.5, 86.5, 1.5)});
    bordered(c, pad, dark, edge, 0.8);
    c.fill(disc(27, 76.5, 2), rgb(0x3d4c56));
    bordered(c, disc(70, 71, 5.5), rgb(0xd83a5a), edge, 1);
    bordered(c, disc(58, 78, 5.5), rgb(0xd83a5a), edge, 1);
    bordered(c, segment(34, 98, 40, 95, 1.8), dark, edge, 0.6);
    bordered(c, segment(45, 98, 51, 95, 1.8), dark, edge, 0.6);
    // Each slot sits four units right of the previous one and one unit higher.
    for (int i = 0; i < 4; ++i) // speaker slots
        c.fill(segment(60 + 4 * i, 108 - 1 * i, 66 + 4 * i, 100 - 1 * i, 1), rgb(0x17635d));
    return c;
}

std::vector<unsigned> consoleIcon()
{
    constexpr int N = 64;
    // Palette indices. colours lists their ARGB words in the same order: alpha 0 for Clear and 255
    // for the rest, as icon24 requires.
    enum Ink : unsigned char { Clear, Black, Yellow, Amber, Grey, Olive, Red };
    static const unsigned colours[] = {0x00000000, 0xff000000, 0xffffff00, 0xffffcc00,
                                       0xff333333, 0xff999933, 0xffff0000};
    std::vector<unsigned char> g(N * N, Clear);
    // Row-major access into g; callers must keep x and y within 0..N-1.
    const auto at = [&](int x, int y) -> unsigned char & { return g[size_t(y) * N + x]; };

    // Body: x 7..56, y 2..61 with stepped corners, the lower right one large.
    const int left = 7, right = 56, top = 2, bottom = 61;
    const int smallCut[] = {2, 1};
    // bigCut[k] is how many pixels the row k above the bottom loses at the right. The bottom row
    // loses 11, so its last body pixel is x 45, and the cut shrinks to 1 by the eleventh row up.
    const int bigCut[] = {11, 9, 7, 6, 5, 4, 3, 2, 2, 1, 1};
    const auto inBody = [&](int x, int y) {
        // Also answers false for neighbours off the grid, which the outline pass relies on at the
        // edges.
        if (x < left || x > right || y < top || y > bottom)
            return false;
        const int fromTop = y - top, fromBottom = bottom - y;
        const int fromLeft = x - left, fromRight = right - x;
        // smallCut trims two pixels, then one, from both ends of the top two rows and from the
        // left end of the bottom two.
        if (fromTop < 2 && (fromLeft < smallCut[fromTop] || fromRight < smallCut[fromTop]))
            return false;
        if (fromBottom < 2 && fromLeft < smallCut[fromBottom])
            return false;
        if (fromBottom < 11 && fromRight < bigCut[fromBottom])
            return false;
        return true;
    };
    // The passes run in this order: fill, outline, then shading. Shading turns a Yellow pixel
    // Amber when Black lies one or two steps right or below, or one step diagonally down-right, so
    // it must run after the outline pass it reads.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (inBody(x, y))
                at(x, y) = Yellow;
    // Outline: body pixels touching the outside.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (inBody(x, y) && (!inBody(x - 1, y) || !inBody(x + 1, y) || !inBody(x, y - 1) || !inBody(x, y + 1)))
                at(x, y) = Black;
    // Shade a two-pixel band inside the right and bottom outline.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (at(x, y) == Yellow
                && ((x + 2 < N && at(x + 2, y) == Black) || at(x + 1, y) == Black || at(x, y + 1) == Black
                    || (y + 2 < N && at(x, y + 2) == Black) || at(x + 1, y + 1) == Black))
                at(x, y) = Amber;

    // Inclusive at both corners: box(14, 16, 15, 17) paints 2 x 2 pixels.
    const auto box = [&](int x0, int y0, int x1, int y1, Ink ink) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                at(x, y) = ink;
    };
    // Screen frame edged in black, its lower right corner rounded.
    const auto inFrame = [&](int x, int y) {
        if (x < 11 || x > 52 || y < 6 || y > 33)
            return false;
        const int cut[] = {3, 2, 1};
        // Drops 3, 2 and 1 pixels from the right end of the frame's last three rows.
        return !(33 - y < 3 && 52 - x < cut[33 - y]);
    };
    // Frame pixels whose four neighbours are all in the frame become Grey and the rest Black,
    // which gives a one-pixel edge.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (inFrame(x, y))
                at(x, y) = (inFrame(x - 1, y) && inFrame(x + 1, y) && inFrame(x, y - 1) && inFrame(x, y + 1)) ? Grey
                                                                                                              : Black;
    // The display and lamp overwrite the Grey inside the frame.
    box(19, 10, 46, 29, Olive);
    box(14, 16, 15, 17, Red); // power lamp

    // Direction pad: black cross with a dark grey inside.
    box(10, 41, 25, 47, Black);
    // Two overlapping black bars make the cross; the grey bars inset by one leave its outline.
    box(14, 37, 20, 51, Black);
    box(11, 42, 24, 46, Grey);
    box(15, 38, 19, 50, Grey);
    // Two buttons.
    for (const auto &[bx, by] : {std::pair{41, 46}, std::pair{49, 41}})
        for (int y = by - 3; y <= by + 3; ++y)
            for (int x = bx - 3; x <= bx + 3; ++x)
                if ((x - bx) * (x - bx) + (y - by) * (y - by) <= 10)
                    at(x, y) = Black;
    // Two slanted dashes at the bottom.
    for (int x0 : {22, 30}) {
        // Each dash is two four-pixel rows, the lower one shifted one left, which gives the slant.
        box(x0 + 1, 54, x0 + 4, 54, Black);
        box(x0, 55, x0 + 3, 55, Black);
    }
    // Speaker holes in a diagonal line.
    for (int i = 0; i < 5; ++i)
        box(37 + 3 * i, 58 - 2 * i, 38 + 3 * i, 58 - 2 * i, Black);

    std::vector<unsigned> out(size_t(N) * N);
    int clear = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = colours[g[i]];
        clear += g[i] == Clear;
    }
    // The count of Clear pixels pins the icon's shape: any edit that changes how many pixels stay
    // Clear throws logic_error instead of returning.
    if (clear != 1156)
        throw std::logic_error("consoleIcon: the body must leave exactly 1156 pixels clear");
    return out;
}

} // namespace pictures
