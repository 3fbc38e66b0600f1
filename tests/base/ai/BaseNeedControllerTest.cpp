// The need controller base: its settings (with the decrease interval's repair), the decay
// schedule, rises and decreases with their clipping and hooks, the urgency order of NEEDLIST,
// the rise step's working set, frozen objects and codes from outside the tables.
#include "AIFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/BaseNeedController.h"
#include "base/data/DataImpl.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace
{
// A need controller whose hooks write down what the base reports, so a test can call the base and
// then read the vectors. The factors, fullAnswer and collect are the inputs a test sets
// beforehand. The vectors are not emptied between calls, so a test that wants one call's reports
// clears them itself.
class TestNeedController : public BaseNeedController
{
public:
    bool CollectActiveNeeds(const GameObjectPtr&) override
    {
        // The old set is dropped first, so needs left from an earlier update do not mix with the
        // ones in collect.
        ClearActiveNeeds();
        for (const NeedCode need : collect)
        {
            AddActiveNeed(need);
        }
        // With an empty collect the answer is false, which leaves the decay as the part of
        // UpdateNeeds that can change a satisfaction.
        return !collect.empty();
    }
    void UpdateObject(const GameObjectPtr& object) override { UpdateNeeds(object); }
    // The amount comes by reference, so the factor changes what the base goes on to apply: a rise
    // of 0.2 with factor 0.5 takes 0.5 to 0.6, not to 0.7.
    void AdjustIncrease(const GameObjectPtr&, NeedCode, float& amount) override { amount *= increaseFactor; }
    void AdjustDecrease(const GameObjectPtr&, NeedCode, float& amount) override { amount *= decreaseFactor; }
    bool OnNeedFull(const GameObjectPtr&, NeedCode need) override
    {
        full.push_back(need);
        // This answer decides what IncreaseNeed returns when a need becomes full, and true also
        // ends the rise step for the needs after it.
        return fullAnswer;
    }
    void OnNeedIncreased(const GameObjectPtr&, NeedCode need, float amount) override
    {
        increased.push_back({need, amount});
    }
    void OnNeedDecreased(const GameObjectPtr&, NeedCode need, float amount) override
    {
        decreased.push_back({need, amount});
        // The tick is kept beside the amount, so the decay schedule can be compared as a plain
        // list. It is meaningful where the test sets m_Count itself.
        decreasedOn.push_back(AITIME()->m_Count);
    }

    struct Change
    {
        NeedCode need;
        float amount;
    };
    std::vector<NeedCode> collect;
    float increaseFactor = 1.0f;
    float decreaseFactor = 1.0f;
    bool fullAnswer = false;
    std::vector<NeedCode> full;
    std::vector<Change> increased;
    std::vector<Change> decreased;
    std::vector<std::int64_t> decreasedOn;
};

// One need to be given to a test object. A negative satisfaction or speed means that MakeNeedy
// leaves the variable out, which is different from adding it with the value 0.
struct Need
{
    NeedCode code;
    float rate;
    float satisfaction;
    float speed;
};

class BaseNeedControllerTest : public AIFixture
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        // The value types are written before the store starts, and need.ini relies on them: for
        // example decreaseinterval is read as a long and needscale as a float.
        WriteData("datatypes.ini", "controller = string_vector\nbasicupdateinterval = long\ninterval = long\n"
                                   "multiplicator = long\nneedscale = float\nspeedscale = float\n"
                                   "decreaseinterval = long\nscaleneedeat = float\nscalespeedeat = float\n"
                                   "exertionwalk = float\n");
        StartStore();
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
    }
    void TearDown() override
    {
        // The tables go before the fixture's own teardown, the reverse of the order in SetUp.
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
        AIFixture::TearDown();
    }

    // A controller (owned by the test) with the settings object "need", if written.
    std::unique_ptr<TestNeedController> MakeController()
    {
        auto controller = std::make_unique<TestNeedController>();
        // The name is set before both reads because it ties the controller to controller/need.ini.
        // The store must have been restarted after that file was written.
        controller->SetName("need");
        controller->ReadBaseSettings();
        controller->ReadSettings();
        return controller;
    }

    GameObjectPtr MakeNeedy(std::uint32_t id, const std::vector<Need>& needs, bool animal = false)
    {
        GameObjectPtr object = MakeObject(id);
        bool added = false;
        // The list is held by reference, so the codes pushed below land in the object's own
        // needlist, in the order given. That order is the starting point for the urgency tests.
        std::vector<NeedCode>& list = *object->AddNeedList("needlist", &added);
        for (const Need& need : needs)
        {
            list.push_back(need.code);
            // A code from outside the tables stays in the list but gets no variables, since there
            // is no key name to build for it. This is how 600 and -4 get into a needlist.
            if (need.code < 0 || need.code >= kNeedCodeCount)
            {
                continue;
            }
            object->AddFloat(NeedCodes::MakeKeyName("need", need.code).c_str(), need.rate);
            if (need.satisfaction >= 0.0f)
            {
                object->AddFloat(NeedCodes::MakeKeyName("sat", need.code).c_str(), need.satisfaction);
            }
            if (need.speed >= 0.0f)
            {
                object->AddFloat(NeedCodes::MakeKeyName("speed", need.code).c_str(), need.speed);
            }
        }
        // The flag is left off other objects altogether instead of being added as false.
        if (animal)
        {
            object->AddBool("animal", true);
        }
        return object;
    }

    static float Sat(const GameObjectPtr& object, NeedCode need)
    {
        // The result of FloatAt is dereferenced directly, so ask just for needs that were made
        // with a satisfaction of 0 or more.
        return *object->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need));
    }
    // Returns a copy, so a list taken before an update does not change with the object.
    static std::vector<NeedCode> List(const GameObjectPtr& object) { return *object->NeedCodeListAt(NEEDLIST); }
};
} // namespace

