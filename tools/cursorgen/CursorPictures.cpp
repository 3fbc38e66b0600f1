/*
 * Draws the cursors from simple geometry and packs them as named cursor files. A shape is a
 * function that tells whether a point lies inside it; a canvas samples it at each pixel and stamps
 * it, outlined, over what is already there, so the order of stamps decides what shows. The
 * finished canvas becomes an image with a hot spot, which goes to the cursor file writer. The
 * plain arrow is also offered as an RGBA picture.
 */
#include "tools/cursorgen/CursorPictures.h"

#include <array>
#include <cmath>
#include <functional>

namespace
{
// Must match the default width and height of CursorImage, because Canvas::Image() leaves those
// untouched.
constexpr int kSize = 32;
constexpr std::uint32_t kOutline = 0xFF101010u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

using Shape = std::function<bool(float x, float y)>;

// Holds 0xAARRGGBB pixels, top row first, all transparent at the start. Stamps replace pixels and
// never blend.
class Canvas
{
public:
    Canvas() : m_pixels(kSize * kSize, 0u) {}

    // Fills the pixels whose centres lie in the shape, with a one-pixel dark outline around them.
    void Stamp(const Shape& inside, std::uint32_t colour)
    {
        // The whole shape is sampled before anything is drawn, so the outline follows this shape
        // alone and not the colours of earlier stamps.
        std::array<bool, kSize * kSize> mask{};
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                mask[y * kSize + x] = inside(x + 0.5f, y + 0.5f);
            }
        }
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (mask[y * kSize + x])
                {
                    continue;
                }
                // Diagonal neighbours count too, so the outline has no gaps at corners. It also
                // replaces pixels of earlier stamps.
                for (int dy = -1; dy <= 1; ++dy)
                {
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        // The range checks come first: without them nx = -1 would read the end of
                        // the row above, or before the mask.
                        if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && mask[ny * kSize + nx])
                        {
                            m_pixels[y * kSize + x] = kOutline;
                        }
                    }
                }
            }
        }
        // A shape that touches the picture's edge has no room outside for its outline there (the
        // arrow's tip is the top-left pixel), so its edge pixels become the outline.
        for (int i = 0; i < kSize * kSize; ++i)
        {
            if (mask[i])
            {
                const int x = i % kSize;
                const int y = i / kSize;
                const bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
                m_pixels[i] = edge ? kOutline : colour;
            }
        }
    }

    CursorImage Image(std::uint32_t hotX, std::uint32_t hotY) const
    {
        CursorImage image;
        image.hotSpotX = hotX;
        image.hotSpotY = hotY;
        image.pixels = m_pixels;
        return image;
    }

    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }

private:
    std::vector<std::uint32_t> m_pixels;
};

struct Point
{
    float x;
    float y;
};

// Even-odd test: counts the edges that a ray from the point towards +x crosses, an odd count
// meaning inside. The points go round the outline in order, and the edge from last to first is
// implied by j starting at the last point.
Shape Polygon(std::vector<Point> points)
{
    return [points](float x, float y)
    {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            const Point& a = points[i];
            const Point& b = points[j];
            // The first half skips horizontal edges, so the division never sees zero, and counts a
            // vertex shared by two edges only once. In the arrow, (0.5, 1.5) crosses just the
            // slanted edge, at x = 1.5, and is inside; (0.5, 0.5) lies on that edge and is left
            // out by the strict comparison.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            {
                inside = !inside;
            }
        }
        return inside;
    };
}

