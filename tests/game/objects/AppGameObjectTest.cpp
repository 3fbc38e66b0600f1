// The game object layer's creation, activation and destruction over a small data folder.
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/AIController.h"
#include "base/ai/AISystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiCamera.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Each test gets its own temporary data folder and a store freshly loaded from it. The folder is a
// member, so it outlives TearDown and is still there while the singletons are destroyed.
class AppGameObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
        // Declares the value type of each key that the object files below use. Keys such as
        // minnumlinks or door have no entry here, and the tests add them with typed calls instead.
        folder.Write("init/datatypes.ini", "animal = bool\nplant = bool\ngraphic = bool\nprice = long\n"
                                           "defaultdirection = float\ndefaultheight = float\ncamera = bool\n");
        folder.Write("init/camera/master.ini", "camera = 1\n");
        folder.Write("init/camera/side.ini", "camera = 1\n");
        folder.Write("init/test/lion.ini", "animal = 1\nprice = 500\ndefaultdirection = 90\n");
        folder.Write("init/test/rock.ini", "defaultheight = 30\ngraphic = 1\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // The folders have to be registered before Init reads them. A fatal failure here makes
        // gtest skip the test body but still run TearDown.
        ASSERT_TRUE(store->Init());
    }
    void TearDown() override
    {
        // The GameObjectHooks stay installed while the singletons go and are reset last, so
        // objects dropped during that destruction still find them.
        AppGameObjectHooks::Reset();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    // Places an object of the "test" folder at a fixed point. A z of 5 is what remains when the
    // type sets no defaultheight, and a heading of -1 leaves the direction to the type.
    GameObjectPtr Create(const wchar_t* name, float heading, bool activate)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, L"test", NiPoint3(250.0f, 350.0f, 5.0f), heading, activate, 77, 0, 0);
        return object;
    }

    testsupport::TempFolder folder;
};

// A linked piece as the fence tools leave it.
GameObjectPtr Piece(std::uint32_t minLinks)
{
    GameObjectPtr object;
    // The data folder holds no file for a piece, so the manager creates it bare and both link keys
    // are added by hand.
    GAMEOBJECTMANAGER()->CreateObject(object, L"piece", L"test", 0);
    object->AddULongList("linkedobjects", {});
    object->AddULong("minnumlinks", minLinks);
    return object;
}

std::vector<GameObjectPtr> g_reported;
// Keeps paid destructions only. An unpaid one is let through with the same result but leaves no
// entry, so the size of g_reported counts sales.
bool Report(const GameObjectPtr& object, bool paid)
{
    if (paid)
    {
        g_reported.push_back(object);
    }
    return true;
}
} // namespace

TEST_F(AppGameObjectTest, CreationPlacesTurnsAndActivates)
{
    // atan(1) is a quarter of pi, so this is pi / 2, about 1.5708: the lion's 90 degrees in the
    // radians that ROTATION holds.
    const float quarterTurn = 4.0f * std::atan(1.0f) / 2.0f;
    struct Case
    {
        const wchar_t* name;
        float heading;
        float expectedHeading;
        float expectedZ;
    };
    const Case cases[] = {
        {L"lion", -1.0f, quarterTurn, 5.0f}, // the type's direction, in degrees
        {L"lion", 1.0f, 1.0f, 5.0f},         // a given heading wins
        {L"rock", -1.0f, 0.0f, 30.0f},       // no direction: 0; the type's height replaces z
    };
    for (const Case& entry : cases)
    {
        // Created inactive, so the checks see placement alone and IsActive must still be false.
        const GameObjectPtr object = Create(entry.name, entry.heading, false);
        ASSERT_TRUE(object);
        EXPECT_NEAR(object->Vec3At(ROTATION)->z, entry.expectedHeading, 1e-6f);
        EXPECT_FLOAT_EQ(object->Vec3At(TRANSLATION)->z, entry.expectedZ);
        EXPECT_EQ(object->PositionAt(POSITION)->x, 250);
        EXPECT_EQ(object->PositionAt(POSITION)->y, 350);
        EXPECT_EQ(*object->WStringAt(OBJECTNAME), entry.name);
        EXPECT_FALSE(AppGameObject::IsActive(object));
    }

    // The rock serves here because its type sets graphic = 1, which the lion's does not.
    const GameObjectPtr rock = Create(L"rock", -1.0f, true);
    EXPECT_TRUE(AppGameObject::IsActive(rock));
    EXPECT_TRUE(GRAPHICSYSTEM()->HasObject(rock));
    AppGameObject::Deactivate(rock, true);
    EXPECT_FALSE(AppGameObject::IsActive(rock));
    // Removal is checked only once the lists have been updated; nothing is claimed about the
    // moment right after Deactivate.
    GRAPHICSYSTEM()->UpdateObjectLists();
    EXPECT_FALSE(GRAPHICSYSTEM()->HasObject(rock));
}

