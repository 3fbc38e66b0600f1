// An actor graphic kept in step with its game object: the animation request, the one-shot
// requests the synchronisation consumes, bone scales and the spine and head bends.
#include "GraphicObjectKFMFixture.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/animation/NiMultiTargetTransformController.h"

namespace
{
// Drives the system's synchronisation with an actor whose graphic comes from the KFM fixture and
// whose game object is built by hand. A test writes variables on the object, calls Sync, then
// reads both sides: what the graphic took over and which request variables were switched off.
// Calling Sync again after a change tells a request that is used up from a state that is followed
// on each call.
class GraphicSystemSyncActorTest : public GraphicObjectKFMFixture
{
protected:
    // The system goes first, while what the base fixture set up still stands, and so the next test
    // does not inherit its state.
    void TearDown() override
    {
        DeleteSingleton<GraphicSystemImpl>();
        GraphicObjectKFMFixture::TearDown();
    }

    // The id is 7 for each object made here, so the tests hand the object itself to the system and
    // do not look it up by id.
    GameObjectPtr MakeCat()
    {
        GameObjectPtr object = new GameObject(L"cat", L"animal\\cat");
        object->SetId(7);
        object->AddBool("actor", true);
        return object;
    }

    void Sync(GraphicObject& graphic, const GameObjectPtr& object)
    {
        // There is no parent graphic, and the forcing argument is true; without it a second call
        // in the same test would be skipped as already done in this frame.
        GRAPHICSYSTEM()->SyncGraphic(nullptr, 0.0f, &graphic, object.Get(), nullptr, true, false);
    }
};

TEST_F(GraphicSystemSyncActorTest, OneShotRequestsAreConsumed)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    ASSERT_NE(cat, nullptr);
    const GameObjectPtr object = MakeCat();
    object->AddAnimCode("animation", 114);
    object->AddBool("setanimdirect", true);
    object->AddBool("forceanimupdate", true);
    object->AddBool("bonescalechanged", true);
    object->AddStringList("bonenamelist", {"spine"});
    object->AddFloatList("bonescalelist", {0.5f});

    Sync(*cat, object);
    EXPECT_EQ(cat->currentSequence, 114);
    EXPECT_FALSE(*object->BoolAt(SETANIMDIRECT));
    EXPECT_FALSE(*object->BoolAt(FORCEANIMUPDATE));
    EXPECT_FALSE(*object->BoolAt(BONESCALECHANGED));
    ASSERT_NE(cat->transformController, nullptr);
    const NiMultiTargetTransformController& controller = *cat->transformController;
    // Only the listed bone takes the scale of 0.5; bones the list does not name must stay at 1.0.
    for (std::uint16_t slot = 0; slot < controller.GetSlotCount(); ++slot)
    {
        const std::string target = controller.GetSlotTarget(slot)->GetName();
        EXPECT_FLOAT_EQ(controller.GetSlotFactor(slot), target == "spine" ? 0.5f : 1.0f) << target;
    }

    // Consumed: a new scale list is not taken until it is announced again.
    *object->FloatListAt(BONESCALELIST) = {2.0f};
    Sync(*cat, object);
    for (std::uint16_t slot = 0; slot < controller.GetSlotCount(); ++slot)
    {
        const std::string target = controller.GetSlotTarget(slot)->GetName();
        EXPECT_FLOAT_EQ(controller.GetSlotFactor(slot), target == "spine" ? 0.5f : 1.0f) << target;
    }
    *object->BoolAt(BONESCALECHANGED) = true;
    // The list still holds 2.0 from before, so raising the flag again is enough to take the spine
    // from 0.5 to 2.0.
    Sync(*cat, object);
    for (std::uint16_t slot = 0; slot < controller.GetSlotCount(); ++slot)
    {
        const std::string target = controller.GetSlotTarget(slot)->GetName();
        EXPECT_FLOAT_EQ(controller.GetSlotFactor(slot), target == "spine" ? 2.0f : 1.0f) << target;
    }
}

TEST_F(GraphicSystemSyncActorTest, BendsWithinTheirLevelOfDetail)
{
    struct Case
    {
        const char* what;
        bool spineActive;
        bool headActive;
        std::int32_t maxLod; // below -1: no MAXBENDINGLOD
        bool spineBent;
        bool headBent;
    };
    const Case cases[] = {
        {"both active", true, true, 3, true, true},
        {"head inactive", true, false, 3, true, false},
        {"a negative limit is level 0", true, true, -5, true, true},
        {"no limit is level 0", true, true, -100, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NiPointer<GraphicObjectKFM> cat = LoadedCat();
        ASSERT_NE(cat, nullptr);
        // A precondition of the table: the limit of 3 and the level 0 that the other two cases
        // fall back to both include bone level 0, so the spine is bent in each case.
        ASSERT_EQ(cat->GetBoneLevel(), 0);
        const GameObjectPtr object = MakeCat();
        object->AddVec3("bendspinerotation", NiPoint3(0.0f, 0.0f, 0.4f));
        object->AddBool("bendspineactive", c.spineActive);
        object->AddStringList("bendspine", {"spine"});
        object->AddVec3("bendheadrotation", NiPoint3(0.0f, 0.3f, 0.0f));
        object->AddBool("bendheadactive", c.headActive);
        object->AddStringList("bendhead", {"neck", "head"});
        // -100 is the table's mark for leaving the variable out. -5 lies above it and is really
        // written, which keeps a negative limit apart from a missing one.
        if (c.maxLod > -100)
        {
            object->AddLong("maxbendinglod", c.maxLod);
        }
        Sync(*cat, object);
        EXPECT_EQ(cat->bendBonesA, c.spineBent ? std::vector<std::string>{"spine"} : std::vector<std::string>{});
        EXPECT_EQ(cat->bendBonesB,
                  c.headBent ? (std::vector<std::string>{"neck", "head"}) : std::vector<std::string>{});
        if (c.spineBent)
        {
            EXPECT_EQ(cat->bendAnglesA, NiPoint3(0.0f, 0.0f, 0.4f));
        }

        // Switched off later: the bone list empties.
        *object->BoolAt(BENDSPINEACTIVE) = false;
        // The bone names and the rotation stay on the object, so the emptied list can only come
        // from the switch.
        Sync(*cat, object);
        EXPECT_TRUE(cat->bendBonesA.empty());
    }
}
} // namespace
