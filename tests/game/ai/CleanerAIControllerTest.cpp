// The cleaner: which litter and waste containers are its jobs and how much they matter, its rating
// of a job the player asks for, the work steps, its tools and its blocked-job reports.
#include "NotANumber.h"
#include "StaffKindFixture.h"

#include "game/ai/CleanerAIController.h"

#include <limits>

namespace
{
using testsupport::kNaN;

// Calls the controller's methods one at a time on cleaners and jobs built by hand. Nothing runs in
// between, so each result follows from the variables the test has just set.
class CleanerAIControllerTest : public StaffKindFixture
{
protected:
    GameObjectPtr Cleaner() { return Member("cleaner", {}); }

    // The ids in its outside set count as lying outside the cleaner's area, which lets a test move
    // a job out without changing positions.
    AreaStaff<CleanerAIController> cleanerAI;
};

TEST_F(CleanerAIControllerTest, JobsAndWhatTheyMatter)
{
    const GameObjectPtr plain = Cleaner();
    GameObjectPtr ofBuilding = Cleaner();
    ofBuilding->AddULong("parentid", 0);
    GameObjectPtr ofOther = Cleaner();
    ofOther->AddULong("parentid", 7);
    GameObjectPtr tired = Cleaner();
    tired->AddFloat("decay", 0.3f);
    GameObjectPtr inactive = Thing("waste", std::nullopt);
    *inactive->BoolAt(ACTIVE) = false;

    struct Case
    {
        const char* what;
        GameObjectPtr cleaner;
        GameObjectPtr job;
        AnimCode animation;
        float amount;
    };
    // Litter is weighed by the cleaner and a container by its own DECAY: 1 - 0.3 = 0.7 for the
    // tired cleaner, 1 - 0.2 = 0.8 for the container. Some rows return a work animation with an
    // amount of 0, so a caller has to look at both results.
    const Case cases[] = {
        {"litter, cleaner without PARENTID or DECAY", plain, Thing("waste", std::nullopt), 301, 1.0f},
        {"litter, PARENTID 0 counts double", ofBuilding, Thing("waste", std::nullopt), 301, 2.0f},
        {"litter, another PARENTID", ofOther, Thing("waste", std::nullopt), 301, 0.0f},
        {"litter, the cleaner's DECAY", tired, Thing("waste", std::nullopt), 301, 0.7f},
        {"a container a fifth emptied", plain, Thing("wastecontainer", 0.2f), 308, 0.8f},
        {"a container beyond a fifth", plain, Thing("wastecontainer", 0.25f), 308, 0.0f},
        {"a container without DECAY", plain, Thing("wastecontainer", std::nullopt), 308, 1.0f},
        {"inactive litter", plain, inactive, 0, 0.0f},
        {"anything else", plain, Thing("shit", 0.0f), 0, 0.0f},
        {"no object", plain, GameObjectPtr(), 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Starting from -1 shows that the method writes the amount even when it finds no job and
        // returns 0.
        float amount = -1.0f;
        EXPECT_EQ(cleanerAI.CanSatisfyNeed(c.cleaner, c.job, 53, amount), c.animation) << c.what;
        EXPECT_NEAR(amount, c.amount, 1e-6f) << c.what;
    }
}

TEST_F(CleanerAIControllerTest, RatingOfARequestedJobComesFromTheWorkList)
{
    const GameObjectPtr cleaner = Cleaner();
    const GameObjectPtr litter = Thing("waste", std::nullopt);
    const GameObjectPtr bin = Thing("wastecontainer", 0.5f);
    // The litter is listed twice with different ratings, so the lookup must stop at the first
    // entry and give 0.75, not 0.5.
    SetJobs(cleaner, false, {bin, litter, litter}, {0.25f, 0.75f, 0.5f});
    struct Case
    {
        const char* what;
        GameObjectPtr job;
        float animation;
        bool rated;
        float score;
    };
    // Being rated and having a score are separate: litter that is not listed is still accepted,
    // with a score of 0, while an emptied container is refused. In each refused row the score must
    // be 0 too.
    const Case cases[] = {
        {"listed litter: its first entry", litter, 301.0f, true, 0.75f},
        {"litter not listed", Thing("waste", std::nullopt), 301.0f, true, 0.0f},
        {"a container not yet empty", bin, 308.0f, true, 0.25f},
        {"an emptied container", Thing("wastecontainer", 1.0f), 308.0f, false, 0.0f},
        {"a container without DECAY", Thing("wastecontainer", std::nullopt), 308.0f, false, 0.0f},
        {"litter asked to be emptied", litter, 308.0f, false, 0.0f},
        {"another animation", litter, 305.0f, false, 0.0f},
        {"an animation that is no number", litter, kNaN, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        float score = -1.0f;
        EXPECT_EQ(cleanerAI.RateJobTarget(cleaner, c.job, c.animation, score), c.rated) << c.what;
        EXPECT_EQ(score, c.score) << c.what;
    }
}

TEST_F(CleanerAIControllerTest, WorkSteps)
{
    const GameObjectPtr cleaner = Cleaner();
    // Sets the animation and how long it has run, then does a single work step. True means the job
    // goes on, false that it is over or was never possible.
    const auto work = [&](AnimCode animation, const GameObjectPtr& job, float moveTime)
    {
        *cleaner->AnimCodeAt(ANIMATION) = animation;
        *cleaner->FloatAt(MOVETIME) = moveTime;
        return cleanerAI.ApplyWork(cleaner, job);
    };
    // Litter goes at the first step at which the clean animation ran three seconds.
    const GameObjectPtr litter = Thing("waste", std::nullopt);
    EXPECT_TRUE(work(301, litter, 2.99f));
    EXPECT_TRUE(Exists(litter->GetId()));
    // False is the good outcome here: the litter is removed in the same step that ends the job.
    EXPECT_FALSE(work(301, litter, 3.0f));
    EXPECT_FALSE(Exists(litter->GetId()));
    EXPECT_FALSE(work(301, Thing("wastecontainer", 0.0f), 0.0f)) << "a container is not litter";

    // A container from 0.3 empties in four steps: 0.5, 0.7, 0.9, then 1.0 ends the job.
    const GameObjectPtr bin = Thing("wastecontainer", 0.3f);
    std::vector<float> steps;
    // The limit of 10 keeps the test from hanging if a container never got empty. The animation
    // time stays at 0 throughout, since emptying does not wait for the three seconds that litter
    // needs.
    while (steps.size() < 10 && work(308, bin, 0.0f))
    {
        steps.push_back(Decay(bin));
    }
    // The fourth step would reach 0.9 + 0.2 = 1.1, is held at 1.0 and returns false, so only three
    // values are collected.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 0.5f, 1e-6f);
    EXPECT_NEAR(steps[2], 0.9f, 1e-6f);
    EXPECT_EQ(Decay(bin), 1.0f);
    const GameObjectPtr broken = Thing("wastecontainer", kNaN);
    EXPECT_FALSE(work(308, broken, 0.0f));
    EXPECT_EQ(Decay(broken), 1.0f) << "a DECAY that is no number counts as emptied";
    EXPECT_FALSE(work(308, Thing("wastecontainer", std::nullopt), 0.0f));
    // Five seconds would be long enough for the cleaning animation, so it is the animation code
    // that decides.
    EXPECT_FALSE(work(110, litter, 5.0f)) << "no work in another animation";
}

// Without the items every tool the job needs is named on the console and the cleaner goes on.
TEST_F(CleanerAIControllerTest, ToolsOfEachJobAndMissingItems)
{
    const GameObjectPtr cleaner = Cleaner();
    struct Case
    {
        AnimCode animation;
        int rucksack;
        int vacuum;
    };
    // Litter needs both tools, a container only the rucksack, and the third animation none. The
    // counts are exact, so a tool named twice would fail as well.
    for (const Case c : {Case{301, 1, 1}, Case{308, 1, 0}, Case{110, 0, 0}})
    {
        // Without this the lines of the previous animation would be counted again.
        console.clear();
        cleanerAI.EquipItems(cleaner, c.animation);
        EXPECT_EQ(MissingItemLines(L"CleanerAI", L"rucksack_garbage"), c.rucksack) << c.animation;
        EXPECT_EQ(MissingItemLines(L"CleanerAI", L"vacuum"), c.vacuum) << c.animation;
    }
}

TEST_F(CleanerAIControllerTest, BlockedJobsOfTheFirstThreeEntries)
{
    using Labels = std::vector<std::wstring>;
    const GameObjectPtr cleaner = Cleaner();
    EXPECT_EQ(Messages(cleanerAI, cleaner, 4), Labels{L"happy"}) << "nothing listed";

    const GameObjectPtr bin = Thing("wastecontainer", 0.0f);
    const GameObjectPtr litter = Thing("waste", std::nullopt);
    SetJobs(cleaner, false, {bin, litter}, {0.0f, 0.0f});
    // Both jobs are rated 0, which marks them as blocked. The reports follow the order of the
    // list, and the happy message comes last while there is room under the limit of 4.
    EXPECT_EQ(Messages(cleanerAI, cleaner, 4), (Labels{L"blockedwastecontainer", L"blockedwaste", L"happy"}));
    EXPECT_EQ(Messages(cleanerAI, cleaner, 1), Labels{L"blockedwastecontainer"}) << "two blocked jobs, limit 1";

    // Not blocked: reachable, outside the area, a container not worth 1.0, a missing object.
    const GameObjectPtr worn = Thing("wastecontainer", 0.1f);
    // Each entry fails for its own reason: the first has no object, the second is worth only 1 -
    // 0.1 = 0.9, and the third has a rating above 0 and so can be reached.
    SetJobs(cleaner, false, {GameObjectPtr(), worn, litter}, {0.0f, 0.0f, 0.5f});
    EXPECT_EQ(Messages(cleanerAI, cleaner, 4), Labels{L"happy"});
    SetJobs(cleaner, false, {litter}, {0.0f});
    // The same litter with a rating of 0 was reported above, so its place outside the area is the
    // only thing that silences it here.
    cleanerAI.outside.insert(litter->GetId());
    EXPECT_EQ(Messages(cleanerAI, cleaner, 4), Labels{L"happy"});
    // The litter is used once more below. Left in the set, it would be silent for being outside
    // and the check of the entry limit would prove nothing.
    cleanerAI.outside.clear();
    // Entries beyond the third are never reported.
    SetJobs(cleaner, false, {worn, worn, worn, litter}, {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Messages(cleanerAI, cleaner, 4), Labels{L"happy"});
}
} // namespace
