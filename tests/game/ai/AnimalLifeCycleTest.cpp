// The animals' life cycle over a small data folder with the game's variable schema: mating and
// conception, births (count, mutation, texture, messages, statistics), growing up, the causes of
// death, and the body that decays into a cadaver. Chance is decided by a seeded generator.
#include "CollisionWorld.h"
#include "FixtureTerrain.h"
#include "HubFixture.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/data/DataStart.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AIObjectInfoScreensHooks.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/AppAI.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/objects/AttachedGameObject.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/MessageSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// Ten ticks a day keep the arithmetic below short: a month of 30 days is 300 ticks, and an update
// interval of 8 ticks is 0.8 of a day.
constexpr std::int64_t kLifeTicksPerDay = 10;
// A year has 360 days, so 3600 ticks here. The cub's AGEPUBESCENCE of 2 becomes 7200 ticks and the
// lioness's AGEDEAD of 20 becomes 72000.
constexpr std::int64_t kLifeTicksPerYear = 360 * kLifeTicksPerDay;
constexpr NeedCode kLifeNeedRest = 10;

// Each test starts from freshly written type files, a fixed calendar and a seeded generator, then
// drives the controller step by step instead of running the game loop. Tests read results from the
// object's own values, the object manager, the message log and the debug log. These logs and
// counts build up within a test, so loops clear them or compare with a value taken before the
// step.
class AnimalLifeCycleTest : public HubFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the hooks, then the data files, and only then
        // StartStore, which has to find both in place. A test that rewrites a type file must call
        // StartStore again before it creates objects of that type.
        HubFixture::SetUp();
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        AddAppGameObjectHooks(hooks);
        hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(hooks);
        // The schema gives each key its type. A key that is typed here but left out of a type's
        // file, such as mutated, is added to the single object by the tests that need it.
        WriteData("datatypes.ini",
                  "animal = bool\nactor = bool\nkind = string\nmale = bool\nenvironmentanimal = bool\nmutated = bool\n"
                  "successorlist = string_vector\nsuccessormutationlist = string_vector\nminbirth = long\n"
                  "maxbirth = long\ndurationgestation = long\ndurationhatch = long\nchancegestation = float\n"
                  "chancemutation = float\nchancetexturechange = float\ntexturelist = string_vector\n"
                  "defaulttexture = string\nagepubescence = long\nagedead = long\nneedcopulate = float\n"
                  "needrest = float\nneedwater = float\nneedflesh = float\nofferflesh = float\n"
                  "decayspeed = float\nmaxdecay = float\ncadavername = string\ndiseasecure = string\n"
                  "parentnodename = string\ngraphicarray = string_vector\ngraphiccast = string_vector\n"
                  "attachmentcastreference = string_vector\n");
        // An adult pair that breeds, its young (one an egg), a grown-up form and a cadaver.
        WriteData("test/lioness.ini", "animal = 1\nactor = 1\nkind = lion\nneedcopulate = 0.01\nneedrest = 0.01\n"
                                      "chancegestation = 1\ndurationgestation = 3\nsuccessorlist = cub\n"
                                      "successormutationlist = whitecub\nminbirth = 1\nmaxbirth = 1\n"
                                      "texturelist = lion_tan, lion_grey\nagedead = 20\nneedwater = 0.01\n"
                                      "needflesh = 0.01\nofferflesh = 10\ndecayspeed = 0.5\n");
        // This mother has no successormutationlist, so she shows what a mutated birth falls back
        // to.
        WriteData("test/plainlioness.ini", "animal = 1\nactor = 1\nkind = lion\nsuccessorlist = cub\n");
        // MALE is what tells the lion from the lioness here: both have the same kind and both have
        // needcopulate.
        WriteData("test/lion.ini",
                  "animal = 1\nactor = 1\nkind = lion\nmale = 1\nneedcopulate = 0.01\nneedrest = 0.01\n");
        WriteData("test/tiger.ini", "animal = 1\nactor = 1\nkind = tiger\nmale = 1\nneedcopulate = 0.01\n");
        // The cub has no needcopulate, so it cannot breed, and its agepubescence of 2 years is
        // 7200 ticks. Its textures share their endings with the lioness's, which lets growing up
        // match cub_grey to lion_grey.
        WriteData("test/cub.ini", "animal = 1\nactor = 1\nkind = lion\nneedrest = 0.01\nagepubescence = 2\n"
                                  "successorlist = lioness\ntexturelist = cub_tan, cub_grey\n");
        WriteData("test/whitecub.ini", "animal = 1\nactor = 1\nkind = lion\nneedrest = 0.01\n");
        // The positive durationhatch is what makes this young an egg: 2 months, or 60 days until
        // it hatches.
        WriteData("test/egg.ini", "animal = 1\nactor = 1\nkind = lion\ndurationhatch = 2\n");
        // A decorative animal has the same needs as the lioness, because the death test sets its
        // rest, water and flesh through Sat, but its births and its death post no messages.
        WriteData("test/decorative.ini", "animal = 1\nactor = 1\nkind = lion\nenvironmentanimal = 1\nneedrest = 0.01\n"
                                         "needwater = 0.01\nneedflesh = 0.01\n"
                                         "successorlist = cub\nminbirth = 1\nmaxbirth = 1\n");
        // The cadaver offers 8 units of flesh against the lioness's 10, so a test can tell whether
        // the remaining meat is converted to the cadaver's own scale or the decay is merely
        // copied.
        WriteData("special/cadaver.ini", "offerflesh = 8\ndecayspeed = 0.1\n");
        StartStore();
        GLOBALDATE()->m_TicksPerDay = kLifeTicksPerDay;
        MTRAND()->Seed(20261216);
        // Each controller update stands for 8 ticks. That is the step by which LIFECOUNT and
        // GESTATIONCOUNT grow below, and the 0.8 day by which a body decays.
        controller.SetUpdateInterval(8);
    }

    static GameObjectPtr Create(const wchar_t* name, const wchar_t* folder = L"test")
    {
        GameObjectPtr object;
        // The fixed spot at 500, 500 matters: the placement test adds its offsets to it, and in
        // the crowd test the cub lands on the same spot as the mother and the rock.
        AppGameObject::CreateObject(object, name, folder, NiPoint3(500.0f, 500.0f, 0.0f), 0.0f, true, 0, 0, 0);
        return object;
    }
    static bool IsLive(const GameObjectPtr& object)
    {
        // The manager is asked because a GameObjectPtr held by a test still points to the object
        // after it was destroyed. Testing the pointer itself would therefore not show that the
        // animal is gone.
        return GAMEOBJECTMANAGER()->ObjectOrNull(object->GetId()) == object;
    }
    static int CountLabel(const std::wstring& label)
    {
        int count = 0;
        for (const auto& message : MESSAGESYSTEM()->GetLog())
        {
            count += message.label == label ? 1 : 0;
        }
        return count;
    }
    static std::wstring NewestLabel()
    {
        // The front of the log is the newest message. An empty log gives an empty string, which
        // lets the death cases expect L"" for an animal that dies silently or does not die.
        return MESSAGESYSTEM()->GetLogCount() == 0 ? std::wstring() : MESSAGESYSTEM()->GetLog().front().label;
    }
    static std::int32_t CountObjects(const wchar_t* name) { return GAMEOBJECTMANAGER()->GetNameCount(name); }
    static float& Sat(const GameObjectPtr& object, NeedCode need)
    {
        // The satisfaction is returned by reference so that a test can set it as well as read it.
        // The object's type must have the need, because the result of FindValue is dereferenced
        // unchecked.
        return *FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Sat, need));
    }

    AnimalAIController controller;
};

