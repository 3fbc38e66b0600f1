// What the frame's drawing asks of the graphics through the application's hooks once the graphic
// shell installed them: the camera the render thread draws the scene through is the master camera
// the main thread took for the frame (with none the frame showed only its clear colour and the
// GUI), the scene switch and the wireframe view are the graphic system's.
#include "base/Application/ApplicationHooks.h"
#include "base/graphic/shell/GraphicShellSteps.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

namespace
{
class SceneFrameHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationHooks hooks;
        AddGraphicShellHooks(hooks);
        ApplicationHooks::Install(hooks);
    }
    void TearDown() override
    {
        ApplicationHooks::Reset();
        DestroySingletons();
    }
};
} // namespace

TEST_F(SceneFrameHooksTest, TheFrameDrawsThroughTheFramesCameraWithTheGraphicSystemsSwitches)
{
    EXPECT_EQ(MasterCamera(), nullptr) << "no graphic system yet";
    EXPECT_TRUE(IsSceneDrawingOn());
    EXPECT_FALSE(IsWireframeOn());

    NiPointer<NiCamera> camera = new NiCamera;
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    EXPECT_EQ(MasterCamera(), nullptr) << "no camera taken for the frame";
    system->frameCamera = camera;
    EXPECT_EQ(MasterCamera(), camera);

    system->renderScene = false;
    EXPECT_FALSE(IsSceneDrawingOn());
    system->SetWireframe(true);
    EXPECT_TRUE(IsWireframeOn());
    system->frameCamera = nullptr;
}
