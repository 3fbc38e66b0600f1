// The veterinarian: which animals it treats, the player's requests to heal or sterilise, the work of
// a treatment (topping up the patient's needs, the cure after the healing time), its tools, its
// idle rule while healing and its reports of patients it cannot reach.
#include "StaffKindFixture.h"

#include "base/time/CDateImpl.h"
#include "game/ai/AppAI.h"
#include "game/ai/VeterinaryAIController.h"

#include <cstdint>
#include <limits>
#include <string>

namespace
{
// Sets up three diseases and a veterinarian with one cure skill, so each test can choose between
// an illness it can cure, one it cannot and one without a cure.
class VeterinaryAIControllerTest : public StaffKindFixture
{
protected:
    void SetUp() override
    {
        StaffKindFixture::SetUp();
        // The cure is the name of a skill. Flu asks for the one Vet() has, worms for one it lacks,
        // and mystery names none.
        WriteData("disease/flu.ini", "diseasecure = healflu\n");
        WriteData("disease/worms.ini", "diseasecure = healworms\n");
        WriteData("disease/mystery.ini", "diseasecure = \n");
        StartStore();
        // Comes last: the table is filled from the files, so they have to be written and the store
        // started before.
        APPAI()->LoadDiseaseTable();
    }

    // Knows a single cure, healflu; worms is the counterexample throughout.
    GameObjectPtr Vet() { return Member("vet", {"healflu"}); }
    // An active animal outdoors with the disease (healthy when empty).
    GameObjectPtr Animal(const std::string& disease)
    {
        GameObjectPtr animal = Thing("animal", std::nullopt);
        animal->AddString("disease", disease);
        return animal;
    }
    static std::string Disease(const GameObjectPtr& animal) { return *animal->StringAt(DISEASE); }

