// The application's GUI start step (renderer, device holder, texture factory and their interface
// pointers) and the frame's GUI hooks: device reset of the renderer and the pooled textures, and
// the GUI pass drawing the manager through the renderer.
#include "GuiRendererFixture.h"
#include "MinimalApplication.h"

#include "base/Application/ApplicationHooks.h"
#include "base/graphic/shell/GraphicShellSteps.h"
#include "base/guidx/GuiDxDevice.h"
#include "base/guidx/GuiGraphicSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiSpriteTransformPool.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Singleton.h"

namespace
{
// Lets a test choose the renderer that InitDxModuls() finds in the application. While it is null
// the start step fails. Both tests set it back to null before the application goes out of scope.
class RendererApplication : public MinimalApplication
{
public:
    void UseRenderer(NiRenderer* renderer) { m_renderer = renderer; }
};

// Gives the GUI a 64 by 48 screen, the size the manager is initialized with below, and no layout
// or texture folders, so the picture's texture has to be made in code.
class ShellScreen : public gui::IGuiApplication
{
public:
    std::int32_t GetScreenWidth() const override { return 64; }
    std::int32_t GetScreenHeight() const override { return 48; }
    std::vector<std::wstring> GetLayoutFolders() const override { return {}; }
    std::vector<std::wstring> GetTextureFolders() const override { return {}; }
};

class GuiShellStepsTest : public GuiRendererTest
{
protected:
    // The singletons are destroyed before the base fixture is torn down. The application pointer
    // is cleared because it may still name a ShellScreen that was local to the finished test.
    void TearDown() override
    {
        DestroySingletons();
        gui::SetGuiApplication(nullptr);
        GuiRendererTest::TearDown();
    }
};
} // namespace

TEST_F(GuiShellStepsTest, InitDxModulsInstallsTheRendererDeviceAndTextureFactory)
{
    RendererApplication application;
    // The failed start must also leave no renderer behind the interface pointer, which the next
    // line checks.
    EXPECT_FALSE(InitDxModuls(application)) << "no renderer";
    EXPECT_EQ(gui::GetGuiRenderer(), nullptr);

    application.UseRenderer(m_spRenderer);
    ASSERT_TRUE(InitDxModuls(application));
    GuiRendererDX* renderer = GUIRENDERERDX();
    EXPECT_EQ(gui::GetGuiRenderer(), renderer);
    EXPECT_EQ(renderer->GetDevice(), Device());
    // The start step fills font slot 0 from the standard values, so text has a font before any
    // other is registered.
    EXPECT_EQ(renderer->GetFontName(0), gui::STDVALUES()->GetFontName());
    EXPECT_EQ(renderer->GetFontSize(0), gui::STDVALUES()->fontSize);
    EXPECT_EQ(gui::GetGuiDevice(), GUIDXDEVICE());
    EXPECT_EQ(GUIDXDEVICE()->GetDevice(), Device());
    EXPECT_EQ(GUIDXDEVICE()->GetSavedViewport().Height, 48u);
    EXPECT_EQ(gui::GUITEXTUREMANAGER()->GetFactory(), &GUIDXDEVICE()->GetTextureFactory());
    EXPECT_NE(gui::GUISPRITETRANSFORMPOOL()->Allocate(), nullptr);

    // The renderer leaves the interface pointer with its end.
    DeleteSingleton<GuiRendererDX>();
    EXPECT_EQ(gui::GetGuiRenderer(), nullptr);
    application.UseRenderer(nullptr);
}

TEST_F(GuiShellStepsTest, TheFrameHooksResetDeviceObjectsAndDrawTheGui)
{
    RendererApplication application;
    application.UseRenderer(m_spRenderer);
    ASSERT_TRUE(InitDxModuls(application));
    ShellScreen screen;
    gui::SetGuiApplication(&screen);
    // The renderer, device holder and texture factory must be in place by now: the texture created
    // below comes from that factory.
    gui::GUIMANAGER()->Initialize(64, 48);
    ASSERT_TRUE(GUIGRAPHICSYSTEM()->Initialize());
    ApplicationHooks hooks;
    AddGraphicShellHooks(hooks);
    ASSERT_NE(hooks.renderFrame.guiTextureDevice, nullptr);
    ASSERT_NE(hooks.renderFrame.drawGui, nullptr);

    auto* picture = new gui::Picture(gui::GuiTypePicture, gui::GUIMANAGER());
    gui::GuiTexture* red = gui::GUITEXTUREMANAGER()->CreateColorTexture(4, {1.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(red, nullptr);
    picture->SetTexture(red, 1.0f, 1.0f);
    // The rectangle starts at (8, 8) and is at most 16 wide, so pixel (12, 12) lies inside it and
    // the columns from 30 on lie outside. The two pixel checks at the end rest on this.
    picture->SetPixelRect(8, 8, 16, 16, true);

    // True reports the device as lost, false as reset. The renderer and the pooled textures have
    // separate hooks, so both must be called in both phases; the red texture is invalid in between
    // and usable again afterwards.
    hooks.renderFrame.guiRendererDevice(true);
    hooks.renderFrame.guiTextureDevice(true);
    EXPECT_TRUE(GUIRENDERERDX()->IsDeviceLost());
    EXPECT_FALSE(static_cast<GuiTextureDX*>(red)->IsValid());
    hooks.renderFrame.guiRendererDevice(false);
    hooks.renderFrame.guiTextureDevice(false);
    EXPECT_FALSE(GUIRENDERERDX()->IsDeviceLost());
    EXPECT_TRUE(static_cast<GuiTextureDX*>(red)->IsValid());

    // A black back buffer means that any colour read later was drawn by the GUI pass.
    m_spRenderer->StoreBackgroundColor(NiColor(0, 0, 0));
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
    m_spRenderer->OpenFrame();
    // The GUI pass draws into a frame that is already open and does not open its own. The pixels
    // are read only after the frame is closed.
    hooks.renderFrame.drawGui();
    m_spRenderer->CloseFrame();
    const std::vector<std::uint32_t> screenPixels = ReadBackBuffer();
    ASSERT_FALSE(screenPixels.empty());
    // The mask drops the alpha byte: 0xFFFF0000 becomes 0xFF0000, pure red.
    EXPECT_EQ(At(screenPixels, 12, 12) & 0xFFFFFFu, 0xFF0000u) << "the picture, drawn after the device reset";
    EXPECT_EQ(Lit(screenPixels, 30, 0, 64, 48), 0);
    application.UseRenderer(nullptr);
}
