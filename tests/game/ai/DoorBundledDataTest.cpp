// The bundled doors and gates: their design keys are typed (an untyped key never becomes a
// variable) while what the controllers write is not, each type carries what its controllers read,
// and the door controllers take their intervals from the bundled settings.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Singleton.h"
#include "game/ai/DoorAnimController.h"
#include "game/ai/DoorController.h"
#include "game/ai/TriggerAnimController.h"
#include "game/objects/AppGameObject.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <cwchar>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Adds nothing to the fixture; it gives these tests their own suite name. They run against the
// bundled data itself, so an edit to a door's design file or to the door controllers' settings has
// to be matched here.
class DoorBundledDataTest : public BundledSchemaFixture
{
};

TEST_F(DoorBundledDataTest, DesignKeysAreTypedAndWhatTheControllersWriteIsNot)
{
    DataImpl* store = DATA();
    // Keys a designer writes in the data files. Losing an entry from the schema would drop that
    // key from the doors without any other sign, and a wrong type would store it where the
    // controllers do not look.
    const std::vector<std::pair<std::string, std::string>> typed = {{"openfor", "string_vector"},
                                                                    {"maxtime", "float"},
                                                                    {"dooranimistriggered", "bool"},
                                                                    {"play", "bool"},
                                                                    {"doorrectdimension", "vec3float"},
                                                                    {"doorrectoffset", "vec3float"},
                                                                    {"building", "bool"},
                                                                    {"door", "bool"},
                                                                    {"graphic", "bool"},
                                                                    {"interval", "long"},
                                                                    {"multiplicator", "long"}};
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    // Running state that belongs to one object. Left untyped, it cannot be set from a design file.
    for (const char* state : {"time", "open", "active", "dodooropenanim", "dodooranimforobject",
                              "dodooranimforlinkedobject", "targetanim", "animation"})
    {
        EXPECT_FALSE(store->HasParameterType(state)) << state;
    }
}

TEST_F(DoorBundledDataTest, EachDoorCarriesWhatItsControllersRead)
{
    struct Case
    {
        const wchar_t* folder;
        const wchar_t* name;
        std::vector<std::string> openFor;
        float maxTime;
        bool triggered;
        // Whether the type brings its own door rectangle. Dimension and offset belong together, so
        // both must be present or both absent.
        bool explicitArea;
    };
    const Case cases[] = {
        {L"fence", L"gate", {"visitor"}, 1.0f, false, false},
        {L"building", L"slidingdoor", {"visitor", "staff"}, 1.5f, false, false},
        {L"building", L"revolvingdoor", {"visitor", "staff"}, 2.0f, true, false},
        {L"building", L"automaticdoor", {"visitor", "staff"}, 0.8f, false, true},
    };
    for (const Case& c : cases)
    {
        // Copies the wide name character by character, which is enough for these plain ASCII
        // names, so that a failure says which door it concerns.
        SCOPED_TRACE(testing::Message() << "door " << std::string(c.name, c.name + std::wcslen(c.name)));
        const GameObjectPtr door(new GameObject(c.name, c.folder));
        ASSERT_TRUE(door->HasStringList(OPENFOR));
        EXPECT_EQ(*door->StringListAt(OPENFOR), c.openFor);
        // The comparison covers order as well as content: "door" stands before "dooranim" on all
        // four types.
        EXPECT_EQ(*door->StringListAt(CONTROLLER), (std::vector<std::string>{"door", "dooranim"}));
        EXPECT_FLOAT_EQ(*door->FloatAt(MAXTIME), c.maxTime);
        // TIME has no type in the schema, so its presence on a fresh door cannot come from the
        // design file. The same goes for the three flags checked below.
        EXPECT_TRUE(door->HasFloat(TIME)) << "the animation's place is the object's own";
        EXPECT_EQ(door->TestBool(DOORANIMISTRIGGERED), c.triggered);
        EXPECT_FALSE(door->TestBool(PLAY));
        for (const KeyId flag : {DODOOROPENANIM, DODOORANIMFOROBJECT, DODOORANIMFORLINKEDOBJECT})
        {
            EXPECT_TRUE(door->HasBool(flag)) << flag;
        }
        EXPECT_EQ(door->HasVec3(DOORRECTDIMENSION), c.explicitArea);
        EXPECT_EQ(door->HasVec3(DOORRECTOFFSET), c.explicitArea);
    }
    // The one type with an explicit area, so its exact numbers are pinned too: 120 by 60 by 220,
    // moved by -80 along y.
    const GameObjectPtr automatic(new GameObject(L"automaticdoor", L"building"));
    EXPECT_EQ(*automatic->Vec3At(DOORRECTDIMENSION), Vec3f(120.0f, 60.0f, 220.0f));
    EXPECT_EQ(*automatic->Vec3At(DOORRECTOFFSET), Vec3f(0.0f, -80.0f, 0.0f));
}

// The three controllers must share one interval and multiplicator; a change to one alone would let
// door state and animation drift out of step.
TEST_F(DoorBundledDataTest, TheDoorControllersRunInStepEveryFifthTick)
{
    DoorController doors;
    DoorAnimController animations;
    TriggerAnimController triggers;
    doors.SetName("door");
    animations.SetName("dooranim");
    triggers.SetName("triggeranim");
    // Plain pointers to the locals above, used through the common base; the vector owns nothing.
    // The names were set first because they tell ReadBaseSettings which settings to read.
    for (AIController* controller : std::vector<AIController*>{&doors, &animations, &triggers})
    {
        ASSERT_TRUE(controller->ReadBaseSettings());
        EXPECT_EQ(controller->GetUpdateInterval(), 5) << controller->GetName();
        EXPECT_EQ(controller->GetMultiplicator(), 1) << controller->GetName();
    }
}
} // namespace
