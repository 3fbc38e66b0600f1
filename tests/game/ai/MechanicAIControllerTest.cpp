// The mechanic: which installations are its jobs (through their doors too) and how much their wear
// matters, the player's requests, repair steps, its tools and its one blocked-job report per call.
#include "StaffKindFixture.h"

#include "base/GameObject/ObjectLinks.h"
#include "game/ai/MechanicAIController.h"

#include <limits>

namespace
{
// Checks MechanicAIController through direct calls on hand-made objects: each job is an object
// with a flag and an optional DECAY value, and the expected animation, amount or message follows
// from these. The helpers below build the mechanic and the kinds of job that need extra keys.
// Rating, repairing, equipping and reporting are tested apart, so no test depends on the state
// another one left.
class MechanicAIControllerTest : public StaffKindFixture
{
protected:
    GameObjectPtr Mechanic() { return Member("mechanic", {}); }
    // Both link lists start empty, so an object made here is linked to nothing until
    // LinkObjectPtrs joins it to another. An empty decay makes an object without DECAY.
    GameObjectPtr Linkable(const char* flag, std::optional<float> decay)
    {
        GameObjectPtr thing = Thing(flag, decay);
        thing->AddULongList("linkedobjects", {});
        thing->AddBoolList("linkeddirections", {});
        return thing;
    }
    // The "wastecontainer" key is added only on request, so a plain service covers the case where
    // the key is absent altogether.
    GameObjectPtr Service(float decay, bool wasteContainer = false)
    {
        GameObjectPtr service = Thing("service", decay);
        if (wasteContainer)
        {
            service->AddBool("wastecontainer", true);
        }
        return service;
    }