// Each row after the first spoils one condition of a mating that would otherwise succeed, so a
// wrong result points to the condition that was ignored.
TEST_F(AnimalLifeCycleTest, ConceptionNeedsALivingFertilePartnerOfTheKindAndTheChance)
{
    struct Case
    {
        const char* name;
        const wchar_t* partnerType;
        std::int32_t partnerState;
        bool partnerSterile;
        float chance;
        bool pregnantBefore;
        bool pregnant;
    };
    const Case cases[] = {
        {"qualifying mating", L"lion", 2, false, 1.0f, false, true},
        {"chance 0", L"lion", 2, false, 0.0f, false, false},
        {"sterile partner", L"lion", 2, true, 1.0f, false, false},
        {"dead partner", L"lion", 18, false, 1.0f, false, false},
        {"inactive partner", L"lion", 22, false, 1.0f, false, false},
        {"partner of another kind", L"tiger", 2, false, 1.0f, false, false},
        {"already pregnant", L"lion", 2, false, 1.0f, true, true},
    };
    for (const Case& c : cases)
    {
        MESSAGESYSTEM()->Clear();
        GameObjectPtr mother = Create(L"lioness");
        GameObjectPtr father = Create(L"lion");
        *mother->FloatAt(CHANCEGESTATION) = c.chance;
        *father->LongAt(AISTATE) = c.partnerState;
        *father->BoolAt(STERILE) = c.partnerSterile;
        // The row's state and sterility were set on the lion made above. A partner of another type
        // replaces him afterwards and keeps the values it was created with.
        if (std::wstring(c.partnerType) != L"lion")
        {
            father = Create(c.partnerType);
        }
        *mother->Int64At(GESTATIONCOUNT) = c.pregnantBefore ? 40 : -1;
        // The female mated with the male as her interactor.
        controller.TryConception(mother, father);
        EXPECT_EQ(AnimalAIController::IsPregnant(mother), c.pregnant) << c.name;
        // A count of -1 means not pregnant and 0 means just conceived. The mother who was already
        // at 40 must stay at 40: a second mating may neither restart her term nor post another
        // message.
        EXPECT_EQ(*mother->Int64At(GESTATIONCOUNT), c.pregnantBefore ? 40 : (c.pregnant ? 0 : -1)) << c.name;
        EXPECT_EQ(CountLabel(L"pregnant"), c.pregnant && !c.pregnantBefore ? 1 : 0) << c.name;
        EXPECT_FALSE(AnimalAIController::IsPregnant(father)) << c.name;
    }

    // The male mated with the female as his interactor: she is the mother either way, and a
    // mutated father makes the pregnancy mutated.
    GameObjectPtr mother = Create(L"lioness");
    GameObjectPtr father = Create(L"lion");
    // The lion's file has no mutated key, so it is added to this one animal.
    father->AddBool("mutated", true);
    // The arguments are swapped compared with the loop above. The lioness's chancegestation of 1
    // makes the conception certain, so only the choice of the mother is in question.
    controller.TryConception(father, mother);
    EXPECT_TRUE(AnimalAIController::IsPregnant(mother));
    EXPECT_TRUE(*mother->BoolAt(MUTATEDFERTILIZATION));
    // Ending a pregnancy has to clear the father's mutation along with the count, or it would
    // carry over into her next pregnancy.
    AnimalAIController::EndPregnancy(mother);
    EXPECT_EQ(*mother->Int64At(GESTATIONCOUNT), -1);
    EXPECT_FALSE(*mother->BoolAt(MUTATEDFERTILIZATION));
}

TEST_F(AnimalLifeCycleTest, GestationCountsOnlyWhilePregnantAndEndsItsDaysAtTheTerm)
{
    GameObjectPtr mother = Create(L"lioness");
    // Three months of 30 days at 10 ticks a day: 900 ticks.
    const std::int64_t term = 3 * 30 * kLifeTicksPerDay;
    // Advancing a female who is not pregnant must leave -1 alone. Adding 500 to it would give 499
    // and turn her pregnant.
    AnimalAIController::AdvanceGestation(mother, 500);
    EXPECT_EQ(*mother->Int64At(GESTATIONCOUNT), -1);
    struct Case
    {
        std::int64_t count;
        std::int32_t days;
    };
    // The remaining days are whole days, rounded down, and not below 0. At 889 of 900 ticks, 11
    // are left, which is 1 day; at 899 a single tick is left, which is 0 days; at 4500 the term is
    // long past and the answer is still 0.
    for (const Case& c :
         {Case{0, 90}, Case{term - kLifeTicksPerDay - 1, 1}, Case{term - 1, 0}, Case{term, 0}, Case{term * 5, 0}})
    {
        *mother->Int64At(GESTATIONCOUNT) = c.count;
        EXPECT_EQ(AnimalAIController::GetRemainingGestationDays(mother), c.days) << c.count;
    }
    *mother->Int64At(GESTATIONCOUNT) = 0;
    // One update advances the age and the pregnancy by the same interval of 8 ticks.
    controller.UpdateGrowth(mother);
    EXPECT_EQ(*mother->Int64At(GESTATIONCOUNT), 8);
    EXPECT_EQ(*mother->Int64At(LIFECOUNT), 8);
    // A dead animal neither ages nor carries on a pregnancy.
    StateMachine::SetAIStateTarget(mother, 18);
    controller.UpdateGrowth(mother);
    EXPECT_EQ(*mother->Int64At(GESTATIONCOUNT), 8);
    EXPECT_EQ(*mother->Int64At(LIFECOUNT), 8);
}

