// Pixel and relative rectangles of components, their conversions, hit tests and layout updates.
#include "GuiFixture.h"

using gui::Component;
using gui::Container;
using gui::GuiTypeContainer;
using gui::GuiTypePicture;

namespace
{
// The f values are fractions of the parent rectangle. The expected rectangle is in absolute
// pixels, so its position already includes the parent's origin.
struct RectCase
{
    const char* what;
    gui::PixelRect parent;
    float fx;
    float fy;
    float fw;
    float fh;
    gui::PixelRect expected;
};

// A parent at the given rectangle, not attached to the manager.
class ParentAt
{
public:
    // The container gets its pixels directly, so a test can choose a reference rectangle that has
    // nothing to do with the screen size.
    explicit ParentAt(const gui::PixelRect& rect) : container(nullptr, GuiTypeContainer)
    {
        container.SetPixelRect(rect.x, rect.y, rect.width, rect.height, false);
    }
    Container container;
};
} // namespace

using ComponentGeometryTest = GuiTest;

TEST_F(ComponentGeometryTest, AChildStartsOnItsParentsRectangle)
{
    ParentAt parent({100, 50, 400, 300});
    Component child(&parent.container, GuiTypePicture);
    EXPECT_EQ(child.parent, &parent.container);
    ASSERT_EQ(parent.container.children, std::vector<Component*>{&child});
    EXPECT_EQ(child.pixelX, 100);
    EXPECT_EQ(child.pixelY, 50);
    EXPECT_EQ(child.pixelWidth, 400);
    EXPECT_EQ(child.pixelHeight, 300);
    EXPECT_EQ(child.relX, 0.0f);
    // A position of 0 and a size of 1 are the fractions for covering the whole parent, so they
    // agree with the pixels above.
    EXPECT_EQ(child.relWidth, 1.0f);

    // Without a parent: the host's screen size, or nothing without a host.
    Component top(nullptr, GuiTypePicture);
    EXPECT_EQ(top.pixelWidth, 800);
    EXPECT_EQ(top.pixelHeight, 600);
    gui::SetGuiApplication(nullptr);
    Component hostless(nullptr, GuiTypePicture);
    EXPECT_EQ(hostless.pixelWidth, 0);
    EXPECT_EQ(hostless.pixelHeight, 0);
}

TEST_F(ComponentGeometryTest, FractionsBecomePixelsRoundedFromTheReference)
{
    const RectCase cases[] = {
        {"quarter and half of (100, 50, 400, 300)", {100, 50, 400, 300}, 0.25f, 0.5f, 0.5f, 0.5f, {200, 200, 200, 150}},
        {"half of width 3 rounds up", {10, 20, 3, 3}, 0.5f, 0.5f, 0.5f, 0.5f, {12, 22, 2, 2}},
        {"a third of width 10", {0, 0, 10, 10}, 1.0f / 3.0f, 0.0f, 1.0f / 3.0f, 1.0f, {3, 0, 3, 10}},
        {"negative position stays", {100, 100, 200, 200}, -0.25f, -0.5f, 1.0f, 1.0f, {50, 0, 200, 200}},
        {"negative size clamps to 0", {100, 100, 200, 200}, 0.0f, 0.0f, -0.2f, -1.0f, {100, 100, 0, 0}},
        {"zero-size parent", {30, 40, 0, 0}, 0.5f, 0.5f, 2.0f, 2.0f, {30, 40, 0, 0}},
    };
    // The first case gives x = 100 + 0.25 * 400 = 200 and y = 50 + 0.5 * 300 = 200. In the second,
    // 0.5 * 3 = 1.5 rounds to 2, so x = 10 + 2 = 12 and the width is 2. A third of 10 is 3.33 and
    // rounds to 3.
    for (const RectCase& c : cases)
    {
        ParentAt parent(c.parent);
        Component child(&parent.container, GuiTypePicture);
        child.SetRelRect(c.fx, c.fy, c.fw, c.fh, true);
        EXPECT_EQ(child.pixelX, c.expected.x) << c.what;
        EXPECT_EQ(child.pixelY, c.expected.y) << c.what;
        EXPECT_EQ(child.pixelWidth, c.expected.width) << c.what;
        EXPECT_EQ(child.pixelHeight, c.expected.height) << c.what;
        // The clamp acts on the stored fraction and not just on the pixels; a negative fraction
        // left in place would come back at the next layout.
        EXPECT_GE(child.relWidth, 0.0f) << c.what;
    }

    // Without a parent the screen is the reference.
    Component top(nullptr, GuiTypePicture);
    // On the 800 x 600 screen this gives 0.25 * 800 = 200 and 0.5 * 600 = 300.
    top.SetRelPos(0.25f, 0.5f, true);
    EXPECT_EQ(top.pixelX, 200);
    EXPECT_EQ(top.pixelY, 300);
    top.SetRelWidth(-0.2f, true);
    EXPECT_EQ(top.relWidth, 0.0f);
    EXPECT_EQ(top.pixelWidth, 0);
}