TEST_F(AppGameObjectTest, DestructionSellsReportsAndTakesDependentsAlong)
{
    // Sales are booked under these account names, and GetAccountSums is asked for the same names
    // later.
    ECOSIM()->ApplySettings({{"animalsale", "facilitysale"}, {}, {}, 0.0f});
    AppGameObjectHooks hooks;
    hooks.recordDestroyedObject = &Report;
    AppGameObjectHooks::Install(hooks);
    g_reported.clear();
    GameObjectManager* manager = GAMEOBJECTMANAGER();

    const GameObjectPtr lion = Create(L"lion", -1.0f, true);
    GameObjectPtr collar;
    manager->CreateObject(collar, L"collar", L"test", 0);
    lion->AddULongList("childidlist", {collar->GetId()});
    // A gate needs one link, a post none: losing the lion takes the gate along, not the post.
    const GameObjectPtr gate = Piece(1);
    const GameObjectPtr post = Piece(0);
    // The lion's type file gives it no link list, so it gets an empty one before linking. The
    // order of the two calls below is the order its list is expected to keep.
    lion->AddULongList("linkedobjects", {});
    LinkObjectPtrs(lion, gate);
    LinkObjectPtrs(lion, post);
    const std::uint32_t lionId = lion->GetId();

    AppGameObject::DestroyObjectRecursive(lionId, nullptr, nullptr, true, false, true);
    // The local pointers still hold the objects after the manager has dropped them, which is why
    // their ids and lists can be read below.
    EXPECT_FALSE(manager->ObjectOrNull(lionId));
    EXPECT_FALSE(manager->ObjectOrNull(collar->GetId()));
    EXPECT_FALSE(manager->ObjectOrNull(gate->GetId()));
    EXPECT_TRUE(manager->ObjectOrNull(post->GetId()));
    // The surviving post must also lose its link back, or it would go on naming an object that no
    // longer exists.
    EXPECT_TRUE(post->ULongListAt(LINKEDOBJECTS)->empty());
    // It leaves with the links it had; the sale is booked and reported.
    EXPECT_EQ(*lion->ULongListAt(LINKEDOBJECTS), (std::vector<std::uint32_t>{gate->GetId(), post->GetId()}));
    // The lion's price is 500 and 100 is booked, a fifth of it. The gate has no price.
    EXPECT_EQ(ECOSIM()->GetAccountSums("animalsale").income, 100);
    // The collar went too but is not among the paid reports. The check is fatal because the next
    // line indexes the vector.
    ASSERT_EQ(g_reported.size(), 2u); // the lion, then the gate it took along (same sale flags)
    EXPECT_EQ(g_reported[0], lion);

    AppGameObject::DestroyObjectRecursive(lionId, nullptr, nullptr, true, false, true); // gone: nothing
    EXPECT_EQ(g_reported.size(), 2u);
}

TEST_F(AppGameObjectTest, DoorsGoUnsoldWithUndo)
{
    ECOSIM()->ApplySettings({{"animalsale", "facilitysale"}, {}, {}, 0.0f});
    // Static, so that the lambda can reach it without a capture. It therefore outlives the test
    // and is cleared first. Unlike Report, it keeps unpaid destructions as well, with their flag.
    static std::vector<std::pair<GameObjectPtr, bool>> recorded;
    recorded.clear();
    AppGameObjectHooks hooks;
    hooks.recordDestroyedObject = [](const GameObjectPtr& object, bool paid)
    {
        recorded.emplace_back(object, paid);
        return true;
    };
    AppGameObjectHooks::Install(hooks);
    const GameObjectPtr building = Piece(0);
    const GameObjectPtr door = Piece(0);
    // This flag is what sets the door apart from the sign; both are linked to the building in the
    // same way.
    door->AddBool("door", true);
    door->AddLong("price", 400); // a priced door type must not earn anything on a move
    const GameObjectPtr sign = Piece(0);
    LinkObjectPtrs(building, door);
    LinkObjectPtrs(building, sign);
    AppGameObject::DestroyDoors(building);
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(door->GetId()));
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(sign->GetId()));
    EXPECT_EQ(ECOSIM()->GetAccountSums("facilitysale").income, 0);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].first, door);
    EXPECT_FALSE(recorded[0].second) << "recorded for undo as unpaid";
}