// A missing decrease interval silently takes the update interval, while an unusable one is
// replaced by it with a debug line. 12 leaves a remainder of 2 against 5. 0 and -10 leave none,
// yet they are refused too, so a remainder check alone would not be enough: the value must also be
// positive.
TEST_F(BaseNeedControllerTest, SettingsAndTheDecreaseIntervalRepair)
{
    const struct
    {
        const char* text; // of controller/need.ini; null: none
        std::int32_t decreaseInterval;
        const wchar_t* line; // the debug line, or null
    } cases[] = {
        {nullptr, 1, nullptr},
        {"interval = 5\n", 5, nullptr},
        {"interval = 5\ndecreaseinterval = 15\n", 15, nullptr},
        {"interval = 5\ndecreaseinterval = 12\n", 5, L"DECREASEINTERVAL (12) not a multiple of INTERVAL (5)"},
        {"interval = 5\ndecreaseinterval = 0\n", 5, L"DECREASEINTERVAL (0) not a multiple of INTERVAL (5)"},
        {"interval = 5\ndecreaseinterval = -10\n", 5, L"DECREASEINTERVAL (-10) not a multiple of INTERVAL (5)"},
    };
    for (const auto& c : cases)
    {
        // Removing the file keeps the case without settings free of an earlier case's text,
        // wherever it stands in the table.
        std::filesystem::remove(folder.Path() / "init" / "controller" / "need.ini");
        if (c.text)
        {
            WriteData("controller/need.ini", c.text);
        }
        StartStore();
        // Cleared after the store has started, so the counts below cover the controller's own
        // reading.
        debug.clear();
        auto controller = MakeController();
        const std::string label = c.text ? c.text : "no settings";
        EXPECT_EQ(controller->GetDecreaseInterval(), c.decreaseInterval) << label;
        // Counting the bare word as well as the full text catches a second or differently worded
        // line, and shows that the valid cases stay silent.
        EXPECT_EQ(CountDebug(L"DECREASEINTERVAL"), c.line ? 1 : 0) << label << Lines(debug);
        if (c.line)
        {
            EXPECT_EQ(CountDebug(c.line), 1) << label << Lines(debug);
        }
        // One tick is worth 0.02 in both steps: an interval of 5 gives 0.1 and a decrease interval
        // of 15 gives 0.3.
        EXPECT_FLOAT_EQ(controller->GetUpdateStep(), static_cast<float>(controller->GetUpdateInterval()) * 0.02f);
        EXPECT_FLOAT_EQ(controller->GetDecreaseStep(), static_cast<float>(c.decreaseInterval) * 0.02f);
        EXPECT_EQ(controller->GetNeedScale(), 1.0f);
        EXPECT_EQ(controller->GetNeedScale(36), 1.0f);
        EXPECT_EQ(controller->GetExertion(114), 1.0f);
    }

    WriteData("controller/need.ini", "interval = 2\nneedscale = 2\nspeedscale = 0.5\nscaleneedeat = 3\n"
                                     "scalespeedeat = 4\nexertionwalk = 0.25\n");
    StartStore();
    auto scaled = MakeController();
    EXPECT_EQ(scaled->GetNeedScale(), 2.0f);
    EXPECT_EQ(scaled->GetSpeedScale(), 0.5f);
    // The per-code getter returns its own setting, 3, not the product with the general scale of 2.
    // The two are multiplied later, when the decay is worked out.
    EXPECT_EQ(scaled->GetNeedScale(36), 3.0f);
    EXPECT_EQ(scaled->GetSpeedScale(36), 4.0f);
    EXPECT_EQ(scaled->GetNeedScale(37), 1.0f);
    EXPECT_EQ(scaled->GetExertion(114), 0.25f);
    EXPECT_EQ(scaled->GetExertion(110), 1.0f);
    // Codes outside the tables answer the neutral 1.0, the same as codes without a setting, so a
    // caller can multiply without checking the code.
    EXPECT_EQ(scaled->GetNeedScale(-1), 1.0f);
    EXPECT_EQ(scaled->GetExertion(700), 1.0f);
    // Asking for the hundreds of per-code settings registers no key names.
    KeyId unused = 0;
    EXPECT_FALSE(KEYREGISTRY()->FindKeyId("scaleneedrun", unused));
    EXPECT_FALSE(KEYREGISTRY()->FindKeyId("exertionstand", unused));
}

