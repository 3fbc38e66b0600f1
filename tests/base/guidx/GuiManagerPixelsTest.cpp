// The GUI manager drawn through the Direct3D GUI renderer, read back from the device: a picture's
// texel rectangle with its colours, FillRect's clamped colour, a text's shadow, the modal
// backdrop and a text in a face the system lacks.
#include "GuiRendererFixture.h"

#include "base/guidx/GuiDxDevice.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Singleton.h"

using namespace gui;

namespace
{
// Reports the same 64 x 48 size as the test's back buffer, so GUI pixels and read-back pixels
// match one to one. The folder lists are empty, so no layout or texture folder is offered.
class PixelScreen : public IGuiApplication
{
public:
    std::int32_t GetScreenWidth() const override { return 64; }
    std::int32_t GetScreenHeight() const override { return 48; }
    std::vector<std::wstring> GetLayoutFolders() const override { return {}; }
    std::vector<std::wstring> GetTextureFolders() const override { return {}; }
};

struct InkBox
{
    // The box starts inside out, beyond the small test screen on each side, so the first accepted
    // pixel sets all four edges. That pixel also makes right at least 0, which is why Empty needs
    // to look at right alone.
    int left = 1000, top = 1000, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

class GuiManagerPixelsTest : public GuiRendererTest
{
protected:
    void SetUp() override
    {
        GuiRendererTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from there. Without this test the
        // lines below would ask a missing renderer for its device.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        SetGuiApplication(&m_screen);
        SetGuiRenderer(m_renderer);
        GUIDXDEVICE()->SetDevice(Device());
        // The factory has to be in place before the manager is initialised, because Initialize has
        // the pool make the white fill texture through it.
        GUITEXTUREMANAGER()->SetFactory(&GUIDXDEVICE()->GetTextureFactory());
        GUIMANAGER()->Initialize(64, 48);
    }
    void TearDown() override
    {
        // The manager's pictures and the pool hold device textures: they go before the device.
        DestroySingletons();
        // These are the test's own references, dropped once the manager and the pictures that used
        // the textures are gone. After a skipped SetUp the list is empty.
        for (GuiTextureDX* texture : m_textures)
        {
            texture->Release();
        }
        SetGuiRenderer(nullptr);
        SetGuiApplication(nullptr);
        GuiRendererTest::TearDown();
    }

    // A texture the test keeps (released after the manager) of one colour.
    GuiTextureDX* Solid(std::uint32_t colour)
    {
        GuiTextureDX* texture = MakeGuiTexture(4, 4, std::vector<std::uint32_t>(16, colour));
        m_textures.push_back(texture);
        return texture;
    }
    // The layer spans the whole screen, and only the picture inside it takes the given rectangle,
    // in screen pixels.
    Container* LayerWithPicture(std::uint32_t colour, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    {
        auto* layer = new Container(GUIMANAGER(), GuiTypeContainer);
        layer->SetPixelRect(0, 0, 64, 48, true);
        auto* picture = new Picture(GuiTypePicture, layer);
        picture->SetTexture(Solid(colour), 1.0f, 1.0f);
        picture->SetPixelRect(x, y, w, h, true);
        return layer;
    }
    std::vector<std::uint32_t> DrawGui()
    {
        StartFrame();
        GUIMANAGER()->Draw();
        return FinishFrame();
    }
    // The box of the pixels the predicate accepts.
    template <class Predicate> static InkBox BoxOf(const std::vector<std::uint32_t>& screen, Predicate accept)
    {
        InkBox box;
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                if (accept(At(screen, x, y)))
                {
                    // The new box is built from the old edges before it is assigned. Right and
                    // bottom are inclusive, so a width is right - left + 1.
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                           std::max(box.bottom, y)};
                }
            }
        }
        return box;
    }

    PixelScreen m_screen;
    std::vector<GuiTextureDX*> m_textures;
};
} // namespace

TEST_F(GuiManagerPixelsTest, APicturesTexelRectangleWithMultiplyAndAdditiveColours)
{
    // 8 x 4 texels: red left half, blue right half; the picture shows the right half.
    GuiTextureDX* texture = MakeGuiTexture(
        8, 4, {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu,
               0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu,
               0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu,
               0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu});
    m_textures.push_back(texture);
    auto* picture = new Picture(GuiTypePicture, GUIMANAGER());
    picture->SetTexture(texture, 1.0f, 1.0f);
    // Half of 8 texels is column 4, the first blue one.
    picture->SetUVPos(0.5f, 0.0f, false);
    picture->SetUVSize(1.0f, 1.0f, false);
    picture->SetPixelRect(8, 8, 16, 16, true);
    picture->SetColor(1.0f, 1.0f, 0.5f, 1.0f, true);
    picture->ownAddColor = {0.25f, 0.0f, 0.0f, 0.0f};
    // The additive colour was written straight into its field, so the colours derived from it have
    // to be recomputed by hand.
    picture->UpdateInheritedColor();
    // Smooth filtering would blend red column 3 into the picture's left edge and upset both the
    // box and the check for red.
    picture->smoothFiltering = false;

    const std::vector<std::uint32_t> screen = DrawGui();
    ASSERT_FALSE(screen.empty());
    // Blue x 0.5 + red 0.25: (63, 0, 127) over the whole 16 x 16 rectangle, no red texel in it.
    const InkBox box = BoxOf(screen, [](std::uint32_t w) { return Blue(w) > 100 && Red(w) < 100; });
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.top, 8);
    // The last covered column is 8 + 16 - 1 = 23, and the rows work out the same.
    EXPECT_EQ(box.right, 23);
    EXPECT_EQ(box.bottom, 23);
    EXPECT_NEAR(Red(At(screen, 12, 12)), 63, 2);
    EXPECT_EQ(Green(At(screen, 12, 12)), 0);
    EXPECT_NEAR(Blue(At(screen, 12, 12)), 127, 2);
    // A red texel would reach 1 + 0.25, clamped to 255, while the added red alone stays near 63,
    // so a limit of 200 tells them apart.
    EXPECT_TRUE(BoxOf(screen, [](std::uint32_t w) { return Red(w) > 200; }).Empty()) << "no texel of the left half";
}

