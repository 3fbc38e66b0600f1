// What the actor kinds ask about one actor: the weather it bears, a roofed building behind its
// listed doors, a path it follows.
#include "AIFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/ActorControllerPredicates.h"

#include <vector>

// A row builds a new actor and overwrites the shared weather before asking, so no row depends on
// the one before it.
TEST_F(AIFixture, WeatherTooBadForTheActor)
{
    struct Case
    {
        const char* name;
        float bearable; // < 0: no MAXWEATHER
        bool indoor;
        float weather;
        bool tooBad;
    };
    // The comparison is strict: 0.5 against a limit of 0.5 is still bearable. Indoors 0.5 becomes
    // 0.4, so 0.45 is already too bad, and 0.25 becomes 0.15, which falls under the 0.2 threshold
    // and switches the limit off even at weather 1.0.
    const Case cases[] = {
        {"worse than it bears", 0.5f, false, 0.6f, true},
        {"just what it bears", 0.5f, false, 0.5f, false},
        {"indoors it bears 0.1 less", 0.5f, true, 0.45f, true},
        {"a limit of 0.2 or less is no limit", 0.2f, false, 1.0f, false},
        {"indoors the limit may fall to none", 0.25f, true, 1.0f, false},
        {"without a limit", -1.0f, false, 1.0f, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = MakeObject(id++);
        // A negative value leaves the property off the actor, so that row checks a missing limit
        // and not an odd number.
        if (c.bearable >= 0.0f)
        {
            actor->AddFloat("maxweather", c.bearable);
        }
        actor->AddBool("indoor", c.indoor);
        AIWEATHERSYSTEM()->m_Weather = c.weather;
        EXPECT_EQ(IsWeatherTooBad(actor), c.tooBad) << c.name;
    }
    EXPECT_FALSE(IsWeatherTooBad(GameObjectPtr()));
}

TEST_F(AIFixture, RoofedBuildingBehindAListedDoor)
{
    // Doors 10-13 each lead into one building 20-23.
    const struct
    {
        // The index ties the table to the ids: door 10 leads to a roofless building, 11 to a
        // roofed vendor, 12 and 13 to roofed buildings without a vendor.
        bool roofing, vendor;
    } buildings[] = {{false, false}, {true, true}, {true, false}, {true, false}};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        GameObjectPtr door = MakeObject(10 + i);
        GameObjectPtr building = MakeObject(20 + i);
        door->AddULongList("linkedobjects", {});
        building->AddULongList("linkedobjects", {});
        building->AddBool("building", true);
        building->AddBool("roofing", buildings[i].roofing);
        building->AddBool("vendor", buildings[i].vendor);
        LinkObjectPtrs(door, building);
    }
    struct Case
    {
        const char* name;
        bool animal;
        std::vector<std::uint32_t> doors;
        std::vector<float> ratings;
        bool found;
    };
    // The search must go past a door that fails: 10 has no roof, so the first row is decided by
    // 12, and the animal is turned away at 11 and accepted at 13, where a rating of 0.5 is enough.
    // With one rating for {10, 12}, door 12 has none at its position and drops out.
    const Case cases[] = {
        {"an open roofed building", false, {10, 12}, {1.0f, 1.0f}, true},
        {"no roof", false, {10}, {1.0f}, false},
        {"a door rated 0 does not count", false, {12}, {0.0f}, false},
        {"a roofed shop shelters visitors", false, {11}, {1.0f}, true},
        {"but not animals", true, {11}, {1.0f}, false},
        {"an animal finds the stable further on", true, {11, 13}, {1.0f, 0.5f}, true},
        {"ratings shorter than the list leave the rest out", false, {10, 12}, {1.0f}, false},
        {"a door that is gone", false, {99}, {1.0f}, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = MakeObject(id++);
        actor->AddBool("animal", c.animal);
        actor->AddULongList("listdoor", c.doors);
        actor->AddFloatList("listdoorvalue", c.ratings);
        EXPECT_EQ(HasRoofedBuildingDoor(actor), c.found) << c.name;
    }
    EXPECT_FALSE(HasRoofedBuildingDoor(MakeObject(9)));
    EXPECT_FALSE(IsFollowingPath(MakeObject(8)));
}