TEST_F(AnimalLifeCycleTest, BirthCountFavoursTheSmallestAndStaysBounded)
{
    GameObjectPtr mother = Create(L"lioness");
    *mother->LongAt(MINBIRTH) = 1;
    *mother->LongAt(MAXBIRTH) = 3;
    int ones = 0;
    const int draws = 3000;
    // The generator is seeded in SetUp, so the 3000 draws give the same share on each run. The
    // tolerance of 0.03 leaves room for a change of seed or of the draws made before.
    for (int i = 0; i < draws; ++i)
    {
        const std::int32_t count = AnimalAIController::DrawBirthCount(mother);
        ASSERT_GE(count, 1);
        ASSERT_LE(count, 3);
        ones += count == 1 ? 1 : 0;
    }
    // One young in two thirds of the births.
    EXPECT_NEAR(static_cast<double>(ones) / draws, 2.0 / 3.0, 0.03);

    struct Case
    {
        std::int32_t least;
        std::int32_t most;
        std::int32_t count;
        const wchar_t* logged;
    };
    // A MAXBIRTH below MINBIRTH is reported and MINBIRTH is used, so 3 and 1 give 3. Huge limits
    // end at kMaxYoungPerBirth. The negative pair is in order, so -4 passes through without a
    // report.
    for (const Case& c :
         {Case{3, 1, 3, L"above MAXBIRTH"}, Case{5, -2000000000, 5, L"above MAXBIRTH"},
          Case{1000000, 2000000, AnimalAIController::kMaxYoungPerBirth, L"capped"}, Case{-4, -2, -4, nullptr}})
    {
        // Two rows expect the same text, so the debug log is emptied for each row to count only
        // its own report.
        debug.clear();
        *mother->LongAt(MINBIRTH) = c.least;
        *mother->LongAt(MAXBIRTH) = c.most;
        EXPECT_EQ(AnimalAIController::DrawBirthCount(mother), c.count) << c.least << " " << c.most;
        // The row without a report looks for MINBIRTH instead and expects no entry.
        EXPECT_EQ(CountDebug(c.logged ? c.logged : L"MINBIRTH"), c.logged ? 1 : 0) << c.least << " " << c.most;
    }
    // A negative count yields no young, and the birth still ends.
    *mother->Int64At(GESTATIONCOUNT) = 900;
    // The mother still has the limits -4 and -2 from the last row, so this birth draws a negative
    // count. It must still end the pregnancy and send her back to Decide, state 2.
    controller.GiveBirth(mother);
    EXPECT_EQ(CountObjects(L"cub"), 0);
    EXPECT_FALSE(AnimalAIController::IsPregnant(mother));
    EXPECT_EQ(StateMachine::GetAIStateTarget(mother), 2);
}

TEST_F(AnimalLifeCycleTest, MutationFollowsTheParentsAndTheChance)
{
    struct Case
    {
        const char* name;
        bool motherMutated;
        bool fatherMutated;
        float chance;
        double mutatedShare;
    };
    // With neither parent mutated the share is the chance itself, 0.2. With both it is the rest, 1
    // - 0.2 = 0.8. With one it is one half whatever the chance, which is why the last two rows use
    // 0.2 and 0.9.
    const Case cases[] = {
        {"neither parent", false, false, 0.2f, 0.2},
        {"both parents", true, true, 0.2f, 0.8},
        {"the mother alone", true, false, 0.2f, 0.5},
        {"the father alone", false, true, 0.9f, 0.5},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr mother = Create(L"lioness");
        // The mother's own mutation is a value of hers, while the father's is known only through
        // MUTATEDFERTILIZATION, which conception left on her. BearYoung therefore needs no father.
        mother->AddBool("mutated", c.motherMutated);
        *mother->BoolAt(MUTATEDFERTILIZATION) = c.fatherMutated;
        mother->AddFloat("chancemutation", c.chance);
        int mutated = 0;
        const int births = 600;
        for (int i = 0; i < births; ++i)
        {
            GameObjectPtr young = AnimalAIController::BearYoung(mother);
            ASSERT_TRUE(young) << c.name;
            // The name tells which list the young came from: whitecub stands only in
            // successormutationlist and cub only in successorlist.
            mutated += young->GetName() == L"whitecub" ? 1 : 0;
            // The young is removed at once, so the 600 births of a row do not pile up in the
            // object manager.
            AppGameObject::DestroyObject(young->GetId(), false, false, false);
        }
        EXPECT_NEAR(static_cast<double>(mutated) / births, c.mutatedShare, 0.06) << c.name;
    }
    // Without a mutation list a mutated young is an ordinary one.
    GameObjectPtr mother = Create(L"plainlioness");
    mother->AddBool("mutated", true);
    *mother->BoolAt(MUTATEDFERTILIZATION) = true;
    // Both parents are mutated, yet each of the twenty young has to be a cub: the ordinary list
    // serves when there is no other.
    for (int i = 0; i < 20; ++i)
    {
        GameObjectPtr young = AnimalAIController::BearYoung(mother);
        ASSERT_TRUE(young);
        EXPECT_EQ(young->GetName(), L"cub");
    }
}

