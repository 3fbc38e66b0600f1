// Life bars: the pictures' sizes, places and texture sections for each growth side, resizing,
// the per-cent tool tip from the "global" labels, cloning and the factory's placeholder.
#include "LayoutTestSupport.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/components/GuiFactory.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "base/gui/widgets/LifeBar.h"

#include <memory>

using namespace gui;

namespace
{
class LifeBarTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // The file is registered before a test builds a picture from it, and its 128 x 16 size is
        // the base of the expected texel sections.
        renderer.AddFile(L"bar", 128, 16);
    }

    Picture* BarPicture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    {
        auto* picture = new Picture();
        picture->SetPixelRect(x, y, width, height, true);
        // The picture starts with the whole texture, so a narrower section seen later was set by
        // the bar.
        picture->SetTextureByName(L"bar", 0.0f, 0.0f, 1.0f, 1.0f);
        return picture;
    }

    // A bar at (50, 60) whose pictures cover it.
    LifeBar* MakeBar(std::int32_t width, std::int32_t height, std::int32_t side)
    {
        // The second argument is the valueToolTip flag: with false, a test has to call
        // UpdateToolTip itself to get a tip.
        auto* bar = new LifeBar(Gui(), false);
        bar->SetPixelRect(50, 60, width, height, true);
        bar->growthSide = side;
        bar->SetFillPicture(BarPicture(50, 60, width, height));
        bar->SetFullPicture(BarPicture(50, 60, width, height));
        return bar;
    }
};

// Holding the four numbers in one value lets a single check compare place and size together.
struct Rect
{
    std::int32_t x, y, width, height;
    bool operator==(const Rect&) const = default;
};

// The test framework prints a failed comparison through this operator, which it finds because it
// shares the namespace of Rect.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

Rect RectOf(const Component* component)
{
    return {component->pixelX, component->pixelY, component->pixelWidth, component->pixelHeight};
}
} // namespace

TEST_F(LifeBarTest, TheFillShrinksTowardsItsSideInPixelsAndTexels)
{
    // From the right at 0.5, 200 pixels give 100, starting at 50 + 200 - 100 = 150, with texels 64
    // to 128. From the bottom at 0.25, 40 pixels give 10, starting at 60 + 40 - 10 = 90, with
    // texels 12 to 16. An empty bar collapses onto the edge it grows from, as at y = 100 from the
    // bottom.
    struct Case
    {
        std::int32_t side;
        std::int32_t width, height;
        float fraction;
        Rect fill;
        // The section holds left, top, right and bottom edges, unlike the fill above it, which
        // holds a position and a size.
        GuiTexelRect section;
    };
    // The texture is 128 x 16 texels; the bar stands at (50, 60).
    const Case cases[] = {
        {LifeBar::kFromLeft, 200, 20, 0.5f, {50, 60, 100, 20}, {0, 0, 64, 16}},
        {LifeBar::kFromRight, 200, 20, 0.5f, {150, 60, 100, 20}, {64, 0, 128, 16}},
        {LifeBar::kFromTop, 20, 40, 0.25f, {50, 60, 20, 10}, {0, 0, 128, 4}},
        {LifeBar::kFromBottom, 20, 40, 0.25f, {50, 90, 20, 10}, {0, 12, 128, 16}},
        {LifeBar::kFromLeft, 200, 20, 0.0f, {50, 60, 0, 20}, {0, 0, 0, 16}},
        {LifeBar::kFromBottom, 20, 40, 0.0f, {50, 100, 20, 0}, {0, 16, 128, 16}},
        {LifeBar::kFromRight, 200, 20, 1.0f, {50, 60, 200, 20}, {0, 0, 128, 16}},
        {LifeBar::kFromLeft, 3, 20, 0.5f, {50, 60, 1, 20}, {0, 0, 64, 16}}, // truncated
    };
    // In the truncated case the width 1.5 becomes 1, but the section still ends at texel 64: it
    // follows the fraction, not the truncated width, which would give 42.
    for (const Case& c : cases)
    {
        LifeBar* bar = MakeBar(c.width, c.height, c.side);
        // Writing the field alone lays nothing out, hence the explicit UpdateBars after it.
        bar->fillFraction = c.fraction;
        bar->UpdateBars();
        EXPECT_EQ(RectOf(bar->fillPicture), c.fill) << c.side << " " << c.fraction;
        ASSERT_NE(bar->fillPicture->texelRect, nullptr);
        EXPECT_EQ(*bar->fillPicture->texelRect, c.section) << c.side << " " << c.fraction;
        EXPECT_EQ(RectOf(bar->fullPicture), (Rect{50, 60, c.width, c.height})) << "the full picture shows 1";
        EXPECT_EQ(*bar->fullPicture->texelRect, (GuiTexelRect{0, 0, 128, 16}));
        delete bar;
    }
}

