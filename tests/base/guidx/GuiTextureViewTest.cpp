// The corner texture view: one view however often it is asked for, its picture and fades, the
// hide on a left press, and a second texture replacing the first in the GUI texture pool.
#include "DX9RendererFixture.h"

#include "base/guidx/GuiTextureDX.h"
#include "base/guidx/GuiTextureView.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Singleton.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/textures/NiDX9TextureData.h"

#include <algorithm>

namespace
{
class GuiTextureViewTest : public DX9RendererTest
{
protected:
    void TearDown() override
    {
        // The view and the pool hold device textures: they go before the renderer.
        DestroySingletons();
        DX9RendererTest::TearDown();
    }

    NiPointer<NiRenderedTexture> MakeTarget() const
    {
        return NiPointer<NiRenderedTexture>(NiRenderedTexture::CreateForRenderer(8, 8, m_spRenderer));
    }
    static IDirect3DBaseTexture9* Direct3DOf(NiTexture* texture)
    {
        return static_cast<const NiDX9TextureData*>(texture->GetRendererData())->Direct3DTexture();
    }
    static bool Pooled(const GuiTextureDX* texture)
    {
        const auto& list = gui::GUITEXTUREMANAGER()->GetList(gui::GuiTextureManager::List::First);
        return std::find(list.begin(), list.end(), texture) != list.end();
    }
};
} // namespace

TEST_F(GuiTextureViewTest, InitShowTextureAndHide)
{
    GuiTextureView* view = GUITEXTUREVIEW();
    EXPECT_EQ(GUITEXTUREVIEW(), view);
    EXPECT_EQ(view->typeId, gui::GuiTypeContainer);
    EXPECT_EQ(view->parent, nullptr);

    NiPointer<NiRenderedTexture> first = MakeTarget();
    ASSERT_NE(first, nullptr);
    view->ShowTexture(first);
    EXPECT_EQ(view->viewTexture, nullptr) << "nothing before Init";

    ASSERT_TRUE(view->Init());
    ASSERT_NE(view->viewPicture, nullptr);
    EXPECT_EQ(view->viewPicture->parent, view);
    EXPECT_FLOAT_EQ(view->viewPicture->relX, 0.7f);
    EXPECT_FLOAT_EQ(view->viewPicture->relY, 0.01f);
    EXPECT_FLOAT_EQ(view->viewPicture->relWidth, 0.29f);
    EXPECT_FLOAT_EQ(view->viewPicture->relHeight, 0.29f);
    EXPECT_TRUE(view->loaded);
    const std::size_t fades = view->controllers.size();
    EXPECT_GT(fades, 0u);
    gui::Picture* picture = view->viewPicture;
    ASSERT_TRUE(view->Init());
    EXPECT_EQ(view->viewPicture, picture) << "built once";
    EXPECT_EQ(view->controllers.size(), fades);

    view->ShowTexture(nullptr);
    EXPECT_EQ(view->viewTexture, nullptr);
    view->ShowTexture(first);
    GuiTextureDX* shown = view->viewTexture;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(shown->GetD3DTexture()), Direct3DOf(first));
    EXPECT_EQ(picture->texture, shown);
    EXPECT_TRUE(Pooled(shown));
    const std::size_t pooled = gui::GUITEXTUREMANAGER()->GetList(gui::GuiTextureManager::List::First).size();

    // The second texture replaces the first: its GUI texture leaves the pool.
    NiPointer<NiRenderedTexture> second = MakeTarget();
    view->ShowTexture(second);
    ASSERT_NE(view->viewTexture, nullptr);
    EXPECT_NE(view->viewTexture, shown);
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(view->viewTexture->GetD3DTexture()), Direct3DOf(second));
    EXPECT_EQ(picture->texture, view->viewTexture);
    EXPECT_TRUE(Pooled(view->viewTexture));
    EXPECT_EQ(gui::GUITEXTUREMANAGER()->GetList(gui::GuiTextureManager::List::First).size(), pooled)
        << "the first one was released";

    // A left press on the view hides it.
    view->Show();
    EXPECT_TRUE(view->IsShowing());
    view->FireEvent(gui::GuiEventMousePressL);
    EXPECT_TRUE(view->IsHiding());
}