TEST_F(AnimalLifeCycleTest, BirthPostsItsMessagesCountsLiveYoungAndEndsThePregnancy)
{
    struct Case
    {
        const char* name;
        const wchar_t* mother;
        const char* young;
        int births;
        int eggs;
        int offspring;
        int made;
    };
    // A live young counts as a birth at once and an egg does not, though both post "offspring" and
    // the egg adds "egg". A decorative mother's young is counted but not announced. A missing type
    // yields no young, no message and no count, and the pregnancy ends all the same.
    const Case cases[] = {
        {"a live young", L"lioness", "cub", 1, 0, 1, 1},
        {"an egg", L"lioness", "egg", 0, 1, 1, 1},
        {"a decorative mother", L"decorative", "cub", 1, 0, 0, 1},
        {"a type that does not exist", L"lioness", "nothing", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        MESSAGESYSTEM()->Clear();
        // The statistic is kept by kind, so cubs of a lioness count under "lion". It grows from
        // row to row, so only the difference is compared.
        const std::int32_t before = STATISTIC()->GetBirthCount("lion");
        // The names are plain ASCII, so widening them character by character is enough.
        const std::wstring youngName(c.young, c.young + std::char_traits<char>::length(c.young));
        // Cubs from an earlier row are still alive, so the number made is also a difference.
        const std::int32_t madeBefore = CountObjects(youngName.c_str());
        GameObjectPtr mother = Create(c.mother);
        *mother->StringListAt(SUCCESSORLIST) = {c.young};
        *mother->Int64At(GESTATIONCOUNT) = 3 * 30 * kLifeTicksPerDay;
        controller.GiveBirth(mother);
        EXPECT_EQ(STATISTIC()->GetBirthCount("lion") - before, c.births) << c.name;
        EXPECT_EQ(CountLabel(L"egg"), c.eggs) << c.name;
        EXPECT_EQ(CountLabel(L"offspring"), c.offspring) << c.name;
        EXPECT_EQ(CountObjects(youngName.c_str()) - madeBefore, c.made) << c.name;
        EXPECT_FALSE(AnimalAIController::IsPregnant(mother)) << c.name;
        EXPECT_EQ(StateMachine::GetAIStateTarget(mother), 2) << c.name;
    }
    // The debug log is not cleared between the rows, so this shows that the whole table reported
    // the missing type once.
    EXPECT_EQ(CountDebug(L"nothing of lioness does not exist"), 1);
}

TEST_F(AnimalLifeCycleTest, YoungTakesItsMothersTextureOrNoneForAnIndexOutsideItsList)
{
    struct Case
    {
        std::int32_t motherIndex;
        std::int32_t youngIndex;
        int logged;
    };
    // The cub's list has the indices 0 and 1. A mother without a texture, -1, passes that on
    // silently, whereas 7 and -9 are replaced by -1 and reported.
    for (const Case& c : {Case{1, 1, 0}, Case{0, 0, 0}, Case{-1, -1, 0}, Case{7, -1, 1}, Case{-9, -1, 1}})
    {
        debug.clear();
        GameObjectPtr mother = Create(L"lioness");
        *mother->LongAt(TEXTUREINDEX) = c.motherIndex;
        GameObjectPtr young = AnimalAIController::BearYoung(mother);
        ASSERT_TRUE(young);
        EXPECT_EQ(*young->LongAt(TEXTUREINDEX), c.youngIndex) << c.motherIndex;
        EXPECT_EQ(CountDebug(L"outside the young's texture list"), c.logged) << c.motherIndex;
        EXPECT_EQ(*young->Int64At(LIFECOUNT), 0);
    }

    // A certain texture change draws any variant of her two, or none (-1), never beyond.
    GameObjectPtr mother = Create(L"lioness");
    *mother->LongAt(TEXTUREINDEX) = 1;
    // The lioness's file has no chancetexturechange, which is why the young above kept her index.
    // A chance of 1 makes each young draw anew.
    mother->AddFloat("chancetexturechange", 1.0f);
    std::set<std::int32_t> drawn;
    for (int i = 0; i < 60; ++i)
    {
        GameObjectPtr young = AnimalAIController::BearYoung(mother);
        ASSERT_TRUE(young);
        drawn.insert(*young->LongAt(TEXTUREINDEX));
        AppGameObject::DestroyObject(young->GetId(), false, false, false);
    }
    EXPECT_EQ(drawn, (std::set<std::int32_t>{-1, 0, 1}));
}

TEST_F(AnimalLifeCycleTest, YoungIsPlacedWithinTheMothersExtentByTheDrawsInOrder)
{
    // The mother's extent 4 by 6 around her, the cub's own extent nothing: the x offset is the
    // draw in [-4, 4] after the mutation and type draws, the y offset the next one in [-6, 6].
    GameObjectPtr mother = Create(L"lioness");
    *mother->Vec3At(DIMENSION) = Vec3f(4.0f, 6.0f, 0.0f);
    for (std::uint32_t seed : {7u, 8u, 9u})
    {
        // A second generator with the same seed repeats the draws BearYoung makes: mutation, type,
        // x, y. A draw added, dropped or moved ahead of the placement in BearYoung shifts both
        // offsets and fails this test, so the twin must change with it.
        MTRand twin;
        twin.Seed(seed);
        twin.RandomReal(0.0, 1.0);
        twin.RandomInt(0);
        const double x = twin.RandomReal(-4.0, 4.0);
        const double y = twin.RandomReal(-6.0, 6.0);
        // The seed is set right before the birth, after the mother was created, so that no draw
        // made in between can shift the sequence.
        MTRAND()->Seed(seed);
        GameObjectPtr young = AnimalAIController::BearYoung(mother);
        ASSERT_TRUE(young);
        const Vec3f& at = *young->Vec3At(TRANSLATION);
        EXPECT_NEAR(at.x, 500.0 + x, 1e-3) << seed;
        EXPECT_NEAR(at.y, 500.0 + y, 1e-3) << seed;
    }
}

TEST_F(AnimalLifeCycleTest, YoungIsIndoorsWhereItsMotherIs)
{
    // The third pass returns outdoors after an indoor birth, so an indoor flag left over from the
    // previous one would show.
    for (bool indoor : {false, true, false})
    {
        GameObjectPtr mother = Create(L"lioness");
        *mother->BoolAt(INDOOR) = indoor;
        GameObjectPtr young = AnimalAIController::BearYoung(mother);
        ASSERT_TRUE(young);
        EXPECT_EQ(*young->BoolAt(INDOOR), indoor);
        // No building is linked to a newborn here: indoors it belongs to none.
        EXPECT_EQ(*young->ULongAt(INTERACTORID), 0u);
    }
}

TEST_F(AnimalLifeCycleTest, PubertyReplacesTheYoungInDecideByItsGrownUpForm)
{
    GameObjectPtr young = Create(L"cub");
    *young->WStringAt(OBJECTNAME) = L"Simba";
    *young->BoolAt(STERILE) = true;
    *young->WStringAt(OBJECTMARKER) = L"pride";
    *young->StringAt(DISEASE) = "flu";
    *young->FloatAt(HEAT) = 0.3f;
    *young->FloatAt(TRAINLEVEL) = 0.7f;
    Sat(young, kLifeNeedRest) = 0.25f;
    *young->LongAt(TEXTUREINDEX) = 1; // "cub_grey": "grey" after its first underscore
    *young->Int64At(LIFECOUNT) = 2 * kLifeTicksPerYear - 8;

    // Not while it walks: only in Decide.
    StateMachine::SetAIStateTarget(young, 5);
    // The age goes from 7192 to 7200 ticks, exactly the two years of puberty. Only the walking
    // state, 5, still holds the change back.
    controller.UpdateGrowth(young);
    ASSERT_TRUE(IsLive(young));
    EXPECT_EQ(CountObjects(L"lioness"), 0);

    StateMachine::SetAIStateTarget(young, 2);
    // The log is cleared so that the message checked below can only come from the second update.
    MESSAGESYSTEM()->Clear();
    controller.UpdateGrowth(young);
    EXPECT_FALSE(IsLive(young));
    GameObjectPtr adult;
    // UpdateGrowth does not return the adult, so it is looked up by its type name. The check above
    // found no lioness before the change, so the one found here is the new form.
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object->GetName() == L"lioness")
        {
            adult = object;
        }
    }
    ASSERT_TRUE(adult);
    EXPECT_EQ(*adult->WStringAt(OBJECTNAME), L"Simba");
    EXPECT_TRUE(*adult->BoolAt(STERILE));
    EXPECT_EQ(*adult->WStringAt(OBJECTMARKER), L"pride");
    EXPECT_EQ(*adult->StringAt(DISEASE), "flu");
    EXPECT_FLOAT_EQ(*adult->FloatAt(HEAT), 0.3f);
    EXPECT_FLOAT_EQ(*adult->FloatAt(TRAINLEVEL), 0.7f);
    EXPECT_FLOAT_EQ(Sat(adult, kLifeNeedRest), 0.25f);
    // The age carries over instead of starting again: 7192 plus two updates of 8 is 7208.
    EXPECT_EQ(*adult->Int64At(LIFECOUNT), 2 * kLifeTicksPerYear + 8);
    // The adult's entries with "grey": only "lion_grey", whatever its id.
    EXPECT_EQ(*adult->LongAt(TEXTUREINDEX), 1);
    EXPECT_EQ(NewestLabel(), L"pubescent");
    // The message must point to the adult, since the young's id no longer leads to an object.
    EXPECT_EQ(MESSAGESYSTEM()->GetLog().front().objectId, adult->GetId());
}