TEST_F(ComponentGeometryTest, PixelsBecomeFractionsUnlessTheReferenceHasNoArea)
{
    ParentAt parent({100, 50, 400, 200});
    Component child(&parent.container, GuiTypePicture);
    // The parent's origin is subtracted before dividing: (200 - 100) / 400 = 0.25 across and (100
    // - 50) / 200 = 0.25 down.
    child.SetPixelRect(200, 100, 100, 50, true);
    EXPECT_FLOAT_EQ(child.relX, 0.25f);
    EXPECT_FLOAT_EQ(child.relY, 0.25f);
    EXPECT_FLOAT_EQ(child.relWidth, 0.25f);
    EXPECT_FLOAT_EQ(child.relHeight, 0.25f);
    // The negative width becomes 0 in pixels, and the fraction derived from it follows.
    child.SetPixelSize(-5, 10, false);
    EXPECT_EQ(child.pixelWidth, 0);
    EXPECT_EQ(child.relWidth, 0.0f);

    // A parent of zero width: the fractions stay.
    parent.container.SetPixelSize(0, 200, false);
    // The parent still has a height of 200, yet the vertical fraction stays as well; computed, it
    // would be (0 - 50) / 200 = -0.25. One side of zero is enough to stop the conversion on both
    // axes.
    child.SetPixelPos(0, 0, false);
    EXPECT_FLOAT_EQ(child.relX, 0.25f);
    EXPECT_FLOAT_EQ(child.relY, 0.25f);

    // No parent, no screen: the fractions become 0.
    Gui()->Initialize(0, 0);
    Component top(nullptr, GuiTypePicture);
    // Starts from fractions other than 0, so the zeros below must come from the pixel call. This
    // differs from the parent of zero width, which leaves the fractions alone.
    top.SetRelPos(0.5f, 0.5f, false);
    top.SetPixelPos(10, 10, false);
    EXPECT_EQ(top.relX, 0.0f);
    EXPECT_EQ(top.relY, 0.0f);
}

TEST_F(ComponentGeometryTest, AParentsLayoutMovesItsChildrenByTheirFractions)
{
    ParentAt parent({0, 0, 400, 400});
    Component byFraction(&parent.container, GuiTypePicture);
    byFraction.SetRelRect(0.5f, 0.5f, 0.25f, 0.25f, true);
    Component byPixels(&parent.container, GuiTypePicture);
    // With both flags off the pixels are the fixed side, and a change of the parent recomputes the
    // fractions.
    byPixels.keepRelativePosition = false;
    byPixels.keepRelativeSize = false;
    byPixels.SetPixelRect(100, 100, 50, 50, true);

    // The first child lands at 100 + 0.5 * 200 = 200 with a width of 0.25 * 200 = 50. For the
    // second, the fractions change from 0.25 and 0.125 to (100 - 100) / 200 = 0 and 50 / 200 =
    // 0.25.
    parent.container.SetPixelRect(100, 100, 200, 200, true);
    EXPECT_EQ(byFraction.pixelX, 200);
    EXPECT_EQ(byFraction.pixelY, 200);
    EXPECT_EQ(byFraction.pixelWidth, 50);
    // The other keeps its pixels and takes new fractions.
    EXPECT_EQ(byPixels.pixelX, 100);
    EXPECT_EQ(byPixels.pixelWidth, 50);
    EXPECT_FLOAT_EQ(byPixels.relX, 0.0f);
    EXPECT_FLOAT_EQ(byPixels.relWidth, 0.25f);

    // SetRectFrom copies pixels (nothing for null); CenterOnScreen uses the manager's screen.
    Component copy(nullptr, GuiTypePicture);
    copy.SetRectFrom(&byFraction, true);
    EXPECT_EQ(copy.pixelX, 200);
    copy.SetRectFrom(nullptr, true);
    EXPECT_EQ(copy.pixelX, 200);
    // Odd sizes show the rounding: half of 101 counts as 50 and half of 51 as 25, so the position
    // is 350, 275 on the 800 x 600 screen.
    copy.SetPixelSize(101, 51, false);
    copy.CenterOnScreen();
    EXPECT_EQ(copy.pixelX, 400 - 50);
    EXPECT_EQ(copy.pixelY, 300 - 25);
}