    AreaStaff<MechanicAIController> mechanicAI;
};

TEST_F(MechanicAIControllerTest, RepairableObjectsAndTheirWear)
{
    const GameObjectPtr mechanic = Mechanic();
    // Its wear of 0.5 would be worth a walk; only the cleared ACTIVE flag rules it out.
    GameObjectPtr idle = Thing("decoration", 0.5f);
    *idle->BoolAt(ACTIVE) = false;
    const GameObjectPtr hall = Linkable("building", 0.6f);
    hall->AddBool("entertainment", true);
    const GameObjectPtr door = Linkable("door", std::nullopt);
    LinkObjectPtrs(door, hall);
    // It has the ride flag and wear of 0.9 of its own, yet must count for nothing: a door is
    // judged by the building it links to, not by its own values.
    const GameObjectPtr lonelyDoor = Linkable("door", 0.9f);
    lonelyDoor->AddBool("ride", true);
    // An animation of 0 means the object is no job at all. The amount is also the score expected
    // from RateJobTarget, which must accept the job exactly when the amount is above zero.
    struct Case
    {
        const char* what;
        GameObjectPtr job;
        AnimCode animation;
        float amount;
    };
    // Wear counts as it is up to a breakdown and tenfold from there: 0.5 stays 0.5, while 1.0
    // gives 10 and 1.2 gives 12. At 0.15 the object still gets animation 307, but its amount is 0.
    const Case cases[] = {
        {"a ride at 0.15 is not worth a walk", Thing("ride", 0.15f), 307, 0.0f},
        {"a ride at 0.2", Thing("ride", 0.2f), 307, 0.2f},
        {"a ride at 0.5", Thing("ride", 0.5f), 307, 0.5f},
        {"a broken-down ride at 1.2 counts tenfold", Thing("ride", 1.2f), 307, 12.0f},
        {"an entertainment", Thing("entertainment", 0.4f), 307, 0.4f},
        {"a decoration", Thing("decoration", 1.0f), 307, 10.0f},
        {"a service", Service(0.3f), 307, 0.3f},
        {"a waste container", Service(0.9f, true), 0, 0.0f},
        {"an inactive decoration", idle, 0, 0.0f},
        {"a ride without DECAY", Thing("ride", std::nullopt), 0, 0.0f},
        {"a door: its building's wear", door, 307, 0.6f},
        {"a door of no building", lonelyDoor, 0, 0.0f},
        {"anything else", Thing("shit", 0.5f), 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Starting at -1 shows that the call writes the amount itself, including the 0 for objects
        // that are no job.
        float amount = -1.0f;
        EXPECT_EQ(mechanicAI.CanSatisfyNeed(mechanic, c.job, 53, amount), c.animation) << c.what;
        EXPECT_NEAR(amount, c.amount, 1e-5f) << c.what;
        float score = -1.0f;
        EXPECT_EQ(mechanicAI.RateJobTarget(mechanic, c.job, 307.0f, score), c.amount > 0.0f) << c.what;
        EXPECT_NEAR(score, c.amount, 1e-5f) << c.what;
    }
    // The same ride at 0.5 was accepted for 307 above, so these refusals come from the requested
    // animation alone, whether it is another code or not a number.
    float score = -1.0f;
    EXPECT_FALSE(mechanicAI.RateJobTarget(mechanic, Thing("ride", 0.5f), 301.0f, score));
    EXPECT_FALSE(
        mechanicAI.RateJobTarget(mechanic, Thing("ride", 0.5f), std::numeric_limits<float>::quiet_NaN(), score));
}

TEST_F(MechanicAIControllerTest, RepairInStepsOfATenth)
{
    const GameObjectPtr mechanic = Mechanic();
    *mechanic->AnimCodeAt(ANIMATION) = 307;
    const GameObjectPtr ride = Thing("ride", 0.25f);
    // The result tells whether work remains: 0.25 falls to 0.15 and then 0.05, both true. The
    // third step would pass zero, so it stops at exactly 0 and returns false.
    EXPECT_TRUE(mechanicAI.ApplyWork(mechanic, ride));
    EXPECT_NEAR(Decay(ride), 0.15f, 1e-6f);
    EXPECT_TRUE(mechanicAI.ApplyWork(mechanic, ride));
    EXPECT_NEAR(Decay(ride), 0.05f, 1e-6f);
    EXPECT_FALSE(mechanicAI.ApplyWork(mechanic, ride));
    EXPECT_EQ(Decay(ride), 0.0f);
    EXPECT_FALSE(mechanicAI.ApplyWork(mechanic, ride)) << "nothing left to repair";

    struct Case
    {
        const char* what;
        GameObjectPtr job;
    };
    // The mechanic still plays 307 here, so each refusal is due to the job and not to the
    // animation.
    const Case none[] = {
        {"a waste container", Service(0.5f, true)},
        {"a door is not mapped to its building here", Linkable("door", 0.5f)},
        {"no DECAY", Thing("ride", std::nullopt)},
        {"wear that is no number", Thing("ride", std::numeric_limits<float>::quiet_NaN())},
    };
    for (const Case& c : none)
    {
        EXPECT_FALSE(mechanicAI.ApplyWork(mechanic, c.job)) << c.what;
    }
    *mechanic->AnimCodeAt(ANIMATION) = 110;
    EXPECT_FALSE(mechanicAI.ApplyWork(mechanic, Thing("ride", 0.5f))) << "another animation";
}

TEST_F(MechanicAIControllerTest, ToolsAndOneBlockedJobPerCall)
{
    const GameObjectPtr mechanic = Mechanic();
    struct Case
    {
        AnimCode animation;
        int lines;
    };
    for (const Case c : {Case{107, 1}, Case{307, 1}, Case{321, 0}, Case{110, 0}})
    {
        // Emptied for each case, so that lines from an earlier animation are not counted again.
        console.clear();
        mechanicAI.EquipItems(mechanic, c.animation);
        EXPECT_EQ(MissingItemLines(L"MechanicAI", L"rucksack_toolbox"), c.lines) << c.animation;
        EXPECT_EQ(MissingItemLines(L"MechanicAI", L"tool"), c.lines) << c.animation;
    }

    using Labels = std::vector<std::wstring>;
    const GameObjectPtr worn = Thing("ride", 0.5f);
    const GameObjectPtr broken = Thing("ride", 1.0f);
    const GameObjectPtr brokenToo = Thing("entertainment", 1.0f);
    const GameObjectPtr kiosk = Service(1.0f);
    // The third list holds one value per job, in the same order; 0 marks a job as blocked. The
    // kiosk stands first, yet the ride is reported, so the order of the list does not decide.
    SetJobs(mechanic, false, {kiosk, broken, brokenToo}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Messages(mechanicAI, mechanic, 4), Labels{L"blockedride"}) << "rides first, one only, no happy";
    SetJobs(mechanic, false, {worn, kiosk}, {0.0f, 0.0f});
    EXPECT_EQ(Messages(mechanicAI, mechanic, 4), Labels{L"blockedservice"}) << "a worn ride is not reported";
    SetJobs(mechanic, false, {broken, kiosk}, {0.5f, 0.5f});
    EXPECT_EQ(Messages(mechanicAI, mechanic, 4), Labels{L"happy"}) << "both reachable";
    // With no value for the job, even a broken ride is not taken as blocked.
    SetJobs(mechanic, false, {broken}, {});
    EXPECT_EQ(Messages(mechanicAI, mechanic, 4), Labels{L"happy"}) << "an entry without a value";
}
} // namespace