// An object decays on the ticks that leave the same remainder as its id when divided by the
// decrease interval. Id 7 with 15 gives -8, 7 and 22. The loop starts below zero because C++ gives
// -8 % 5 as -3, not 2, so a schedule built on the plain remainder would miss the negative ticks.
TEST_F(BaseNeedControllerTest, NeedsDecayOnTheirDecreaseInterval)
{
    const struct
    {
        const char* text;
        std::vector<std::int64_t> decayTicks;
    } cases[] = {
        // Replaced by the update interval: every update of the object (id 7: phase 2 of 5).
        {"interval = 5\ndecreaseinterval = 12\n", {-8, -3, 2, 7, 12, 17, 22, 27}},
        // Every third update.
        {"interval = 5\ndecreaseinterval = 15\n", {-8, 7, 22}},
    };
    // Ids 7 and 22 share the phase of both schedules.
    std::uint32_t id = 7;
    for (const auto& c : cases)
    {
        WriteData("controller/need.ini", c.text);
        StartStore();
        auto controller = MakeController();
        // Speed 0 and an empty collect rule out any rise, so the satisfaction at the end is the
        // sum of the decays alone.
        const GameObjectPtr object = MakeNeedy(id, {{36, 1.0f, 1.0f, 0.0f}});
        controller->AddGameObject(id);
        for (std::int64_t tick = -10; tick < 30; ++tick)
        {
            // The clock is moved by hand before each UpdateObjects, which passes the objects that
            // are due to UpdateObject and so to UpdateNeeds.
            AITIME()->m_Count = tick;
            controller->UpdateObjects();
        }
        EXPECT_EQ(controller->decreasedOn, c.decayTicks) << c.text;
        const float step = controller->GetDecreaseStep();
        // Eight steps of 0.1 leave 0.2, and three steps of 0.3 leave 0.1. Both stay above 0, so
        // clipping cannot hide a decay too many or too few.
        EXPECT_NEAR(Sat(object, 36), 1.0f - step * static_cast<float>(c.decayTicks.size()), 1e-5f) << c.text;
        // 15 is a multiple of both 5 and 15, so the new object keeps the remainders of the first
        // one.
        id += 15;
    }
}