Shape Disc(float cx, float cy, float r)
{
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Ring(float cx, float cy, float inner, float outer)
{
    return [=](float x, float y)
    {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= inner * inner && d <= outer * outer;
    };
}

Shape Box(float x0, float y0, float x1, float y1)
{
    return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// A bar of the given half width along the segment.
Shape Bar(Point a, Point b, float halfWidth)
{
    return [=](float x, float y)
    {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // Projects the point onto the segment and clamps it to the ends, which makes the ends
        // round. If both ends are equal, 0/0 gives NaN, fmin picks 1 and the bar becomes a disc.
        const float t = std::fmax(0.0f, std::fmin(1.0f, ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy)));
        const float px = a.x + t * dx - x;
        const float py = a.y + t * dy - y;
        return px * px + py * py <= halfWidth * halfWidth;
    };
}

// Joining shapes before stamping gives one outline around the union; two separate stamps would
// draw a dark line where they meet.
Shape Either(Shape a, Shape b)
{
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}

Shape Arrow()
{
    return Polygon({{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}});
}

Canvas ArrowCanvas(std::uint32_t fill = kWhite)
{
    Canvas canvas;
    canvas.Stamp(Arrow(), fill);
    return canvas;
}

// The sign beside an arrow sits in the lower right quarter.
CursorImage ArrowWithSign(const Shape& sign, std::uint32_t colour)
{
    Canvas canvas = ArrowCanvas();
    canvas.Stamp(sign, colour);
    return canvas.Image(0, 0);
}

CursorImage Magnifier(bool plus)
{
    Canvas canvas;
    // The handle goes first, so that the lens and its outline cover the handle's inner end.
    canvas.Stamp(Bar({18, 18}, {28, 28}, 2.5f), 0xFF8A5A2Bu);
    canvas.Stamp(Disc(12, 12, 9), 0xFFD8ECF8u);
    // Stamped in the outline's own colour, the bar grows by a pixel on each side: 10 x 2 pixels
    // become 12 x 4.
    canvas.Stamp(Box(7, 11, 17, 13), kOutline);
    if (plus)
    {
        canvas.Stamp(Box(11, 7, 13, 17), kOutline);
    }
    return canvas.Image(12, 12);
}

// `steps` must not be zero. `step` runs from 0 to steps - 1, so the fraction never reaches 1 and
// the last frame still shows some sand above.
CursorImage Hourglass(std::uint32_t step, std::uint32_t steps)
{
    Canvas canvas;
    canvas.Stamp(Either(Box(7, 2, 24, 4), Box(7, 27, 24, 29)), 0xFF8A5A2Bu);
    canvas.Stamp(Polygon({{9, 5}, {22, 5}, {17, 16}, {22, 26}, {9, 26}, {14, 16}}), 0xFFF4F0E0u);
    // The upper sand falls from the top; the lower heap grows from the bottom.
    const float fraction = static_cast<float>(step) / static_cast<float>(steps);
    // At step 4 of 8 the upper sand starts at y = 11 and the heap at y = 21; at step 7 they are at
    // 14 and 18, leaving one row above.
    const float upperTop = 7.0f + 8.0f * fraction;
    const float lowerTop = 25.0f - 8.0f * fraction;
    const Shape glass = Polygon({{9, 5}, {22, 5}, {17, 16}, {22, 26}, {9, 26}, {14, 16}});
    const std::uint32_t sand = 0xFFE0B040u;
    Canvas sandLayer = canvas;
    // Testing against the glass polygon again keeps the sand within its slanted walls.
    sandLayer.Stamp([=](float x, float y) { return glass(x, y) && ((y >= upperTop && y < 15.5f) || y >= lowerTop); },
                    sand);
    return sandLayer.Image(15, 15);
}
} // namespace