TEST_F(LifeBarTest, BarsWaitForBothPicturesAndFollowTheBarsSize)
{
    auto* bar = new LifeBar(Gui(), false);
    bar->SetPixelRect(0, 0, 100, 10, true);
    // The rectangle differs from the bar's on purpose, so that a layout done too early would show.
    Picture* fill = BarPicture(5, 5, 30, 30);
    bar->SetFillPicture(fill);
    bar->fillFraction = 0.5f;
    bar->UpdateBars();
    EXPECT_EQ(RectOf(fill), (Rect{5, 5, 30, 30})) << "nothing without a full picture";
    EXPECT_EQ(fill->parent, bar);
    // Until a full picture arrives, the full width is the bar's own.
    EXPECT_EQ(bar->fullWidth, 100);

    Picture* full = BarPicture(0, 0, 80, 10);
    // Both flags start opposite to what is expected, so SetFullPicture has to change them: it
    // shows the picture and hands it the bar's alphaSensitive.
    full->visible = false;
    full->alphaSensitive = true;
    bar->alphaSensitive = false;
    bar->SetFullPicture(full);
    EXPECT_TRUE(full->visible);
    EXPECT_FALSE(full->alphaSensitive);
    EXPECT_TRUE(bar->picturesSet);
    EXPECT_EQ(bar->fullWidth, 80) << "the full size comes from the full picture";
    // Null leaves the picture that is already set in place.
    bar->SetFullPicture(nullptr);
    EXPECT_EQ(bar->fullPicture, full);

    // Resizing lays both pictures out again without a call to UpdateBars. The fill gets 300 * 0.5
    // = 150 pixels and moves from (5, 5) to the bar's corner.
    bar->SetPixelSize(300, 12, true);
    EXPECT_EQ(RectOf(fill), (Rect{0, 0, 150, 12}));
    EXPECT_EQ(RectOf(full), (Rect{0, 0, 300, 12}));

    // Fractions are clamped to 0 through 1, and the setter lays out at once: -1 leaves a fill of
    // width 0.
    bar->SetFillFraction(7.0f);
    EXPECT_FLOAT_EQ(bar->fillFraction, 1.0f);
    bar->SetFillFraction(-1.0f);
    EXPECT_EQ(fill->pixelWidth, 0);
}

TEST_F(LifeBarTest, TheToolTipStatesWholePerCentThroughTheGlobalLabels)
{
    // The columns are separated by tabs, and <value> marks where the per cent goes. The shop row
    // is there so that a folder other than "global" can be selected.
    temp.Write("lang/en.txt", Utf16LeBytes("folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                           "global\tlifebarred\tHealth <value>%\t\t\t\n"
                                           "global\tlifebargreen\tGrown <value>%\t\t\t\n"
                                           "shop\ttitle\tShop\t\t\t\n"));
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, false));
    LANGUAGE()->SelectFolder(L"shop");

    LifeBar* bar = MakeBar(200, 20, LifeBar::kFromLeft);
    // The per cent is truncated: 99.9 reads 99, where rounding would claim a full bar.
    bar->fillFraction = 0.999f;
    bar->UpdateToolTip();
    EXPECT_EQ(bar->toolTip, L"Health 99%");
    EXPECT_TRUE(bar->hasToolTip);
    EXPECT_EQ(LANGUAGE()->GetSelectedFolder(), L"shop") << "the caller's folder is selected again";

    // This bar has the value flag and only a fill picture, and it shows the lifebargreen text. The
    // first bar has both pictures and no flag, and shows lifebarred.
    auto* growing = new LifeBar(Gui(), true);
    growing->SetFillPicture(BarPicture(0, 0, 10, 10));
    growing->SetFillFraction(0.25f);
    EXPECT_EQ(growing->toolTip, L"Grown 25%") << "a bar that shows its value refreshes the tip";

    auto* bare = new LifeBar(Gui(), false);
    // An old text is set first, so that clearing it can be seen.
    bare->SetToolTip(L"old");
    bare->UpdateToolTip();
    EXPECT_TRUE(bare->toolTip.empty()) << "no pictures, no label";
    EXPECT_FALSE(bare->hasToolTip);
}

TEST_F(LifeBarTest, AClonedBarHasItsOwnPicturesAndShowsItsValue)
{
    auto* parent = new Container(Gui(), GuiTypeContainer);
    // The name has to be set before the bar is made, because the bar takes it over from its parent
    // during construction.
    parent->SetLayoutName(L"status");
    auto* bar = new LifeBar(parent, false);
    EXPECT_EQ(bar->layoutName, L"status");
    bar->SetPixelRect(50, 60, 200, 20, true);
    bar->growthSide = LifeBar::kFromRight;
    bar->keepRelativeSize = false;
    bar->SetFillPicture(BarPicture(50, 60, 200, 20));
    bar->SetFullPicture(BarPicture(50, 60, 200, 20));

    // The clone comes back without a parent, so the test has to own it.
    std::unique_ptr<LifeBar> clone(bar->Clone());
    EXPECT_EQ(clone->parent, nullptr);
    EXPECT_EQ(RectOf(clone.get()), RectOf(bar));
    // This flag is not copied: the source bar was made with false, yet its clone has it on.
    EXPECT_TRUE(clone->valueToolTip);
    EXPECT_FALSE(clone->keepRelativeSize);
    ASSERT_NE(clone->fillPicture, nullptr);
    ASSERT_NE(clone->fullPicture, nullptr);
    // The pictures are separate objects under the clone, while the texture behind them is the same
    // one.
    EXPECT_NE(clone->fillPicture, bar->fillPicture);
    EXPECT_EQ(clone->fillPicture->parent, clone.get());
    EXPECT_EQ(clone->fillPicture->texture, bar->fillPicture->texture);
    clone->SetFillFraction(0.5f);
    EXPECT_EQ(RectOf(clone->fillPicture), (Rect{150, 60, 100, 20})) << "the clone grows from the same side";

    std::unique_ptr<Component> made(GuiFactory::Create(GuiTypeLifeBar));
    auto* placeholder = dynamic_cast<LifeBar*>(made.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->valueToolTip);
    // The placeholder has no pictures, so both calls must cope with that and leave the tip empty.
    placeholder->SetFillFraction(0.5f);
    placeholder->UpdateToolTip();
    EXPECT_TRUE(placeholder->toolTip.empty());
}