TEST_F(AnimalLifeCycleTest, GrownUpTexturePicksAmongTheMatchingEntriesByTheAdultsId)
{
    // Two entries contain "grey", at the indices 1 and 3, and both begin with it, so the match
    // cannot depend on what follows an underscore in the adult's list.
    WriteData("test/lioness.ini",
              "animal = 1\nactor = 1\nkind = lion\ntexturelist = lion_tan, grey_a, lion_dun, grey_b\n");
    StartStore();
    for (int i = 0; i < 4; ++i)
    {
        GameObjectPtr young = Create(L"cub");
        *young->LongAt(TEXTUREINDEX) = 1;
        GameObjectPtr adult = AnimalAIController::GrowUp(young);
        ASSERT_TRUE(adult);
        // The adult's id modulo the number of matches picks the entry: an even id takes the first
        // match, index 1, and an odd id the second, index 3. The expected value comes from the id,
        // so the test does not rely on which ids are handed out.
        const std::int32_t expected = adult->GetId() % 2 == 0 ? 1 : 3;
        EXPECT_EQ(*adult->LongAt(TEXTUREINDEX), expected) << adult->GetId();
    }
}

TEST_F(AnimalLifeCycleTest, GrownUpFormWearsTheCounterpartOfTheYoungsAttachmentInItsMorphState)
{
    WriteData("test/cub_collar.ini", "parentnodename = neck\ngraphicarray = plain, studded\n");
    WriteData("test/lioness_collar.ini",
              "parentnodename = neck\ngraphicarray = plain, studded\ngraphiccast = collar_plain, collar_studded\n");
    // The bell hangs on the same node as the collar but is no counterpart of it. It is there to
    // show that sharing a node is not enough to be worn.
    WriteData("test/lioness_bell.ini", "parentnodename = neck\n");
    WriteData("test/lioness.ini", "animal = 1\nactor = 1\nkind = lion\nattachmentcastreference = lioness\n");
    StartStore();
    GameObjectPtr young = Create(L"cub");
    GameObjectPtr collar;
    CreateAttachedGameObject(young, L"cub_collar", L"test", collar);
    ASSERT_TRUE(collar);
    *collar->StringAt(MORPHSTATE) = "studded";

    // The counterpart's name joins the adult's attachmentcastreference to the ending of the
    // young's attachment: lioness and _collar. The state "studded" is the second entry of
    // graphicarray, so the second entry of graphiccast, collar_studded, becomes the cast.
    GameObjectPtr adult = AnimalAIController::GrowUp(young);
    ASSERT_TRUE(adult);
    std::set<std::uint32_t> worn;
    OBJECTSUBORDINATOR()->CollectDescendants(adult->GetId(), worn);
    // Exactly one attachment may hang on the adult: neither the cub's own collar nor the bell
    // comes along.
    ASSERT_EQ(worn.size(), 1u);
    GameObjectPtr counterpart = GAMEOBJECTMANAGER()->ObjectOrNull(*worn.begin());
    ASSERT_TRUE(counterpart);
    EXPECT_EQ(counterpart->GetName(), L"lioness_collar");
    EXPECT_EQ(*counterpart->StringAt(CAST), "collar_studded");
}

