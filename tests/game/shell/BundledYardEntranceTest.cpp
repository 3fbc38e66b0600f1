// Entering the bundled yard: an avatar coming back from the park arrives before the yard's portal
// to it, one coming from elsewhere at the yard's gate, and a portal the yard's state remembers
// wins over both.
#include "BundledLevel.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "game/ai/AppAIHooks.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/shell/Game.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr float kHalfCircle = std::numbers::pi_v<float>;

class YardState : public LocationState
{
public:
    YardState(const std::string& name, const std::wstring& location) : LocationState(name) { SetLocation(location); }
    // The level is loaded by the test; the states only stand for where play goes on.
    void Enter(const std::string&) override {}
    void Leave(const std::string&, bool) override {}
};

class BundledYardEntranceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The level is made first: its maker starts and ends with no singletons alive.
        std::string text;
        std::string error;
        ASSERT_TRUE(BuildYardLevelText(testsupport::BundledDataPath(), text, error)) << error;
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        // Sizes (DIMENSION) come from the types' "size" through the graphic set-up, as in the game;
        // the navigation places the avatar through the collision system's library.
        AppGameObjectHooks layer;
        AddAppAIObjectLayerHooks(layer);
        AddReturnPortalHooks(layer);
        ASSERT_TRUE(testsupport::StartBundledPark(index, layer));
        for (const KeyId flag : {PORTAL, MULTITARGETPORTAL, LOCATIONENTRANCE})
        {
            GAMEOBJECTMANAGER()->AddIndexFlag(flag);
        }

        // The yard as its state loads it.
        ASSERT_TRUE(testsupport::LoadLevelText(text));
        app.AddState(&park);
        app.AddState(&yard);
        app.RequestState("room", false);
        app.StringStateMachine::Update();

        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (object->TestBool(PORTAL))
            {
                portal = object;
            }
            if (object->TestBool(LOCATIONENTRANCE))
            {
                gate = object;
            }
        }
        ASSERT_TRUE(portal && gate);
        const NiPoint3 middle(TERRAIN()->GetTerrainSize() * 0.5f, TERRAIN()->GetTerrainSize() * 0.5f, 0.0f);
        AppGameObject::CreateObject(avatar, L"visitor", L"visitor", middle, 0.0f, true, 0, 0, 0);
        ASSERT_TRUE(avatar);
        ASSERT_TRUE(avatar->TestBool(ACTOR));
    }
    void TearDown() override
    {
        avatar = portal = gate = GameObjectPtr();
        testsupport::StopBundledPark();
    }

    // Where the avatar stands after entering, having left `state` at `location`.
    GameObjectPtr Enter(const char* state, const wchar_t* location, const std::wstring& entranceName)
    {
        if (avatar->HasString(APPLASTSTATE))
        {
            *avatar->StringAt(APPLASTSTATE) = state;
            *avatar->WStringAt(APPLASTLOCATION) = location;
        }
        else
        {
            avatar->AddString("applaststate", state);
            avatar->AddWString("applastlocation", location);
        }
        GameObjectPtr chosen;
        return AppGameObject::UseEntrance(chosen, avatar, true, true, entranceName);
    }
    static Vec3f At(const GameObjectPtr& object) { return *object->Vec3At(TRANSLATION); }

    testsupport::TempFolder folder;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    MinimalApplication app;
    YardState park{"ingame", L"freeplay"};
    YardState yard{"room", L"yard"};
    GameObjectPtr portal;
    GameObjectPtr gate;
    GameObjectPtr avatar;
};
} // namespace

TEST_F(BundledYardEntranceTest, TheYardHoldsItsPortalBackToTheParkAndItsGate)
{
    EXPECT_EQ(*portal->StringAt(TARGETSTATE), YardPortalTargetState);
    EXPECT_EQ(*portal->StringAt(TARGETLOCATION), YardPortalTargetLocation);
    EXPECT_EQ(*gate->WStringAt(OBJECTMARKER), YardEntranceMarker);
    EXPECT_GT(portal->Vec3At(DIMENSION)->y, 0.0f);
}

TEST_F(BundledYardEntranceTest, AnAvatarArrivesAtThePortalOrTheGate)
{
    // Back from the park: in front of the portal to it, three avatar depths and the portal's own
    // away, facing into the yard (heading = the portal's turn - a quarter, in one full turn).
    const Vec3f door = At(portal);
    const float d = 3.0f * avatar->Vec3At(DIMENSION)->y + portal->Vec3At(DIMENSION)->y;
    const float heading = portal->Vec3At(ROTATION)->z - kHalfCircle / 2.0f + 2.0f * kHalfCircle;
    EXPECT_EQ(Enter("ingame", L"freeplay", L""), portal);
    EXPECT_NEAR(At(avatar).x, door.x + std::cos(-heading) * d, 0.01f);
    EXPECT_NEAR(At(avatar).y, door.y + std::sin(-heading) * d, 0.01f);
    EXPECT_NEAR(At(avatar).y, door.y + d, 0.01f) << "into the yard, away from its southern edge";
    EXPECT_NEAR(avatar->Vec3At(ROTATION)->z, heading, 1e-4f);
    EXPECT_FALSE(*avatar->BoolAt(INDOOR));

    // From anywhere else, asking for the gate by its marker: at the gate itself.
    EXPECT_EQ(Enter("room", L"barn", L"gate"), gate);
    EXPECT_NEAR(At(avatar).x, At(gate).x, 0.01f);
    EXPECT_NEAR(At(avatar).y, At(gate).y, 0.01f);
    // A name no entrance has: the yard's first entrance all the same.
    EXPECT_EQ(Enter("room", L"barn", L"nowhere"), gate);
}

TEST_F(BundledYardEntranceTest, ThePortalTheYardRemembersComesFirst)
{
    // A second portal, to somewhere else: the scan alone would never choose it.
    GameObjectPtr side;
    AppGameObject::CreateObject(side, L"portal", L"special", NiPoint3(400.0f, 400.0f, 0.0f), 0.0f, true, 0, 0, 0);
    ASSERT_TRUE(side);
    side->AddString("targetstate", "outdoor");
    EXPECT_EQ(Enter("ingame", L"freeplay", L""), portal);

    LocationState::RememberPortal(L"freeplay", "ingame", &yard, side->GetId());
    EXPECT_EQ(Enter("ingame", L"freeplay", L""), side);
    // Only for that way back, and only while the yard's state is current.
    EXPECT_EQ(Enter("room", L"barn", L""), gate);
    app.RequestState("ingame", false);
    app.StringStateMachine::Update();
    EXPECT_EQ(Enter("ingame", L"freeplay", L""), portal);
}