// Entries keep the order of the calls below. "load" is the only animated one and is pushed
// directly, because `add` appends ".cur" and encodes a single image.
std::vector<GeneratedCursor> BuildCursorSet()
{
    const std::uint32_t red = 0xFFD03020u;
    const std::uint32_t green = 0xFF30A040u;
    const std::uint32_t blue = 0xFF3070D0u;
    const std::uint32_t yellow = 0xFFF0D040u;
    std::vector<GeneratedCursor> set;
    auto add = [&set](const char* name, const CursorImage& image) {
        set.push_back({std::string(name) + ".cur", EncodeCursorFile({image})});
    };

    add("standard", ArrowCanvas().Image(0, 0));
    add("over", ArrowCanvas(0xFFFFF2A0u).Image(0, 0));
    add("pressed", ArrowCanvas(0xFFB0B0B0u).Image(0, 0));
    {
        std::vector<CursorImage> frames;
        std::vector<AnimationStep> steps;
        constexpr std::uint32_t kFrames = 8;
        for (std::uint32_t i = 0; i < kFrames; ++i)
        {
            frames.push_back(Hourglass(i, kFrames));
            // The last frame stays for 20 jiffies instead of 8, so a round takes 7 * 8 + 20 = 76,
            // about 1.3 seconds.
            steps.push_back({i, i + 1 == kFrames ? 20u : 8u});
        }
        set.push_back({"load.ani", EncodeAnimatedCursorFile(frames, steps, 8)});
    }
    add("sell", ArrowWithSign(Disc(23, 23, 7), yellow));
    add("zoomin", Magnifier(true));
    add("zoomout", Magnifier(false));
    add("erase", ArrowWithSign(Either(Bar({17, 17}, {28, 28}, 1.6f), Bar({28, 17}, {17, 28}, 1.6f)), red));
    {
        Canvas canvas;
        canvas.Stamp(Either(Polygon({{16, 1}, {21, 7}, {11, 7}}), Polygon({{16, 30}, {21, 24}, {11, 24}})), kWhite);
        canvas.Stamp(Either(Polygon({{1, 16}, {7, 11}, {7, 21}}), Polygon({{30, 16}, {24, 11}, {24, 21}})), kWhite);
        // Stamped after the arrowheads, so its outline wins where they meet: the box starting at y
        // = 7 darkens part of row 6 in the upper head.
        canvas.Stamp(Either(Box(14, 7, 18, 24), Box(7, 14, 24, 18)), kWhite);
        add("drag", canvas.Image(16, 16));
    }
    {
        Canvas canvas;
        // The bar's ends lie about 9.9 from the centre, within the ring's 9 to 13, so bar and ring
        // join into one sign.
        canvas.Stamp(Either(Ring(16, 16, 9, 13), Bar({9, 9}, {23, 23}, 2.0f)), red);
        add("noactionpossible", canvas.Image(16, 16));
    }
    {
        Canvas canvas;
        canvas.Stamp(Either(Ring(16, 16, 8, 11), Polygon({{22, 3}, {30, 12}, {20, 12}})), blue);
        add("rotate", canvas.Image(16, 16));
    }
    add("moveinfluencearea", ArrowWithSign(Ring(23, 23, 5, 7.5f), green));
    add("objectbeneathmouse", ArrowWithSign(Box(17, 17, 28, 28), blue));
    {
        Canvas canvas;
        canvas.Stamp(Ring(16, 16, 9, 11), kWhite);
        // The strokes cross the ring but stop at 12 and resume at 20, as the horizontal ones do,
        // which leaves the middle around the hot spot transparent.
        canvas.Stamp(Either(Box(15, 2, 17, 12), Box(15, 20, 17, 30)), kWhite);
        canvas.Stamp(Either(Box(2, 15, 12, 17), Box(20, 15, 30, 17)), kWhite);
        add("target", canvas.Image(16, 16));
    }
    add("level", ArrowWithSign(Box(15, 22, 30, 25), green));
    // The triangles of "buildup" and "builddown" differ in direction as well as colour: here the
    // apex is at y = 14, below it is at y = 28.
    add("buildup", ArrowWithSign(Polygon({{23, 14}, {30, 26}, {16, 26}}), green));
    add("builddown", ArrowWithSign(Polygon({{23, 28}, {30, 16}, {16, 16}}), red));
    {
        Canvas canvas;
        canvas.Stamp(Either(Disc(16, 18, 9), Box(8, 8, 24, 16)), 0xFFF0C8A0u);
        // Each box holds one column of pixel centres (11.5, 15.5 and 19.5), so each line is one
        // pixel wide inside its dark outline.
        canvas.Stamp(Either(Box(11, 9, 12, 15), Either(Box(15, 9, 16, 15), Box(19, 9, 20, 15))), 0xFFA07850u);
        add("grip", canvas.Image(16, 16));
    }
    return set;
}

// Converts the same white arrow as "standard" from packed 0xAARRGGBB to separate channels: the
// outline 0xFF101010 becomes 16, 16, 16 with alpha 255.
RgbaImage BuildRenderCursorPicture()
{
    const Canvas canvas = ArrowCanvas();
    // The picture needs its alpha: one made without it would turn the untouched pixels, which are
    // 0, into opaque black.
    RgbaImage picture(kSize, kSize, true);
    for (std::uint32_t y = 0; y < kSize; ++y)
    {
        for (std::uint32_t x = 0; x < kSize; ++x)
        {
            const std::uint32_t argb = canvas.Pixels()[y * kSize + x];
            picture.Set(x, y,
                        {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                         static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
        }
    }
    return picture;
}