TEST_F(GuiManagerPixelsTest, FillRectDrawsClampedChannels)
{
    ASSERT_NE(GUIMANAGER()->fillTexture, nullptr) << "the pool made the white texture through the factory";
    StartFrame();
    // FillRect is called here without the manager's Draw, so the test opens and closes the
    // renderer's batch itself.
    m_renderer->Begin();
    GUIMANAGER()->FillRect(10, 20, 8, 2, {1.7f, -0.2f, 0.5f, 1.0f});
    m_renderer->End();
    const std::vector<std::uint32_t> screen = FinishFrame();
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(Red(At(screen, 12, 20)), 255) << "1.7 draws 1";
    EXPECT_EQ(Green(At(screen, 12, 20)), 0) << "-0.2 draws 0";
    // 0.5 x 255 is 127.5, so 127 and 128 both pass.
    EXPECT_NEAR(Blue(At(screen, 12, 20)), 127, 1);
    const InkBox box = BoxOf(screen, [](std::uint32_t w) { return Red(w) > 0; });
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    // 10 + 8 - 1 = 17 across and 20 + 2 - 1 = 21 down.
    EXPECT_EQ(box.right, 17);
    EXPECT_EQ(box.bottom, 21);
}

TEST_F(GuiManagerPixelsTest, ATextsShadowLiesOnePixelRightAndDown)
{
    auto* text = new Text(GUIMANAGER());
    text->SetPixelRect(4, 4, 56, 30, true);
    text->SetText(L"Hi", true);
    text->SetTextColors({1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    text->alignment = kAlignLeft | kAlignTop;
    const std::vector<std::uint32_t> screen = DrawGui();
    ASSERT_FALSE(screen.empty());
    // Each test wants one channel strong and the other weak, so blended pixels where ink and
    // shadow meet count for neither box.
    const InkBox ink = BoxOf(screen, [](std::uint32_t w) { return Red(w) > 128 && Green(w) < 64; });
    const InkBox shadow = BoxOf(screen, [](std::uint32_t w) { return Green(w) > 128 && Red(w) < 64; });
    ASSERT_FALSE(ink.Empty());
    ASSERT_FALSE(shadow.Empty());
    // Only the right and bottom edges are compared: there the shadow sticks out, whereas on the
    // left and top the ink may cover it.
    EXPECT_EQ(shadow.right, ink.right + 1);
    EXPECT_EQ(shadow.bottom, ink.bottom + 1);
}

TEST_F(GuiManagerPixelsTest, TheModalBackdropCoversAllButTheFrontModalContainer)
{
    LayerWithPicture(0xFFFFFFFFu, 0, 0, 64, 48); // the screen behind: white
    Container* first = LayerWithPicture(0xFF00FF00u, 0, 0, 32, 48);
    Container* second = LayerWithPicture(0xFF0000FFu, 40, 8, 16, 16);
    auto* backdrop = new Container(GUIMANAGER(), GuiTypeContainer);
    backdrop->SetPixelRect(0, 0, 64, 48, true);
    auto* shade = new Picture(GuiTypePicture, backdrop);
    shade->SetTexture(Solid(0xFF000000u), 1.0f, 1.0f);
    shade->SetPixelRect(0, 0, 64, 48, true);
    // Black at half opacity halves whatever lies below, so a full channel of 255 reads about 127.
    shade->SetColor(1.0f, 1.0f, 1.0f, 0.5f, true);
    GUIMANAGER()->modalBackdrop = backdrop;
    // The container added last is the front one, so the backdrop belongs between first and second.
    GUIMANAGER()->AddForeground(first);
    GUIMANAGER()->AddForeground(second);

    const std::vector<std::uint32_t> screen = DrawGui();
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(At(screen, 48, 16) & 0xFFFFFFu, 0x0000FFu) << "the front modal container unveiled";
    // The point (10, 10) lies in the green picture of the first container. A value near 127 also
    // shows that the veil was drawn once; two layers of it would leave about 63.
    EXPECT_NEAR(Green(At(screen, 10, 10)), 127, 2) << "the modal container behind it veiled";
    EXPECT_EQ(Red(At(screen, 10, 10)), 0);
    // The point (60, 40) is outside both modal pictures, so it shows the white layer through the
    // veil.
    EXPECT_NEAR(Red(At(screen, 60, 40)), 127, 2) << "the screen veiled";
    EXPECT_NEAR(Green(At(screen, 60, 40)), 127, 2);
}

TEST_F(GuiManagerPixelsTest, ATextInArialDrawsInk)
{
    auto* text = new Text(GUIMANAGER());
    text->SetPixelRect(0, 0, 64, 48, true);
    text->SetFont(L"Arial", 14);
    text->SetText(L"Zoo", true);
    // The shadow is transparent and also switched off below, so the lit pixels counted at the end
    // are the letters alone.
    text->SetTextColors(kGuiWhite, kGuiTransparentBlack);
    text->drawShadow = false;
    EXPECT_EQ(m_renderer->GetFontName(text->font), L"Arial");
    const std::vector<std::uint32_t> screen = DrawGui();
    ASSERT_FALSE(screen.empty());
    // The limit is loose on purpose, since the exact number of lit pixels depends on how the
    // glyphs are rasterised.
    EXPECT_GT(Lit(screen, 0, 0, kWidth, kHeight), 20);
}