    AreaStaff<VeterinaryAIController> vetAI;
};

TEST_F(VeterinaryAIControllerTest, TreatableAnimalsAndTheirCures)
{
    const GameObjectPtr vet = Vet();
    GameObjectPtr indoor = Animal("flu");
    indoor->AddBool("indoor", true);
    GameObjectPtr dying = Animal("flu");
    // The current state is still another one; the target state 18 alone has to be enough to refuse
    // the animal.
    dying->AddLong("aistate", 2);
    dying->AddLong("aistatetarget", 18);
    GameObjectPtr inactive = Animal("flu");
    *inactive->BoolAt(ACTIVE) = false;
    struct Case
    {
        const char* what;
        GameObjectPtr animal;
        AnimCode animation;
        float amount;
    };
    // The returned animation and the amount answer two questions. An animal that may be treated
    // gives 302 even when there is nothing to cure, with amount 0; one that may not be treated
    // gives 0 for both.
    const Case cases[] = {
        {"a healthy animal: a job of nothing", Animal(""), 302, 0.0f},
        {"a disease it can cure", Animal("flu"), 302, 1.0f},
        {"a cure skill it lacks", Animal("worms"), 302, 0.0f},
        {"a disease without a cure name", Animal("mystery"), 302, 0.0f},
        {"a disease the table does not know", Animal("plague"), 302, 0.0f},
        {"indoors", indoor, 0, 0.0f},
        {"being removed", dying, 0, 0.0f},
        {"inactive", inactive, 0, 0.0f},
        {"no animal", Thing("shit", 0.0f), 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Starts at a value that is never expected, so a refusal has to write 0 and not leave the
        // amount as it was.
        float amount = -1.0f;
        EXPECT_EQ(vetAI.CanSatisfyNeed(vet, c.animal, 53, amount), c.animation) << c.what;
        EXPECT_EQ(amount, c.amount) << c.what;
    }
}

TEST_F(VeterinaryAIControllerTest, RequestsToHealAndToSterilise)
{
    const GameObjectPtr vet = Vet();
    GameObjectPtr fertile = Animal("");
    fertile->AddBool("sterile", false);
    GameObjectPtr sterile = Animal("");
    sterile->AddBool("sterile", true);
    // Fertile, but no animal the veterinarian may treat.
    const auto fertileBut = [&](const char* what)
    {
        GameObjectPtr animal = Animal("");
        animal->AddBool("sterile", false);
        if (std::string(what) == "inactive")
        {
            *animal->BoolAt(ACTIVE) = false;
        }
        else if (std::string(what) == "indoor")
        {
            animal->AddBool("indoor", true);
        }
        else if (std::string(what) == "dying")
        {
            animal->AddLong("aistate", 18);
            animal->AddLong("aistatetarget", 18);
        }
        else
        {
            *animal->BoolAt(ANIMAL) = false;
        }
        return animal;
    };
    struct Case
    {
        const char* what;
        GameObjectPtr animal;
        // A float, as the rating takes the animation as a number from the job's data; this is why
        // NaN is a possible input.
        float animation;
        bool rated;
        float score;
    };
    // Stricter than the need query: the healthy animal, which got animation 302 with amount 0
    // there, is no valid target for a request. Sterilising needs the variable to be present and
    // false, so an animal without it is refused like a sterile one.
    const Case cases[] = {
        {"healing a curable animal", Animal("flu"), 302.0f, true, 1.0f},
        {"healing a healthy animal", Animal(""), 302.0f, false, 0.0f},
        {"healing without the cure skill", Animal("worms"), 302.0f, false, 0.0f},
        {"sterilising a fertile animal", fertile, 337.0f, true, 1.0f},
        {"sterilising a sterile animal", sterile, 337.0f, false, 0.0f},
        {"sterilising an animal without STERILE", Animal(""), 337.0f, false, 0.0f},
        {"sterilising an inactive animal", fertileBut("inactive"), 337.0f, false, 0.0f},
        {"sterilising an animal indoors", fertileBut("indoor"), 337.0f, false, 0.0f},
        {"sterilising a dying animal", fertileBut("dying"), 337.0f, false, 0.0f},
        {"sterilising what is no animal", fertileBut("no animal"), 337.0f, false, 0.0f},
        {"another animation", fertile, 301.0f, false, 0.0f},
        {"an animation that is no number", fertile, std::numeric_limits<float>::quiet_NaN(), false, 0.0f},
    };
    for (const Case& c : cases)
    {
        // A refused target must reset the score to 0 and not keep this -1.
        float score = -1.0f;
        EXPECT_EQ(vetAI.RateJobTarget(vet, c.animal, c.animation, score), c.rated) << c.what;
        EXPECT_EQ(score, c.score) << c.what;
    }
}

TEST_F(VeterinaryAIControllerTest, HealingTopsUpLowNeedsAndCuresAfterTheHealingTime)
{
    const GameObjectPtr vet = Vet();
    // Puts the veterinarian into the given animation as if it had run for that time, then does one
    // work update. True means the work goes on, false that it has ended, whether by a cure or
    // because there was nothing to do.
    const auto heal = [&](const GameObjectPtr& animal, float moveTime, AnimCode animation = 302)
    {
        *vet->AnimCodeAt(ANIMATION) = animation;
        *vet->FloatAt(MOVETIME) = moveTime;
        return vetAI.ApplyWork(vet, animal);
    };
    // By default the cure comes when the animation ran 10 seconds, on land and in water.
    const GameObjectPtr patient = Animal("flu");
    // Just short of the limit the work continues and the illness stays; at exactly 10 seconds it
    // ends with the cure, so the limit itself counts.
    EXPECT_TRUE(heal(patient, 9.9f));
    EXPECT_EQ(Disease(patient), "flu");
    EXPECT_FALSE(heal(patient, 10.0f));
    EXPECT_EQ(Disease(patient), "");
    const GameObjectPtr swimmer = Animal("flu");
    EXPECT_FALSE(heal(swimmer, 10.0f, 320));
    EXPECT_EQ(Disease(swimmer), "");
    // Stays on the veterinarian for the rest of the test, so later treatments run with 4 seconds
    // in place of 10.
    vet->AddFloat("timeheal", 4.0f);
    const GameObjectPtr quick = Animal("flu");
    EXPECT_FALSE(heal(quick, 4.0f));
    EXPECT_EQ(Disease(quick), "") << "the veterinarian's own healing time";
    // Without the cure skill the work stops at once and the animal stays ill.
    const GameObjectPtr wormy = Animal("worms");
    EXPECT_FALSE(heal(wormy, 0.0f));
    EXPECT_EQ(Disease(wormy), "worms");

    // Rest and food at or below one half rise by 0.1; a suckling animal is given only milk.
    const std::int64_t ticks = static_cast<std::int64_t>(GLOBALDATE()->m_TicksPerDay) * 60;
    struct Case
    {
        const char* what;
        bool suckling;
        const char* need;
        NeedCode code;
        float before;
        float after;
    };
    // The limit of one half is included: 0.5 rises to 0.6, while 0.55 stays. Rest rises for a
    // suckling too, since the restriction to milk concerns food.
    const Case cases[] = {
        {"rest 0.5", false, "satrest", 10, 0.5f, 0.6f},
        {"rest 0.55", false, "satrest", 10, 0.55f, 0.55f},
        {"fruit", false, "satfruit", 18, 0.2f, 0.3f},
        {"a suckling's milk", true, "satmilk", 54, 0.45f, 0.55f},
        {"a suckling's fruit", true, "satfruit", 18, 0.2f, 0.2f},
        {"a suckling's rest", true, "satrest", 10, 0.2f, 0.3f},
        {"work is no care need", false, "satwork", 53, 0.2f, 0.2f},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal("");
        // Holds just the need under test, so no other need takes part in the update.
        animal->AddNeedCodeList("needlist", {c.code});
        animal->AddFloat(c.need, c.before);
        animal->AddLong("durationlactation", 2);
        animal->AddInt64("lifecount", c.suckling ? ticks - 1 : ticks);
        // The needs are raised even though the animal is healthy and the work ends with this same
        // update.
        EXPECT_FALSE(heal(animal, 0.0f)) << "a healthy animal ends the work: " << c.what;
        EXPECT_NEAR(*animal->FloatAtByName(c.need), c.after, 1e-6f) << c.what;
        heal(animal, 0.0f);
        if (c.after != c.before)
        {
            // The rule is applied again to the new value: fruit goes from 0.3 to 0.4, but rest at
            // 0.6 and milk at 0.55 are now above one half and stay.
            EXPECT_NEAR(*animal->FloatAtByName(c.need), c.after + (c.after <= 0.5f ? 0.1f : 0.0f), 1e-6f)
                << "a second update: " << c.what;
        }
    }

    // Waiting lasts 20 seconds; sterilising and a removed patient give no work.
    EXPECT_TRUE(heal(GameObjectPtr(), 19.9f, 113));
    EXPECT_FALSE(heal(GameObjectPtr(), 20.0f, 139));
    EXPECT_FALSE(heal(Animal("flu"), 0.0f, 337));
    GameObjectPtr dying = Animal("flu");
    dying->AddLong("aistate", 2);
    dying->AddLong("aistatetarget", 18);
    // 20 seconds are well past the healing time, so it is the dying state that prevents the cure.
    EXPECT_FALSE(heal(dying, 20.0f));
    EXPECT_EQ(Disease(dying), "flu");
}

TEST_F(VeterinaryAIControllerTest, ToolsAndTheIdleRuleWhileHealing)
{
    const GameObjectPtr vet = Vet();
    struct Case
    {
        AnimCode animation;
        int lines;
    };
    // The veterinarian holds no tools, so each tool the animation calls for leaves one log line.
    // The land treatment asks for both, the one in water and the sterilising for none.
    for (const Case c : {Case{302, 1}, Case{320, 0}, Case{337, 0}})
    {
        console.clear();
        vetAI.EquipItems(vet, c.animation);
        EXPECT_EQ(MissingItemLines(L"VeterinaryAI", L"rucksack_firstaid"), c.lines) << c.animation;
        EXPECT_EQ(MissingItemLines(L"VeterinaryAI", L"syringe"), c.lines) << c.animation;
    }
    for (const std::int32_t healing : {302, 320})
    {
        std::int32_t animation = healing;
        vetAI.ChooseIdleAnimation(vet, animation);
        // The choice may replace the animation through the reference, but a treatment in progress
        // has to come back unchanged.
        EXPECT_EQ(animation, healing);
    }
}

TEST_F(VeterinaryAIControllerTest, BlockedPatients)
{
    using Labels = std::vector<std::wstring>;
    const GameObjectPtr vet = Vet();
    const GameObjectPtr ill = Animal("flu");
    const GameObjectPtr healthy = Animal("");
    // A value of 0 marks a job that cannot be reached. The null entry and the healthy animal are
    // passed over without a line, and the ill one is reported from the third place, the last that
    // is looked at.
    SetJobs(vet, true, {GameObjectPtr(), healthy, ill}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Messages(vetAI, vet, 4), (Labels{L"blockedanimal", L"happy"}));
    EXPECT_EQ(Messages(vetAI, vet, 1), Labels{L"blockedanimal"});
    SetJobs(vet, true, {ill}, {0.5f});
    EXPECT_EQ(Messages(vetAI, vet, 4), Labels{L"happy"}) << "reachable";
    // The same ill and unreachable animal moved to the fourth place is no longer reported. The
    // healthy ones before it still use up the three places.
    SetJobs(vet, true, {healthy, healthy, healthy, ill}, {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Messages(vetAI, vet, 4), Labels{L"happy"}) << "beyond the third entry";
}
} // namespace
