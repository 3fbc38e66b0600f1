// Wear and its look: DECAY rises by DECAYSPEED per game day while a facility is open (capped at 1,
// nothing on a client or in a replay), the graphic variant follows DECAY in percent and a changed
// pick reloads the graphic; the percentages of the variants; the entertainment needs.
#include "HubFixture.h"
#include "MinimalApplication.h"
#include "NotANumber.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "game/ai/DecayController.h"
#include "game/ai/DecayMorphStateController.h"
#include "game/ai/EntertainmentNeed.h"
#include "game/ai/MorphStatePick.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace decaycases
{
using testsupport::kNaN;

// Both controllers are driven through direct calls on objects that carry just the variables a case
// needs, which makes a left-out variable a case of its own.
class DecayControllersTest : public HubFixture
{
protected:
    // The replay flag and the application are global. The application lives on a test's stack, so
    // a pointer left behind would dangle in the next test. Both are reset before the base fixture
    // takes down the rest.
    void TearDown() override
    {
        RECORDSYSTEM()->SetReplayActive(false);
        SetBaseApplication(nullptr);
        HubFixture::TearDown();
    }
    // A null state leaves MORPHSTATE out altogether, which is not the same as an empty one.
    GameObjectPtr Worn(float decay, const std::vector<std::string>& variants, const char* state)
    {
        GameObjectPtr object = MakeObject(m_nextId++);
        object->AddFloat("decay", decay);
        object->AddStringList("graphicarray", variants);
        if (state)
        {
            object->AddString("morphstate", state);
        }
        return object;
    }
    // Each test gets a new fixture and starts again at 1. Within a test the ids only rise, so
    // objects never share one.
    std::uint32_t m_nextId = 1;
};

TEST_F(DecayControllersTest, OpenFacilitiesWearByTheDayUpToOne)
{
    // Interval 125 of 500 ticks a day: a quarter day per update.
    DecayController decay;
    decay.SetUpdateInterval(125);
    struct Case
    {
        const char* what;
        int open; // -1: no OPEN
        float speed;
        float before;
        float after;
    };
    // Each change is speed * 0.25, so 0.4 gives 0.1, and a speed of -1 takes 0.1 down to -0.15.
    // The wear is limited at the top only.
    const Case cases[] = {
        {"0.9 + 0.25 is capped at 1", 1, 1.0f, 0.9f, 1.0f},
        {"1 stays 1", 1, 1.0f, 1.0f, 1.0f},
        {"a quarter of 0.4", 1, 0.4f, 0.0f, 0.1f},
        {"closed", 0, 1.0f, 0.5f, 0.5f},
        {"no OPEN counts as closed", -1, 1.0f, 0.5f, 0.5f},
        {"a negative speed goes below 0", 1, -1.0f, 0.1f, -0.15f},
        {"a speed that is no number keeps the wear", 1, kNaN, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr facility = MakeObject(m_nextId++);
        // The variable is added only for 0 and 1, so -1 gives a facility that has no OPEN at all.
        if (c.open >= 0)
        {
            facility->AddBool("open", c.open == 1);
        }
        facility->AddFloat("decayspeed", c.speed);
        facility->AddFloat("decay", c.before);
        decay.UpdateObject(facility);
        EXPECT_NEAR(*facility->FloatAt(DECAY), c.after, 1e-6f) << c.what;
    }

    // Nothing changes on a network client or in a replay.
    GameObjectPtr facility = MakeObject(m_nextId++);
    facility->AddBool("open", true);
    facility->AddFloat("decayspeed", 1.0f);
    // This facility would gain 0.25 at an update that went through, so the single check after both
    // updates covers the client and the replay.
    facility->AddFloat("decay", 0.0f);
    MinimalApplication application;
    SetBaseApplication(&application);
    application.SetAppModeFlags(kAppModeClient);
    decay.UpdateObject(facility);
    // The client application is taken away before the replay starts, so that each condition has to
    // stop the wear by itself.
    SetBaseApplication(nullptr);
    RECORDSYSTEM()->SetReplayActive(true);
    decay.UpdateObject(facility);
    EXPECT_EQ(*facility->FloatAt(DECAY), 0.0f);
    decay.UpdateObject(GameObjectPtr());
}

TEST_F(DecayControllersTest, TheVariantFollowsTheWearInPercent)
{
    DecayMorphStateController morph;
    const std::vector<std::string> wear = {"new_0", "used_50", "old_100"};
    struct Case
    {
        float decay;
        std::vector<std::string> variants;
        const char* expected;
    };
    // No entry here is one word followed by a number, not even b_x_1, so the first entry is the
    // fallback at half and at full wear.
    const std::vector<std::string> none = {"a", "b_x_1", "c"};
    // The wear is cut to whole percent and the nearest number wins: 27 is 27 away from 0 but 23
    // from 50, hence used_50. From 100 percent on the highest number is taken instead. At 99 the
    // nearest would be 100, but it is left out.
    const Case cases[] = {
        {0.0f, wear, "new_0"},
        {0.24f, wear, "new_0"},
        {0.25f, wear, "new_0"}, // equal distance: the earlier
        {0.26f, wear, "new_0"}, // its float lies just below: 25
        {0.27f, wear, "used_50"},
        {0.99f, wear, "used_50"}, // 100 takes no part below 100
        {1.0f, wear, "old_100"},
        {1.7f, wear, "old_100"},
        {-0.3f, wear, "new_0"},
        {kNaN, wear, "new_0"},
        {0.29f, {"a_28", "b_29"}, "a_28"}, // 0.29 gives 28
        {0.5f, none, "a"},
        {1.0f, none, "a"},
        // A sign is no number: worn_-5 never wins the highest pick.
        {1.0f, {"worn_-5", "new_0", "old_60"}, "old_60"},
        {0.5f, {"worn_x", "used_40"}, "used_40"},
    };
    for (const Case& c : cases)
    {
        // The starting state appears in none of the variant lists, so a match proves that the
        // update wrote it.
        GameObjectPtr object = Worn(c.decay, c.variants, "default");
        morph.UpdateObject(object);
        EXPECT_EQ(*object->StringAt(MORPHSTATE), c.expected) << c.decay;
    }

    // One entry, or no MORPHSTATE: never changed; attaching picks at once.
    GameObjectPtr single = Worn(1.0f, {"old_100"}, "default");
    morph.UpdateObject(single);
    EXPECT_EQ(*single->StringAt(MORPHSTATE), "default");
    GameObjectPtr stateless = Worn(1.0f, wear, nullptr);
    morph.UpdateObject(stateless);
    EXPECT_FALSE(stateless->HasString(MORPHSTATE));
    GameObjectPtr attached = Worn(0.6f, wear, "default");
    EXPECT_TRUE(morph.AttachObject(attached));
    // A wear of 60 percent is 10 away from 50, and attaching alone has to set the state, with no
    // update before it.
    EXPECT_EQ(*attached->StringAt(MORPHSTATE), "used_50");
    EXPECT_FALSE(morph.AttachObject(GameObjectPtr()));
}

TEST_F(DecayControllersTest, OnlyAChangedPickReloadsTheGraphic)
{
    DecayMorphStateController morph;
    // At 10 percent the nearest variant is new_0, the state the object already has, so the first
    // update has nothing to reload.
    GameObjectPtr object = Worn(0.1f, {"new_0", "used_50", "old_100"}, "new_0");
    object->AddBool("graphic", true);
    GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    // Entered by hand with a null graphic: being listed under its id is enough for the object to
    // count as held.
    graphics->objects[object->GetId()] = GraphicSystemImpl::RegisteredGraphic{nullptr, object};

    morph.UpdateObject(object);
    EXPECT_EQ(graphics->GetQueuedRemovalCount(), 0u);
    EXPECT_EQ(graphics->GetQueuedAdditionCount(), 0u);

    *object->FloatAt(DECAY) = 0.6f;
    morph.UpdateObject(object);
    EXPECT_EQ(*object->StringAt(MORPHSTATE), "used_50");
    // Queued only: the old graphic goes and the new one comes in the graphic system's update.
    EXPECT_EQ(graphics->GetQueuedRemovalCount(), 1u);
    EXPECT_EQ(graphics->GetQueuedAdditionCount(), 1u);
    EXPECT_TRUE(graphics->HasObject(object));
    // The entry was made by hand, so it is taken out by hand, before the fixture is torn down.
    graphics->objects.clear();

    // An object the graphic system does not hold only gets its variables changed.
    GameObjectPtr hidden = Worn(1.0f, {"new_0", "old_100"}, "new_0");
    morph.UpdateObject(hidden);
    EXPECT_EQ(*hidden->StringAt(MORPHSTATE), "old_100");
    // The count is still the 1 left by the first object, so the hidden one has queued nothing.
    EXPECT_EQ(graphics->GetQueuedAdditionCount(), 1u);
}

TEST(MorphStatePickTest, EntriesParseOnlyAsWordAndDigits)
{
    struct Case
    {
        const char* entry;
        bool parses;
        std::uint32_t value;
    };
    // Reading stops at the first character that is no digit, so worn_5x gives 5, while at least
    // one digit must be there. 4294967295 is the largest 32-bit value, and one more is refused
    // instead of wrapping round to 0.
    const Case cases[] = {
        {"worn_50", true, 50},
        {"worn__50", true, 50},
        {"worn_5x", true, 5},
        {"worn_ 7", true, 7},
        {"worn_0", true, 0},
        {"worn_4294967295", true, 4294967295u},
        {"worn", false, 0},
        {"_50", false, 0},
        {"very_worn_50", false, 0},
        {"worn_x", false, 0},
        {"worn_-5", false, 0},
        {"worn_+5", false, 0},
        {"worn_4294967296", false, 0},
        {"", false, 0},
        {"___", false, 0},
    };
    for (const Case& c : cases)
    {
        // A value that no case contains, so a failed parse that still wrote to its output would
        // show.
        std::uint32_t value = 12345;
        EXPECT_EQ(ParseMorphStateEntry(c.entry, value), c.parses) << c.entry;
        EXPECT_EQ(value, c.parses ? c.value : 12345u) << c.entry;
    }
    std::string text = "kept";
    // With an empty list the two picks leave the text as it was, so a caller keeps its old state.
    PickNearestMorphState(10, {}, text);
    PickHighestMorphState({}, text);
    EXPECT_EQ(text, "kept");
    PickHighestMorphState({"a_0", "b_7", "c_7"}, text);
    // Two entries share the highest number, and the earlier one wins.
    EXPECT_EQ(text, "b_7");
}

TEST(EntertainmentNeedTest, TheEntertainmentNeedsAndNoOthers)
{
    for (const NeedCode need : {5, 8, 39, 40, 41, 42, 52, 405})
    {
        EXPECT_TRUE(IsEntertainmentNeed(need)) << need;
    }
    // Mostly the direct neighbours of accepted codes: 38 and 43 lie on either side of 39 to 42,
    // 404 and 406 on either side of 405. The -5 catches a test that loses the sign, since 5 is
    // accepted.
    for (const NeedCode need : {0, 38, 43, 51, 404, 406, -5})
    {
        EXPECT_FALSE(IsEntertainmentNeed(need)) << need;
    }
}
} // namespace decaycases
