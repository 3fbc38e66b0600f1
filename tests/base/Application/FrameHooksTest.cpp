// Application::InstallFrameHooks: the GUI's callbacks entry runs once with the application, and
// attaching and detaching a child reach the graphic system's re-link once each, with the
// parent and the child, without a call from game code.
#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/Singleton.h"
#include "tests/support/MinimalApplication.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<std::uint32_t, std::uint32_t>> g_relinks;
std::vector<Application*> g_guiCallbacksFor;

bool RecordRelink(std::uint32_t parent, std::uint32_t child)
{
    g_relinks.emplace_back(parent, child);
    return false;
}

bool RecordGuiCallbacks(Application& application)
{
    g_guiCallbacksFor.push_back(&application);
    return true;
}

GameObjectPtr MakeAttachable(const std::wstring& name)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, L"items", 0);
    object->AddULong("parentid", 0u);
    object->AddVec3("translation", Vec3f(0, 0, 0));
    object->AddVec3("rotation", Vec3f(0, 0, 0));
    object->AddULongList("childidlist", {});
    return object;
}

TEST(FrameHooks, AttachAndDetachEachRelinkOnceWithParentAndChild)
{
    g_relinks.clear();
    g_guiCallbacksFor.clear();
    ApplicationHooks hooks;
    hooks.systems.relinkAttachment = &RecordRelink;
    hooks.systems.guiFrameCallbacks = &RecordGuiCallbacks;
    ApplicationHooks::Install(hooks);
    {
        MinimalApplication app;
        app.InstallFrameHooks();
        EXPECT_EQ(g_guiCallbacksFor, std::vector<Application*>{&app});

        GameObjectPtr parent = MakeAttachable(L"parent");
        GameObjectPtr child = MakeAttachable(L"child");
        child->AddString("parentnodename", "head");
        const std::pair<std::uint32_t, std::uint32_t> pair{parent->GetId(), child->GetId()};
        ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(parent->GetId(), child->GetId()));
        EXPECT_EQ(g_relinks, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{pair}));
        ASSERT_TRUE(OBJECTSUBORDINATOR()->Detach(child->GetId()));
        EXPECT_EQ(g_relinks, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{pair, pair}));
        // A refused attach changes nothing and relinks nothing.
        EXPECT_FALSE(OBJECTSUBORDINATOR()->Attach(0, child->GetId()));
        EXPECT_EQ(g_relinks.size(), 2u);
    }
    // Without a graphic system's entry the callbacks do nothing.
    ApplicationHooks::Reset();
    GameObjectPtr parent = MakeAttachable(L"parent2");
    GameObjectPtr child = MakeAttachable(L"child2");
    child->AddString("parentnodename", "head");
    EXPECT_TRUE(OBJECTSUBORDINATOR()->Attach(parent->GetId(), child->GetId()));
    EXPECT_EQ(g_relinks.size(), 2u);
    DeleteSingleton<ObjectSubordinator>();
    GAMEOBJECTMANAGER()->Clear();
}
} // namespace