TEST_F(BaseNeedControllerTest, RisesAndDecreasesClipAndReportWhatTheyChanged)
{
    enum Op
    {
        Rise,
        Lower
    };
    const struct
    {
        Op op;
        float start;
        float amount;
        bool fullAnswer;
        float factor; // of the adjust hook
        float end;
        float reported; // -1: no hook
        bool result;
        bool fullCalled;
    } cases[] = {
        {Rise, 0.95f, 0.2f, true, 1.0f, 1.0f, 0.05f, true, true},
        {Rise, 0.95f, 0.2f, false, 1.0f, 1.0f, 0.05f, false, true},
        {Rise, 0.5f, 0.2f, true, 1.0f, 0.7f, 0.2f, false, false},
        {Rise, 0.5f, 0.2f, true, 0.5f, 0.6f, 0.1f, false, false},
        {Rise, 1.0f, 0.2f, true, 1.0f, 1.0f, -1.0f, false, false},
        {Rise, 0.5f, 0.0f, true, 1.0f, 0.5f, -1.0f, false, false},
        {Rise, 0.5f, -0.1f, true, 1.0f, 0.5f, -1.0f, false, false},
        {Lower, 0.1f, 0.3f, false, 1.0f, 0.0f, 0.1f, false, false},
        {Lower, 0.5f, 0.2f, false, 1.0f, 0.3f, 0.2f, false, false},
        {Lower, 0.5f, 0.2f, false, 0.0f, 0.5f, -1.0f, false, false},
        {Lower, 0.0f, 0.3f, false, 1.0f, 0.0f, -1.0f, false, false},
        {Lower, 0.5f, -0.2f, false, 1.0f, 0.5f, -1.0f, false, false},
    };
    auto controller = MakeController();
    std::uint32_t id = 1;
    for (const auto& c : cases)
    {
        // Each case gets a new object under a new id, so no satisfaction carries over.
        const GameObjectPtr object = MakeNeedy(id++, {{36, 0.0f, c.start, 0.0f}});
        controller->increased.clear();
        controller->decreased.clear();
        controller->full.clear();
        controller->fullAnswer = c.fullAnswer;
        controller->increaseFactor = controller->decreaseFactor = c.factor;
        bool result = false;
        if (c.op == Rise)
        {
            result = controller->IncreaseNeed(object, 36, c.amount);
        }
        else
        {
            controller->DecreaseNeed(object, 36, c.amount);
        }
        const std::string label = std::string(c.op == Rise ? "rise " : "lower ") + std::to_string(c.start) + " by " +
                                  std::to_string(c.amount);
        EXPECT_NEAR(Sat(object, 36), c.end, 1e-6f) << label;
        EXPECT_EQ(result, c.result) << label;
        EXPECT_EQ(controller->full.size(), c.fullCalled ? 1u : 0u) << label;
        const auto& reports = c.op == Rise ? controller->increased : controller->decreased;
        ASSERT_EQ(reports.size(), c.reported < 0.0f ? 0u : 1u) << label;
        if (!reports.empty())
        {
            EXPECT_NEAR(reports[0].amount, c.reported, 1e-6f) << label;
        }
    }

    // A need the object lacks is reported by the variable access and left alone; a code from
    // outside the tables has no variable to look for.
    const GameObjectPtr bare = MakeObject(100);
    for (const NeedCode need : {36, 600, -1, 0x7fffffff})
    {
        debug.clear();
        controller->increased.clear();
        controller->decreased.clear();
        EXPECT_FALSE(controller->IncreaseNeed(bare, need, 0.5f));
        controller->DecreaseNeed(bare, need, 0.5f);
        EXPECT_TRUE(controller->increased.empty() && controller->decreased.empty()) << need;
        // One comparison covers both sides: 36 must leave a debug line, and the other codes must
        // leave none.
        EXPECT_EQ(debug.empty(), need != 36) << need << Lines(debug);
    }
}

