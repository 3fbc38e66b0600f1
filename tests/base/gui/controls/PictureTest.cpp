// Pictures: the texel rectangle from fractions, what they hand the renderer, alpha-sensitive hit
// tests, keeping on screen, collecting and cloning.
#include "DrawFixture.h"

#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiSpriteTransformPool.h"

using namespace gui;

namespace
{
// Checks pictures against a recording renderer: a test places a picture, gives it a texture and
// fractions, then looks at the texel rectangle, the recorded draw calls or the result of a hit
// test. Further tests cover the correction that keeps pictures on screen, collecting by type and
// cloning. The last test needs no fixture and checks that the record pools grow by whole blocks
// without handing out a record twice.
class PictureTest : public GuiDrawTest
{
protected:
    Picture* MakePicture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    {
        auto* picture = new Picture(GuiTypePicture, Gui());
        picture->SetPixelRect(x, y, width, height, true);
        return picture;
    }
};
} // namespace

TEST_F(PictureTest, FractionsGiveTheTexelRectangleFarEdgesIncluded)
{
    // Each edge is its fraction times the texture size. For the fourth row that is 0.25 * 64 = 16,
    // 0.5 * 32 = 16, 0.75 * 64 = 48 and 1.0 * 32 = 32.
    struct Case
    {
        float posU, posV, sizeU, sizeV;
        GuiTexelRect expected;
    };
    // 64 x 32 texels; SetUVSize sets the far edges, not a size.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, {0, 0, 64, 32}},
        {0.5f, 0.0f, 0.5f, 1.0f, {32, 0, 32, 32}}, // empty
        {0.5f, 0.0f, 1.0f, 1.0f, {32, 0, 64, 32}}, // the right half
        {0.25f, 0.5f, 0.75f, 1.0f, {16, 16, 48, 32}},
        {0.0f, 0.0f, 0.99f, 0.49f, {0, 0, 63, 16}}, // rounded to the nearest texel
    };
    // The last row tells rounding from cutting off: 0.99 * 64 = 63.36 gives 63 either way, but
    // 0.49 * 32 = 15.68 must give 16, not 15.
    for (const Case& c : cases)
    {
        Picture* picture = MakePicture(0, 0, 64, 32);
        picture->SetTextureByName(L"opaque64x32", c.posU, c.posV, c.sizeU, c.sizeV);
        ASSERT_NE(picture->texelRect, nullptr);
        EXPECT_EQ(*picture->texelRect, c.expected) << c.posU << " " << c.sizeU;
        // Despite its name, uvWidth holds the far edge's fraction as it was passed in, not the
        // distance from posU.
        EXPECT_FLOAT_EQ(picture->uvWidth, c.sizeU);
    }

    // Without a texture the fractions do nothing.
    Picture* bare = MakePicture(0, 0, 10, 10);
    bare->SetUVPos(0.5f, 0.5f, true);
    bare->SetUVSize(0.5f, 0.5f, true);
    EXPECT_EQ(bare->texelRect, nullptr);
}