TEST_F(AnimalLifeCycleTest, PubertyWaitsForAnExistingTypeAndOnlyForAYoungThatCannotBreed)
{
    GameObjectPtr young = Create(L"cub");
    *young->Int64At(LIFECOUNT) = 5 * kLifeTicksPerYear;
    StateMachine::SetAIStateTarget(young, 2);
    *young->StringListAt(SUCCESSORLIST) = {"ghost"};
    // At five years the cub is far past its two and in Decide, so only the missing type stops it.
    // The young has to survive, because destroying it first would leave no animal at all.
    controller.UpdateGrowth(young);
    EXPECT_TRUE(IsLive(young));
    EXPECT_EQ(CountDebug(L"Grown-up type ghost of cub does not exist"), 1);

    // An adult never "grows up" again.
    GameObjectPtr adult = Create(L"lioness");
    // The lioness gets a puberty age, a successor that exists, enough years and the state Decide.
    // Her ability to breed is the only thing left that keeps her from being replaced.
    adult->AddLong("agepubescence", 1);
    *adult->StringListAt(SUCCESSORLIST) = {"lioness"};
    *adult->Int64At(LIFECOUNT) = 5 * kLifeTicksPerYear;
    StateMachine::SetAIStateTarget(adult, 2);
    controller.UpdateGrowth(adult);
    EXPECT_TRUE(IsLive(adult));
}

TEST_F(AnimalLifeCycleTest, DeathNamesTheFirstCauseThatApplies)
{
    struct Case
    {
        const char* name;
        float rest;
        float heat;
        std::int64_t age;
        float water;
        float food;
        bool decorative;
        bool dies;
        const wchar_t* message;
        // The default lets the rows about heat, age and needs leave the disease out.
        const char* disease = "";
    };
    // Injuries and one illness are severe; the flu is not.
    WriteData("disease/injury.ini", "diseasecure = severedisease\n");
    // The injury, the cut and the plague have the same cure entry, which marks them as severe.
    // Whether the message speaks of an injury or an illness therefore has to come from the
    // disease's name.
    WriteData("disease/cut.ini", "diseasecure = severedisease\n");
    WriteData("disease/plague.ini", "diseasecure = severedisease\n");
    WriteData("disease/flu.ini", "diseasecure = rest\n");
    StartStore();
    // The table is loaded after the restart of the store, so that the disease files written above
    // are in it.
    APPAI()->LoadDiseaseTable();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows fix the order of causes: injury, severe illness, heat or cold, old age, thirst,
    // starvation, debility. Several rows meet more than one cause, so swapping two checks shows
    // up. A heat of 0.5 is not yet a cause while 1 and -1 are, and old age begins at exactly 72000
    // ticks: one tick earlier, thirst is named.
    const Case cases[] = {
        {"rest just above 0", 1e-6f, 0.0f, 0, 1.0f, 1.0f, false, false, L""},
        {"heat before old age", 0.0f, 1.0f, 30 * kLifeTicksPerYear, 0.0f, 0.0f, false, true, L"dieofsunstroke"},
        {"cold", 0.0f, -1.0f, 0, 1.0f, 1.0f, false, true, L"dieoffreeze"},
        {"old age before thirst", 0.0f, 0.5f, 20 * kLifeTicksPerYear, 0.0f, 0.0f, false, true, L"dieofsenility"},
        {"thirst", 0.0f, 0.0f, 20 * kLifeTicksPerYear - 1, 0.0f, 0.0f, false, true, L"dieofthirst"},
        {"starvation", -0.5f, 0.0f, 0, 0.1f, 0.0f, false, true, L"dieofstarvation"},
        {"debility", 0.0f, 0.0f, 0, 0.1f, 0.1f, false, true, L"dieofdebility"},
        {"a NaN heat names no heat", 0.0f, nan, 0, 0.1f, 0.1f, false, true, L"dieofdebility"},
        {"a NaN rest does not kill", nan, 0.0f, 0, 1.0f, 1.0f, false, false, L""},
        {"a decorative animal dies silently", 0.0f, 1.0f, 0, 1.0f, 1.0f, true, true, L""},
        {"an injury before heat", 0.0f, 1.0f, 0, 1.0f, 1.0f, false, true, L"dieofinjury", "injury"},
        {"a cut is an injury", 0.0f, 0.0f, 0, 1.0f, 1.0f, false, true, L"dieofinjury", "cut"},
        {"a severe illness before heat", 0.0f, 1.0f, 0, 1.0f, 1.0f, false, true, L"dieofillness", "plague"},
        {"a mild illness names none", 0.0f, 1.0f, 0, 1.0f, 1.0f, false, true, L"dieofsunstroke", "flu"},
    };
    for (const Case& c : cases)
    {
        MESSAGESYSTEM()->Clear();
        GameObjectPtr animal = Create(c.decorative ? L"decorative" : L"lioness");
        Sat(animal, kLifeNeedRest) = c.rest;
        *animal->FloatAt(HEAT) = c.heat;
        *animal->Int64At(LIFECOUNT) = c.age;
        Sat(animal, kNeedWater) = c.water;
        Sat(animal, kNeedFlesh) = c.food;
        *animal->StringAt(DISEASE) = c.disease;
        // Rest decides whether the animal dies at all, at 0 or below; the other values only choose
        // the message. The first row lives on a rest of 0.000001.
        EXPECT_EQ(controller.Die(animal), c.dies) << c.name;
        EXPECT_EQ(NewestLabel(), c.message) << c.name;
        EXPECT_EQ(MESSAGESYSTEM()->GetLogCount(), c.message[0] ? 1u : 0u) << c.name;
        // Once dead, never again.
        StateMachine::SetAIStateTarget(animal, 18);
        // The rest is still used up, so only the dead state, 18, keeps the animal from dying again
        // and posting a second message.
        EXPECT_FALSE(controller.Die(animal)) << c.name;
    }
    // Die was called twice on the animal with the NaN rest, but the report appears once.
    EXPECT_EQ(CountDebug(L"SATREST of lioness is not a number"), 1);
}

TEST_F(AnimalLifeCycleTest, TooOldFromAgeDeadYearsAndNeverWithoutIt)
{
    GameObjectPtr animal = Create(L"lioness");
    struct Case
    {
        std::int32_t ageDead;
        std::int64_t age;
        bool old;
    };
    // The limit itself counts as old: 72000 ticks are too old and 71999 are not. An AGEDEAD of 0
    // or less means that age never kills.
    for (const Case& c : {Case{20, 20 * kLifeTicksPerYear - 1, false}, Case{20, 20 * kLifeTicksPerYear, true},
                          Case{0, 900 * kLifeTicksPerYear, false}, Case{-3, 900 * kLifeTicksPerYear, false}})
    {
        *animal->LongAt(AGEDEAD) = c.ageDead;
        *animal->Int64At(LIFECOUNT) = c.age;
        EXPECT_EQ(AnimalAIController::IsTooOld(animal), c.old) << c.ageDead << " " << c.age;
    }
}