TEST_F(ComponentGeometryTest, HitTestIsInclusiveAndIntersectsExclusive)
{
    Component box(nullptr, GuiTypePicture);
    box.SetPixelRect(10, 20, 30, 40, false);
    // The far edges are 10 + 30 = 40 and 20 + 40 = 60 and still count as hits, so a box 30 wide
    // answers for 31 columns.
    const struct
    {
        std::int32_t x;
        std::int32_t y;
        bool hit;
    } points[] = {{10, 20, true}, {40, 60, true}, {41, 60, false}, {40, 61, false}, {9, 30, false}, {25, 19, false}};
    for (const auto& p : points)
    {
        EXPECT_EQ(box.HitTest(p.x, p.y) == &box, p.hit) << p.x << "," << p.y;
    }
    box.visible = false;
    EXPECT_EQ(box.HitTest(20, 30), nullptr);

    // Touching the right or bottom edge only does not intersect.
    EXPECT_FALSE(box.Intersects(40, 20, 50, 60));
    // The arguments are left, top, right and bottom, not a size. This area begins exactly at the
    // bottom edge, 60; the next one only touches the top left corner; the last overlaps by a
    // single pixel.
    EXPECT_FALSE(box.Intersects(10, 60, 40, 70));
    EXPECT_FALSE(box.Intersects(0, 0, 10, 20));
    EXPECT_TRUE(box.Intersects(39, 59, 50, 70));
}

TEST_F(ComponentGeometryTest, ContainerHitTestsAnswerTheDirectChildInFront)
{
    Container root(nullptr, GuiTypeContainer);
    root.SetPixelRect(0, 0, 100, 100, false);
    auto* back = new Container(&root, GuiTypeContainer);
    auto* inner = new Component(back, GuiTypePicture);
    back->SetPixelRect(0, 0, 50, 50, true);
    // Placed after its container, because laying out the container would move this child by its
    // fractions.
    inner->SetPixelRect(30, 30, 10, 10, false);
    auto* front = new Component(nullptr, GuiTypePicture);
    root.AddChild(front, true, true);
    front->SetPixelRect(40, 40, 20, 20, false);

    EXPECT_EQ(root.HitTest(15, 15), nullptr) << "the back container's own area is not a hit";
    EXPECT_EQ(root.HitTest(35, 35), back) << "the direct child, not the picture inside it";
    EXPECT_EQ(root.HitTest(45, 45), front) << "the front child first";
    EXPECT_EQ(root.HitTest(90, 90), nullptr);
    // The tested area lies inside the front picture, which covers 40 to 60 on both axes. A
    // container intersects through its children, as the empty one below shows.
    EXPECT_TRUE(root.Intersects(55, 55, 56, 56));
    Container empty(nullptr, GuiTypeContainer);
    EXPECT_FALSE(empty.Intersects(-1000, -1000, 1000, 1000)) << "its own rectangle does not count";

    // Vector sizes exist only for components made from a vector row.
    std::int32_t x = 7;
    std::int32_t y = 7;
    // The sevens are markers: a refused query must leave both outputs untouched.
    EXPECT_FALSE(inner->GetVectorIndex(x, y));
    EXPECT_EQ(x, 7);
    inner->vectorSizeX = 3;
    inner->vectorSizeY = 2;
    EXPECT_TRUE(inner->GetVectorIndex(x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
}

TEST_F(ComponentGeometryTest, RelativeHelpersLeaveOutputsAloneForAnEmptyContainer)
{
    Container box(nullptr, GuiTypeContainer);
    box.SetPixelRect(100, 100, 200, 100, false);
    float fx = -1.0f;
    float fy = -1.0f;
    // Gives (150 - 100) / 200 = 0.25 and (125 - 100) / 100 = 0.25.
    gui::PixelToRelative(150, 125, box, fx, fy);
    EXPECT_FLOAT_EQ(fx, 0.25f);
    EXPECT_FLOAT_EQ(fy, 0.25f);
    EXPECT_FLOAT_EQ(gui::PixelXToRelative(200, box), 0.5f);
    // Here the outputs stand before the pixel sizes in the argument list. Sizes are divided
    // without subtracting the origin: 50 / 200 = 0.25 and 50 / 100 = 0.5.
    gui::PixelSizeToRelative(box, fx, fy, 50, 50);
    EXPECT_FLOAT_EQ(fx, 0.25f);
    EXPECT_FLOAT_EQ(fy, 0.5f);

    box.SetPixelSize(0, 100, false);
    // Minus one is a value that neither helper would produce here, so any write shows. The height
    // is still 100, yet the vertical output has to stay as well.
    fx = fy = -1.0f;
    gui::PixelToRelative(150, 125, box, fx, fy);
    gui::PixelSizeToRelative(box, fx, fy, 50, 50);
    EXPECT_EQ(fx, -1.0f);
    EXPECT_EQ(fy, -1.0f);
    // This helper returns its result and has no output to leave alone, so it answers 0 for the
    // empty width.
    EXPECT_EQ(gui::PixelXToRelative(200, box), 0.0f);
}