// A decay step makes one pass from the front and swaps neighbours when the later one is more
// urgent. With 0.9, 0.8 and 0.1 for 1, 3 and 7, the 1 is passed by 3 and then by 7, giving 3, 7,
// 1; the next step swaps 3 and 7. Codes outside the tables rank behind known needs and keep their
// order among themselves.
TEST_F(BaseNeedControllerTest, DecayStepsMoveUrgentNeedsForwardOnePlaceAtATime)
{
    const struct
    {
        const char* label;
        bool animal;
        std::vector<Need> needs;                   // rate 0: only the order changes
        std::vector<std::vector<NeedCode>> orders; // after each decay step
    } cases[] = {
        // Food below 0.6 counts -1.5 for an animal (flagged, and food).
        {"animal food", true, {{8, 0, 0.7f, 0}, {17, 0, 0.5f, 0}}, {{17, 8}}},
        {"animal food first", true, {{8, 0, 0.1f, 0}, {17, 0, 0.5f, 0}}, {{17, 8}}},
        {"no animal", false, {{8, 0, 0.1f, 0}, {17, 0, 0.5f, 0}}, {{8, 17}}},
        {"flagged", false, {{3, 0, 0.4f, 0}, {8, 0, 0.55f, 0}}, {{8, 3}}},
        {"plain values", false, {{1, 0, 0.9f, 0}, {3, 0, 0.8f, 0}, {7, 0, 0.1f, 0}}, {{3, 7, 1}, {7, 3, 1}}},
        {"outside codes", false, {{600, 0, 0, 0}, {3, 0, 0.5f, 0}, {-4, 0, 0, 0}}, {{3, 600, -4}, {3, 600, -4}}},
    };
    auto controller = MakeController();
    std::uint32_t id = 1;
    for (const auto& c : cases)
    {
        const GameObjectPtr object = MakeNeedy(id++, c.needs, c.animal);
        for (const std::vector<NeedCode>& order : c.orders)
        {
            // Without a need.ini the decrease interval is 1, so each call is a decay step whatever
            // the tick. The order is brought up to date even though a rate of 0 lowers nothing.
            controller->UpdateNeeds(object);
            EXPECT_EQ(List(object), order) << c.label;
        }
    }

    // Rates, scales and the decrease step make the decay.
    WriteData("controller/need.ini", "interval = 5\nneedscale = 2\nscaleneedeat = 3\n");
    StartStore();
    auto scaled = MakeController();
    const GameObjectPtr eater = MakeNeedy(id++, {{36, 0.5f, 1.0f, 0}, {37, 0.5f, 1.0f, 0}});
    AITIME()->m_Count = 0;
    // Five ticks in a row hold exactly one that matches the object's id at a decrease interval of
    // 5, so the object decays once. UpdateNeeds checks this schedule itself, as no UpdateObjects
    // is involved here.
    for (std::int32_t tick = 0; tick < 5; ++tick)
    {
        AITIME()->m_Count = tick;
        scaled->UpdateNeeds(eater);
    }
    // The need's own scale multiplies the general one: 3 x 2 x 0.5 x 0.1 takes 0.3 off need 36,
    // while 37 has no scale of its own and loses 0.1.
    EXPECT_NEAR(Sat(eater, 36), 1.0f - 3.0f * 2.0f * 0.5f * 0.1f, 1e-6f);
    EXPECT_NEAR(Sat(eater, 37), 1.0f - 2.0f * 0.5f * 0.1f, 1e-6f);
}

