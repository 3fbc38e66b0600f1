// The manager's drawing: FillRect through the fill picture, and the order of children, modal
// containers and the backdrop.
#include "DrawFixture.h"

#include "base/gui/controls/Picture.h"

using namespace gui;

namespace
{
class ManagerDrawTest : public GuiDrawTest
{
protected:
    // A container of the manager showing one picture with a texture of its own, so its draw can
    // be told apart by the texture.
    Container* Layer(const wchar_t* textureName)
    {
        renderer.AddFile(textureName, 4, 4);
        auto* layer = new Container(Gui(), GuiTypeContainer);
        auto* picture = new Picture(GuiTypePicture, layer);
        picture->SetTextureByName(textureName, 0.0f, 0.0f, 1.0f, 1.0f);
        return layer;
    }
    std::vector<std::wstring> DrawnTextures()
    {
        renderer.calls.clear();
        Gui()->Draw();
        std::vector<std::wstring> names;
        for (const RendererCall& call : renderer.CallsOf("DrawImage"))
        {
            names.push_back(call.texture->GetName());
        }
        return names;
    }
};
} // namespace

TEST_F(ManagerDrawTest, FillRectClampsTheColourAndDrawsTheWhiteTexture)
{
    ASSERT_NE(Gui()->fillTexture, nullptr);
    EXPECT_EQ(Gui()->fillTexture->GetWidth(), 4u);
    Gui()->FillRect(10, 20, 8, 2, {1.7f, -0.2f, 0.5f, 1.0f});
    const std::vector<RendererCall> images = renderer.CallsOf("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].texture, Gui()->fillTexture);
    EXPECT_EQ(images[0].color, (GuiColor{1.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(images[0].addColor, kGuiTransparentBlack);
    EXPECT_FLOAT_EQ(images[0].quad.matrix[0][0], 2.0f);
    EXPECT_FLOAT_EQ(images[0].quad.matrix[1][1], 0.5f);
    EXPECT_FLOAT_EQ(images[0].quad.matrix[3][0], 10.0f);
    EXPECT_FLOAT_EQ(images[0].quad.matrix[3][1], 20.0f);

    // A container with a background fills its rectangle before its children.
    Container* layer = Layer(L"child");
    layer->drawsBackground = true;
    layer->SetPixelRect(0, 0, 40, 40, true);
    EXPECT_EQ(DrawnTextures(), (std::vector<std::wstring>{L"color", L"child"}));
}

TEST_F(ManagerDrawTest, TheBackdropIsDrawnJustBeforeTheFrontModalContainer)
{
    Container* plain = Layer(L"plain");
    Container* first = Layer(L"first");
    Container* second = Layer(L"second");
    Container* backdrop = Layer(L"backdrop");
    Gui()->modalBackdrop = backdrop;
    EXPECT_EQ(DrawnTextures(), (std::vector<std::wstring>{L"backdrop", L"second", L"first", L"plain"}))
        << "children back to front";

    Gui()->AddForeground(first);
    Gui()->AddForeground(second);
    ASSERT_EQ(Gui()->foregroundList.front(), second);
    EXPECT_EQ(DrawnTextures(), (std::vector<std::wstring>{L"plain", L"first", L"backdrop", L"second"}));
    EXPECT_TRUE(first->visible && second->visible) << "shown again after the children";

    // A null entry is skipped.
    Gui()->foregroundList.push_back(nullptr);
    EXPECT_EQ(DrawnTextures(), (std::vector<std::wstring>{L"plain", L"first", L"backdrop", L"second"}));
    Gui()->foregroundList.pop_back();
    (void)plain;
}
