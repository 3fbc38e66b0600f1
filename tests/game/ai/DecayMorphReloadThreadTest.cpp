// A worn facility's graphic reload from the AI step while the frame's render thread draws: the
// draw reads the object's variant and graphic variables, so the AI step changes them only after
// joining the render thread. Under ThreadSanitizer (-DMENAGERIE_TSAN=ON) a missing join shows as
// a race; without it the draw below sees the new variant in the frame it was chosen.
#include "HubFixture.h"
#include "MinimalApplication.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/DecayMorphStateController.h"
#include "platform/win32/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
class ReloadFrameApp : public MinimalApplication
{
public:
    using Application::StartRenderThread;
};

// What the draw of one frame saw of the shown object; written by the render thread, read after
// the join.
struct ReloadDrawRecord
{
    std::atomic<bool> aiStepStarted{false};
    std::string morphState;
    std::string cast;
};

ReloadDrawRecord g_reloadDraw;

// The frame's drawing: it waits until the AI step has begun (so the two overlap), lingers over
// the frame, then reads what a draw of the registered graphics reads of their objects.
DWORD ReloadDrawFrame(void*)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!g_reloadDraw.aiStepStarted.load() && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const auto& [id, entry] : GRAPHICSYSTEM()->objects)
    {
        if (entry.object)
        {
            g_reloadDraw.morphState = *entry.object->StringAt(MORPHSTATE);
            g_reloadDraw.cast = entry.object->HasString(CAST) ? *entry.object->StringAt(CAST) : std::string();
        }
    }
    return 0;
}

class DecayMorphReloadThreadTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        app = std::make_unique<ReloadFrameApp>();
        Application::FrameServices services;
        services.createThread = [](DWORD (*)(void*), void* parameter) -> HANDLE
        { return CreateThread(nullptr, 0, &ReloadDrawFrame, parameter, 0, nullptr); };
        app->SetFrameServices(services);
    }
    void TearDown() override
    {
        app->WaitForRenderThread();
        app.reset();
        HubFixture::TearDown();
    }

    std::unique_ptr<ReloadFrameApp> app;
};

TEST_F(DecayMorphReloadThreadTest, TheAIStepReloadsWornGraphicsWhileTheRenderThreadDraws)
{
    DecayMorphStateController morph;
    GameObjectPtr facility = MakeObject(7);
    facility->AddBool("graphic", true);
    facility->AddFloat("decay", 0.0f);
    facility->AddStringList("graphicarray", {"new_0", "used_50", "old_100"});
    facility->AddStringList("graphiccast", {"cast_new", "cast_used", "cast_old"});
    facility->AddString("morphstate", "new_0");
    facility->AddString("cast", "cast_new");
    GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    graphics->objects[facility->GetId()] = GraphicSystemImpl::RegisteredGraphic{nullptr, facility};

    struct Frame
    {
        float decay;
        // What the frame's draw sees: the variant and cast from before this step.
        const char* drawn;
        const char* drawnCast;
        const char* after;
        const char* castAfter;
    };
    const std::vector<Frame> frames = {{0.6f, "new_0", "cast_new", "used_50", "cast_used"},
                                       {1.0f, "used_50", "cast_used", "old_100", "cast_old"},
                                       {1.0f, "old_100", "cast_old", "old_100", "cast_old"},
                                       {0.1f, "old_100", "cast_old", "new_0", "cast_new"}};
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(std::string("to ") + frame.after);
        g_reloadDraw.aiStepStarted = false;
        *facility->FloatAt(DECAY) = frame.decay;
        app->StartRenderThread();
        g_reloadDraw.aiStepStarted = true;
        morph.UpdateObject(facility);
        app->WaitForRenderThread();

        EXPECT_EQ(g_reloadDraw.morphState, frame.drawn);
        EXPECT_EQ(g_reloadDraw.cast, frame.drawnCast);
        EXPECT_EQ(*facility->StringAt(MORPHSTATE), frame.after);
        EXPECT_EQ(*facility->StringAt(CAST), frame.castAfter);
        // The reload stays queued for the graphic system's own update, which comes before the
        // next frame's draw.
        EXPECT_TRUE(graphics->HasObject(facility));
    }
    EXPECT_EQ(graphics->GetQueuedRemovalCount(), 1u);
    EXPECT_EQ(graphics->GetQueuedAdditionCount(), 1u);
    graphics->objects.clear();
}

} // namespace