TEST_F(AppGameObjectTest, ObjectsLeavingTheManagerLeaveTheSystems)
{
    AISystemImpl* ai = AISYSTEM();
    AIController* controller = new AIController;
    ai->RegisterController("keeper", controller, 0);
    const auto attachedObject = [&]()
    {
        GameObjectPtr object = Create(L"rock", -1.0f, false);
        // The controller list has to be on the object before Activate, which attaches it to the
        // controllers named there. That is why Create is told not to activate.
        object->AddStringList("controller", {"keeper"});
        AppGameObject::Activate(object, false);
        return object;
    };
    // Without the hook a manager's Clear leaves the attachment behind; with it, nothing stays.
    for (const bool hooked : {false, true})
    {
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        if (hooked)
        {
            AddAppGameObjectHooks(hooks);
        }
        GameObjectHooks::Install(hooks);
        // Only the id is kept, so the test holds no pointer to the object when the manager is
        // cleared.
        const std::uint32_t id = attachedObject()->GetId();
        ASSERT_TRUE(controller->IsAttached(id));
        GAMEOBJECTMANAGER()->Clear();
        // The unhooked round expects the id to be still attached, the hooked round expects it
        // gone.
        EXPECT_EQ(controller->IsAttached(id), !hooked) << hooked;
        // Removes what the unhooked round left behind, so the next round starts without it.
        ai->UnregisterGameObject(id);
    }
    // A destruction unregisters the object once, hook or not.
    const GameObjectPtr rock = attachedObject();
    // The hooks of the second round are still installed here. Keeping the pointer lets the id be
    // read after the destruction.
    AppGameObject::DestroyObjectRecursive(rock->GetId(), nullptr, nullptr, false, false, true);
    EXPECT_FALSE(controller->IsAttached(rock->GetId()));
}

TEST_F(AppGameObjectTest, CameraObjectsJoinAndLeaveTheCameraSystem)
{
    // Create looks in the "test" folder, so cameras need their own helper. They are activated at
    // once, which is what makes them join the camera system.
    const auto camera = [](const wchar_t* name)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, L"camera", NiPoint3(400.0f, 300.0f, 0.0f), -1.0f, true, 77, 0, 0);
        return object;
    };
    const GameObjectPtr master = camera(L"master");
    const GameObjectPtr side = camera(L"side");
    CameraSystemImpl* cameras = CAMERASYSTEM();
    EXPECT_EQ(cameras->GetCameraCount(), 2u);
    // The master is chosen by name, so the handover below starts from a known camera.
    ASSERT_TRUE(cameras->SetMasterByName(L"master"));
    ASSERT_EQ(cameras->m_masterId, master->GetId());
    // Its engine camera stands where the object places the eye.
    const NiCamera* view = cameras->GetMasterCamera();
    ASSERT_NE(view, nullptr);
    const NiPoint3 eye = CameraSystemImpl::GetEyePosition(master);
    EXPECT_NEAR(view->GetWorldTranslate().x, eye.x, 1e-3f);
    EXPECT_NEAR(view->GetWorldTranslate().y, eye.y, 1e-3f);
    EXPECT_NEAR(view->GetWorldTranslate().z, eye.z, 1e-3f);

    // The master leaving the systems hands the view on to the camera left.
    AppGameObject::Deactivate(master, false);
    EXPECT_EQ(cameras->GetCameraCount(), 1u);
    EXPECT_EQ(cameras->m_masterId, side->GetId());
    // With the last camera gone there is no successor: the master id falls back to 0 and the
    // engine camera to null.
    AppGameObject::DestroyObjectRecursive(side->GetId(), nullptr, nullptr, false, false, true);
    EXPECT_EQ(cameras->GetCameraCount(), 0u);
    EXPECT_EQ(cameras->m_masterId, 0u);
    EXPECT_EQ(cameras->GetMasterCamera(), nullptr);
}