TEST_F(PictureTest, DrawsItsQuadTexelsAndEffectiveColours)
{
    Picture* picture = MakePicture(100, 50, 64, 64);
    picture->SetTextureByName(L"opaque64x32", 0.25f, 0.0f, 0.75f, 1.0f);
    picture->SetColor(0.5f, 0.25f, 1.0f, 0.75f, true);
    picture->ownAddColor = {0.1f, 0.2f, 0.3f, 0.0f};
    // The add colour above was written straight to its field, so the effective colours are worked
    // out again before drawing.
    picture->UpdateInheritedColor();
    picture->smoothFiltering = false;

    Gui()->Draw();
    const std::vector<RendererCall> images = renderer.CallsOf("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    const RendererCall& call = images[0];
    EXPECT_EQ(call.texture, picture->texture);
    ASSERT_TRUE(call.hasSource);
    // 0.25 * 64 = 16 and 0.75 * 64 = 48, which leaves the 32 texels of width that the scale below
    // is based on.
    EXPECT_EQ(call.source, (GuiTexelRect{16, 0, 48, 32}));
    EXPECT_EQ(call.color, (GuiColor{0.5f, 0.25f, 1.0f, 0.75f}));
    EXPECT_EQ(call.addColor, (GuiColor{0.1f, 0.2f, 0.3f, 0.0f}));
    EXPECT_FALSE(call.smooth);
    // 32 x 32 texels stretched over 64 x 64 pixels at (100, 50).
    EXPECT_FLOAT_EQ(call.quad.matrix[0][0], 2.0f);
    EXPECT_FLOAT_EQ(call.quad.matrix[1][1], 2.0f);
    EXPECT_FLOAT_EQ(call.quad.matrix[3][0], 100.0f);
    EXPECT_FLOAT_EQ(call.quad.matrix[3][1], 50.0f);
    // Begin and End must enclose the draw calls of a pass.
    EXPECT_EQ(renderer.calls.front().op, "Begin");
    EXPECT_EQ(renderer.calls.back().op, "End");

    // Hidden pictures and the whole GUI switched off draw nothing.
    renderer.calls.clear();
    // A hidden picture only has to leave out its own DrawImage. With the GUI switched off further
    // down, not even Begin and End may be recorded.
    picture->visible = false;
    Gui()->Draw();
    EXPECT_TRUE(renderer.CallsOf("DrawImage").empty());
    picture->visible = true;
    renderer.calls.clear();
    Gui()->guiEnabled = false;
    Gui()->Draw();
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(PictureTest, ATextureThatCannotBeLoadedLeavesAPlainRectangle)
{
    Picture* picture = MakePicture(10, 10, 20, 20);
    // No such file was added to the renderer, so loading fails and the texture stays null.
    picture->SetTextureByName(L"missing.tga", 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(picture->texture, nullptr);
    EXPECT_EQ(picture->quadHandle, nullptr) << "no layout without a texture";
    EXPECT_EQ(picture->texelRect, nullptr);
    Gui()->Draw();
    EXPECT_TRUE(renderer.CallsOf("DrawImage").empty());
    // The rectangle runs from 10 to 30, so x 15 is inside and x 31 is outside.
    EXPECT_EQ(picture->HitTest(15, 15), picture) << "hit by its rectangle";
    EXPECT_EQ(picture->HitTest(31, 15), nullptr);
}

TEST_F(PictureTest, AlphaSensitiveHitsTestTheTexelUnderThePoint)
{
    // 2 x 1 texels: left transparent, right solid, stretched over 100 x 50 pixels.
    renderer.AddFile(L"half", 2, 1, {0, 255});
    Picture* picture = MakePicture(0, 0, 100, 50);
    picture->SetTextureByName(L"half", 0.0f, 0.0f, 1.0f, 1.0f);
    // The test texture records each texel that is read, which the loop uses to prove that no read
    // leaves the 2 x 1 image.
    auto* texture = static_cast<TestGuiTexture*>(picture->texture);

    struct Case
    {
        std::int32_t x, y;
        bool hit;
    };
    // One texel covers 50 pixels across: x 49 gives 49 * 2 / 100 = 0.98, texel 0, and x 50 gives
    // exactly texel 1. The point (100, 50) still counts as inside the rectangle, but would map to
    // texel (2, 1), which does not exist.
    const Case cases[] = {
        {10, 10, false},                    // transparent texel
        {49, 49, false},  {50, 0, true},    // first pixel of the solid texel
        {99, 49, true},   {100, 50, false}, // inside the rectangle, but one texel past the texture: not read
        {101, 10, false},                   // outside the rectangle
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, so that a bad read is reported with the point that caused it.
        texture->reads.clear();
        EXPECT_EQ(picture->HitTest(c.x, c.y) == picture, c.hit) << c.x << "," << c.y;
        for (const auto& [tx, ty] : texture->reads)
        {
            EXPECT_TRUE(tx >= 0 && tx < 2 && ty >= 0 && ty < 1) << "read texel " << tx << "," << ty;
        }
    }

    // The same transparent texel now counts, since only the rectangle is tested.
    picture->alphaSensitive = false;
    EXPECT_EQ(picture->HitTest(10, 10), picture);

    // No width: never hit while alpha-sensitive.
    picture->alphaSensitive = true;
    picture->SetPixelSize(0, 50, true);
    EXPECT_EQ(picture->HitTest(0, 10), nullptr);
}

TEST_F(PictureTest, ScreenOverlapAndCollecting)
{
    auto* box = new Container(Gui(), GuiTypeContainer);
    // With textures: a picture without one does not follow its container's layout.
    auto* first = new Picture(GuiTypePicture, box);
    first->SetTextureByName(L"opaque64x32", 0.0f, 0.0f, 1.0f, 1.0f);
    first->SetPixelRect(800 - 70, -10, 100, 40, true); // 30 over the right, 10 over the top
    // Both values are set to zero before each call, so no correction from an earlier call is
    // carried into the next.
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    first->GetScreenOverlap(dx, dy);
    // The right edge is 730 + 100 = 830 on a screen 800 wide, so the picture has to move by -30.
    EXPECT_EQ(dx, -30);
    // Compared with the stored position instead of 10, because the pixel position may have been
    // rounded through fractions.
    EXPECT_EQ(dy, -first->pixelY);
    EXPECT_GT(dy, 0);

    auto* second = new Picture(GuiTypePicture, box);
    second->SetTextureByName(L"opaque64x32", 0.0f, 0.0f, 1.0f, 1.0f);
    second->SetPixelRect(800 - 50, 100, 100, 40, true); // 50 over the right
    dx = 0;
    dy = 0;
    box->GetScreenOverlap(dx, dy);
    // The second picture ends at 750 + 100 = 850 and needs -50, which outweighs the -30 of the
    // first.
    EXPECT_EQ(dx, -50) << "the largest correction of the pictures";
    const std::int32_t firstX = first->pixelX;
    const std::int32_t secondX = second->pixelX;
    box->KeepOnScreen(true);
    EXPECT_NEAR(second->pixelX, 700, 1) << "the pictures follow their container (fractions rounded)";
    // Both must shift by the same amount, which shows that the container moved and not each
    // picture by its own need.
    EXPECT_EQ(first->pixelX - firstX, second->pixelX - secondX);

    first->visible = false;
    dx = dy = 0;
    // Far off the left and top, so a visible picture would need a correction here.
    first->SetPixelRect(-100, -100, 10, 10, true);
    first->GetScreenOverlap(dx, dy);
    EXPECT_EQ(dx, 0) << "a hidden picture corrects nothing";

    std::vector<Component*> found;
    box->CollectByType(found, GuiTypeAnimation);
    EXPECT_EQ(found.size(), 2u) << "plain pictures answer for animations too";
}

TEST_F(PictureTest, CloneHasItsOwnTexelRectangleAndNoTint)
{
    Picture* source = MakePicture(5, 6, 70, 80);
    source->SetTextureByName(L"opaque64x32", 0.0f, 0.0f, 0.5f, 0.5f);
    source->SetColor(1.0f, 0.0f, 0.0f, 0.5f, true);
    source->name = L"icon";
    source->alphaSensitive = false;
    source->smoothFiltering = false;

    // The copy has no parent that would delete it, so the test owns it.
    std::unique_ptr<Picture> copy(ClonePicture(*source));
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->name, L"icon");
    EXPECT_EQ(copy->texture, source->texture);
    ASSERT_NE(copy->texelRect, nullptr);
    // Equal contents at different addresses: with a shared rectangle, changing the fractions of
    // one picture would change the other.
    EXPECT_NE(copy->texelRect, source->texelRect);
    EXPECT_EQ(*copy->texelRect, *source->texelRect);
    EXPECT_EQ(copy->pixelX, 5);
    EXPECT_EQ(copy->pixelHeight, 80);
    EXPECT_EQ(copy->ownColor, kGuiWhite) << "colours stay at their defaults";
    EXPECT_FALSE(copy->alphaSensitive);
    EXPECT_FALSE(copy->smoothFiltering);
}

TEST(GuiPoolsTest, PoolsHandOutDistinctRecordsAcrossBlocks)
{
    GuiTexelRectPool rects;
    GuiTexelRect* first = rects.Allocate();
    EXPECT_EQ(*first, GuiTexelRect{}) << "blocks are zero-filled";
    // Starts at 1 because the first record is already taken, so the loop uses up the block exactly
    // and the next call must open a second one.
    for (std::size_t i = 1; i < GuiTexelRectPool::kBlockSize; ++i)
    {
        rects.Allocate();
    }
    EXPECT_EQ(rects.BlockCount(), 1u);
    EXPECT_NE(rects.Allocate(), first);
    EXPECT_EQ(rects.BlockCount(), 2u);

    GuiSpriteTransformPool quads;
    std::vector<GuiSpriteTransform*> handed;
    // One record more than a block holds, so the check for duplicates also spans two blocks.
    for (std::size_t i = 0; i < GuiSpriteTransformPool::kBlockSize + 1; ++i)
    {
        handed.push_back(quads.Allocate());
    }
    EXPECT_EQ(quads.BlockCount(), 2u);
    // Sorting puts equal pointers next to each other, which is what adjacent_find needs to notice
    // a record handed out twice.
    std::sort(handed.begin(), handed.end());
    EXPECT_EQ(std::adjacent_find(handed.begin(), handed.end()), handed.end());
}