TEST_F(AnimalLifeCycleTest, BodyDecaysAndLeavesACadaverWithTheMeatThatIsLeft)
{
    struct Case
    {
        const char* name;
        float maxDecay; // 0: the default end
        int cadavers;
        float cadaverDecay;
    };
    // At a decay of 0.6 the lioness's 10 units have shrunk to 4. That is half of the cadaver's 8,
    // so the cadaver starts at a decay of 0.5 and not at 0.6. At the default end of 1 no meat is
    // left, so there is no cadaver.
    const Case cases[] = {
        {"the default end leaves nothing", 0.0f, 0, 0.0f},
        {"0.6 leaves 4 of 10 units, half of the cadaver's 8", 0.6f, 1, 0.5f},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr body = Create(L"lioness");
        // For the default end the key is left off the body altogether, instead of being set to 0.
        if (c.maxDecay > 0.0f)
        {
            body->AddFloat("maxdecay", c.maxDecay);
        }
        StateMachine::SetAIStateTarget(body, 18);
        const std::int32_t before = CountObjects(L"cadaver");
        // 0.5 a day, 8 ticks of 10 a day: 0.4 an update.
        controller.DecayBody(body);
        EXPECT_NEAR(*body->FloatAt(DECAY), 0.4f, 1e-5f) << c.name;
        EXPECT_TRUE(IsLive(body)) << c.name;
        // The decay goes 0.4, 0.8, 1.0 by default and 0.4, 0.6 with the lower end. The loop stops
        // as soon as the body is gone and is bounded in case it never goes.
        for (int i = 0; i < 3 && IsLive(body); ++i)
        {
            controller.DecayBody(body);
        }
        EXPECT_FALSE(IsLive(body)) << c.name;
        // The destroyed body is still readable through the pointer held here. Its last step was
        // cut off at the end value: 0.8 + 0.4 gives 1.0, not 1.2.
        EXPECT_FLOAT_EQ(*body->FloatAt(DECAY), c.maxDecay > 0.0f ? c.maxDecay : 1.0f) << c.name;
        EXPECT_EQ(CountObjects(L"cadaver") - before, c.cadavers) << c.name;
        if (c.cadavers == 1)
        {
            GameObjectPtr cadaver;
            for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
            {
                if (object->GetName() == L"cadaver")
                {
                    cadaver = object;
                }
            }
            ASSERT_TRUE(cadaver);
            EXPECT_NEAR(*cadaver->FloatAt(DECAY), c.cadaverDecay, 1e-5f) << c.name;
            EXPECT_EQ(cadaver->GetFolder(), L"special");
        }
    }
}

TEST_F(AnimalLifeCycleTest, DamagedCountsFromASaveAreRepairedOnce)
{
    GameObjectPtr animal = Create(L"lioness");
    *animal->Int64At(LIFECOUNT) = -50;
    *animal->Int64At(GESTATIONCOUNT) = -7;
    // The negative age is set to 0 before the update adds its 8 ticks. The damaged pregnancy
    // becomes -1, so it neither counts on nor turns into a real one.
    controller.UpdateGrowth(animal);
    EXPECT_EQ(*animal->Int64At(LIFECOUNT), 8);
    EXPECT_EQ(*animal->Int64At(GESTATIONCOUNT), -1);
    // The values are in order by now, so a second update must not report them again.
    controller.UpdateGrowth(animal);
    EXPECT_EQ(CountDebug(L"Negative LIFECOUNT"), 1);
    EXPECT_EQ(CountDebug(L"Damaged GESTATIONCOUNT"), 1);
    // Negative durations count as none: no days to wait, never an egg.
    *animal->LongAt(DURATIONGESTATION) = -4;
    *animal->Int64At(GESTATIONCOUNT) = 0;
    EXPECT_EQ(AnimalAIController::GetRemainingGestationDays(animal), 0);
    // The lioness's file has no durationhatch, so the key is added here and only set further down.
    animal->AddLong("durationhatch", -4);
    EXPECT_FALSE(AnimalAIController::IsEgg(animal));
    EXPECT_EQ(AnimalAIController::GetRemainingHatchDays(animal), 0);
    // Durations of millions of years have more days than the answer holds: the most it holds.
    *animal->LongAt(DURATIONGESTATION) = std::numeric_limits<std::int32_t>::max();
    // 2147483647 months of 30 days are about 64 billion days, far beyond a 32-bit answer, so the
    // result stops at the largest value instead of wrapping.
    EXPECT_EQ(AnimalAIController::GetRemainingGestationDays(animal), std::numeric_limits<std::int32_t>::max());
    *animal->LongAt(DURATIONHATCH) = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(AnimalAIController::GetRemainingHatchDays(animal), std::numeric_limits<std::int32_t>::max());
    // Counts at the end of their range stay there instead of wrapping to the past.
    *animal->Int64At(LIFECOUNT) = std::numeric_limits<std::int64_t>::max() - 3;
    *animal->Int64At(GESTATIONCOUNT) = std::numeric_limits<std::int64_t>::max() - 3;
    // Adding 8 to a value 3 below the maximum would overflow. Both counts have to stop at the
    // maximum, since a wrapped age would be negative.
    controller.UpdateGrowth(animal);
    EXPECT_EQ(*animal->Int64At(LIFECOUNT), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(*animal->Int64At(GESTATIONCOUNT), std::numeric_limits<std::int64_t>::max());
    // Asked before any update repaired them, the lowest counts read as not pregnant and newborn.
    *animal->LongAt(DURATIONGESTATION) = 3;
    *animal->LongAt(DURATIONHATCH) = 2;
    *animal->Int64At(GESTATIONCOUNT) = std::numeric_limits<std::int64_t>::min();
    *animal->Int64At(LIFECOUNT) = std::numeric_limits<std::int64_t>::min();
    // The lowest count is read as -1, which leaves 900 + 1 ticks, or 90 whole days. Subtracting
    // the raw value from the term would overflow.
    EXPECT_EQ(AnimalAIController::GetRemainingGestationDays(animal),
              (3 * 30 * kLifeTicksPerDay + 1) / kLifeTicksPerDay);
    // The lowest age is read as 0, so the full 60 days until hatching remain.
    EXPECT_EQ(AnimalAIController::GetRemainingHatchDays(animal), 2 * 30);
}

// The same animals on a ground with a collision world, where an obstacle can take a spot.
class AnimalLifeCycleCrowdTest : public AnimalLifeCycleTest
{
protected:
    void SetUp() override
    {
        AnimalLifeCycleTest::SetUp();
        // The terrain is built before the store restarts, and the collision world starts last, on
        // top of both.
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f), nullptr);
        StartStore();
        ASSERT_TRUE(testsupport::StartCollisionWorld());
    }
    void TearDown() override
    {
        // The objects are cleared while the collision world still exists, and the world itself
        // stops last.
        GAMEOBJECTMANAGER()->Clear();
        AnimalLifeCycleTest::TearDown();
        testsupport::StopCollisionWorld();
    }

    // A box obstacle of the half extents around the point.
    static GameObjectPtr MakeRock(float x, float y, float half)
    {
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        GameObjectPtr rock;
        // No type file describes a rock, so the values the collision system works with are put on
        // the object by hand.
        GAMEOBJECTMANAGER()->CreateObject(rock, L"rock", L"test", 9000);
        // The game's schema may have registered some of these already: add, then set.
        rock->AddVec3("translation", Vec3f());
        rock->AddVec3("rotation", Vec3f());
        rock->AddVec3("dimension", Vec3f());
        rock->AddPosition("position", collision->MeshPositionAtFloat(x, y));
        rock->AddFloat("fineposx", 0.0f);
        rock->AddFloat("fineposy", 0.0f);
        rock->AddInt("cell", -1);
        rock->AddBool("actor", false);
        rock->AddBool("obstacle", true);
        rock->AddString("collisiontype", "test");
        rock->AddStringList("collisioncontextadd", {});
        rock->AddULongList("colliderlist", {});
        *rock->Vec3At(TRANSLATION) = Vec3f(x, y, 0.0f);
        *rock->Vec3At(DIMENSION) = Vec3f(half, half, 20.0f);
        *rock->PositionAt(POSITION) = collision->MeshPositionAtFloat(x, y);
        *rock->BoolAt(OBSTACLE) = true;
        *rock->StringAt(COLLISIONTYPE) = "test";
        *rock->StringListAt(COLLISIONCONTEXTADD) = {"standard", "animal", "visitor", "wvisitor", "wanimal", "staff"};
        // The position, extent, obstacle flag and contexts have to be set before this call, which
        // hands the rock to the collision world. Only then is it fixed to the ground.
        EXPECT_TRUE(collision->AddGameObject(rock));
        collision->FixObstacleToGround(rock);
        return rock;
    }
};