TEST_F(BaseNeedControllerTest, TheRiseStepWalksTheWorkingSet)
{
    auto controller = MakeController();
    // 10 has no speed, 36 rises by nothing, 37 rises by speed x update step.
    const GameObjectPtr object =
        MakeNeedy(1, {{10, 0, 0.5f, -1.0f}, {36, 0, 0.5f, 0.0f}, {37, 0, 0.5f, 2.0f}, {38, 0, 1.0f, 1.0f}});
    // The codes are added out of order, yet the set is expected back in ascending order. 600, 0
    // and -2 have no variables on this object and must pass through the walk without stopping it.
    controller->collect = {600, 38, 37, 36, 10, 0, -2};
    controller->UpdateNeeds(object);
    EXPECT_NEAR(Sat(object, 37), 0.5f + 2.0f * controller->GetUpdateStep(), 1e-6f);
    EXPECT_EQ(Sat(object, 36), 0.5f);
    EXPECT_EQ(Sat(object, 38), 1.0f);
    // Only the need that rose by nothing leaves the set.
    EXPECT_EQ(controller->ActiveNeeds(), (std::vector<NeedCode>{-2, 0, 10, 37, 38, 600}));

    // A full need that ends the step leaves the needs after it as they were.
    const GameObjectPtr nearlyFull = MakeNeedy(2, {{36, 0, 0.99f, 1.0f}, {37, 0, 0.5f, 1.0f}});
    // The walk goes upwards, so 36 is handled first: 0.99 plus 0.02 clips to 1, the hook answers
    // true and the step ends before 37 can reach 0.52.
    controller->collect = {36, 37};
    controller->fullAnswer = true;
    controller->UpdateNeeds(nearlyFull);
    EXPECT_EQ(Sat(nearlyFull, 36), 1.0f);
    EXPECT_EQ(Sat(nearlyFull, 37), 0.5f);
    // The vector was not cleared after the first update, so this also shows that 38, full from the
    // start, did not call the hook.
    EXPECT_EQ(controller->full, (std::vector<NeedCode>{36}));
}

// State 18 stops the rise, the decay and the reordering together. State 0 runs the same needs as a
// counter-check, so the frozen result cannot come from needs that would not have moved anyway.
TEST_F(BaseNeedControllerTest, AnObjectInStateEighteenKeepsItsNeeds)
{
    auto controller = MakeController();
    controller->collect = {36};
    for (const std::int32_t state : {18, 0})
    {
        // Unfrozen, 36 rises by 0.04 and sinks by 0.02 and moves in front of 37.
        const GameObjectPtr object =
            MakeNeedy(static_cast<std::uint32_t>(state + 1), {{37, 1.0f, 0.9f, 0.0f}, {36, 1.0f, 0.5f, 2.0f}});
        object->AddLong("aistate", state);
        AITIME()->m_Count = 0;
        controller->UpdateNeeds(object);
        const bool frozen = state == 18;
        EXPECT_NEAR(Sat(object, 37), frozen ? 0.9f : 0.88f, 1e-6f) << state;
        EXPECT_NEAR(Sat(object, 36), frozen ? 0.5f : 0.52f, 1e-6f) << state;
        EXPECT_EQ(List(object), frozen ? (std::vector<NeedCode>{37, 36}) : (std::vector<NeedCode>{36, 37})) << state;
    }
}

TEST_F(BaseNeedControllerTest, TheBundledSettingsReadCleanly)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // The data folder lies three levels above the test source folder. Without the environment
    // variable the path is taken from the current directory.
    const std::filesystem::path data =
        std::filesystem::weakly_canonical(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data");
    // The store is given a drive path with backslashes, so /a/data becomes Z:\a\data.
    std::wstring program = L"Z:";
    for (const char ch : data.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    // The fixture's store is dropped so that DATA() builds a new one. Types and settings then come
    // from the bundled folder instead of the files SetUp wrote.
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(program);
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    debug.clear();
    auto controller = MakeController();
    EXPECT_EQ(controller->GetUpdateInterval(), 10);
    // 50 is a multiple of 10, so it is kept as written and a need decays on every fifth update of
    // its object.
    EXPECT_EQ(controller->GetDecreaseInterval(), 50);
    // Each typed key of the bundled object reaches its table.
    EXPECT_FLOAT_EQ(controller->GetNeedScale(), 1.0f);
    EXPECT_FLOAT_EQ(controller->GetNeedScale(NeedCodes::GetCode("water")), 1.2f);
    EXPECT_FLOAT_EQ(controller->GetSpeedScale(NeedCodes::GetCode("rest")), 0.8f);
    EXPECT_FLOAT_EQ(controller->GetExertion(kAnimRun), 2.0f);
    EXPECT_FLOAT_EQ(controller->GetExertion(AnimCodes::GetCode("swim")), 2.5f);
    // An empty log also rules out the interval repair, which would have left a line.
    EXPECT_TRUE(debug.empty()) << Lines(debug);
}