TEST_F(AnimalLifeCycleCrowdTest, AnObstacleOnTheSpotPlacesTheYoungOnItsMotherAndPostponesPuberty)
{
    GameObjectPtr mother = Create(L"lioness");
    *mother->Vec3At(DIMENSION) = Vec3f(150.0f, 150.0f, 0.0f);
    const Vec3f home = *mother->Vec3At(TRANSLATION);
    GameObjectPtr young = AnimalAIController::BearYoung(mother);
    ASSERT_TRUE(young);
    // Without an obstacle the young stands on its drawn spot beside the mother. This makes the
    // equal positions below meaningful, since they can then only come from the rock.
    EXPECT_NE(young->Vec3At(TRANSLATION)->x, home.x);

    // A rock over the whole of her extent: every drawn spot is taken.
    GameObjectPtr rock = MakeRock(home.x, home.y, 250.0f);
    for (int i = 0; i < 3; ++i)
    {
        // The young is still born when its spot is taken: it falls back to the mother's own
        // position.
        young = AnimalAIController::BearYoung(mother);
        ASSERT_TRUE(young);
        EXPECT_EQ(young->Vec3At(TRANSLATION)->x, home.x);
        EXPECT_EQ(young->Vec3At(TRANSLATION)->y, home.y);
    }

    // A cub of puberty age on the rock waits; without it, it grows up.
    GameObjectPtr cub = Create(L"cub");
    *cub->Int64At(LIFECOUNT) = 2 * kLifeTicksPerYear;
    StateMachine::SetAIStateTarget(cub, 2);
    // The cub was created at the same point as the mother, inside the rock, and is already 7200
    // ticks old. Only the blocked spot keeps it young.
    controller.UpdateGrowth(cub);
    EXPECT_TRUE(IsLive(cub));
    // The rock leaves the collision world but stays in the object manager, so it is the collision
    // and not the object's existence that postpones puberty. The next update tries again by
    // itself.
    COLLISIONSYSTEM()->RemoveGameObject(rock->GetId());
    controller.UpdateGrowth(cub);
    EXPECT_FALSE(IsLive(cub));
}
} // namespace

TEST_F(AnimalLifeCycleTest, TheInformationPanelAsksTheControllerAboutBirthHatchingAndTheHerd)
{
    ScreensHooks hooks;
    // The hooks are collected, installed and then called through ScreensHooks::Get, the way the
    // panel reaches the controller, so a hook wired to the wrong question would show here.
    AddAIObjectInfoScreensHooks(hooks);
    ScreensHooks::Install(hooks);
    GameObjectPtr mother = Create(L"lioness");
    GameObjectPtr egg = Create(L"egg");
    // The pregnancy is started directly, past the checks and the chance that TryConception
    // applies, with the father as the first argument. Three months from the start are the 90 days
    // asked for below.
    AnimalAIController::StartPregnancy(Create(L"lion"), mother);
    EXPECT_EQ(ScreensHooks::Get().getDaysUntilBirth(mother), 90);
    EXPECT_FALSE(ScreensHooks::Get().isAnimalUnhatched(mother));
    EXPECT_TRUE(ScreensHooks::Get().isAnimalUnhatched(egg));
    EXPECT_EQ(ScreensHooks::Get().getDaysUntilHatch(egg), 60);
    EXPECT_FALSE(ScreensHooks::Get().hasAnimalLactation(mother)) << "no lactation period";
    EXPECT_EQ(ScreensHooks::Get().getHerdSize(mother), 1) << "alone";
    *mother->ULongListAt(LISTHERD) = {egg->GetId(), 77};
    // The herd list holds two ids and does not include the animal itself, so the size is 2 + 1. An
    // empty list gives 1.
    EXPECT_EQ(ScreensHooks::Get().getHerdSize(mother), 3) << "the herd and the animal itself";
    // The hooks are shared by the whole program, so they are put back for the tests that follow.
    ScreensHooks::Reset();
}
