// The game's need controller: the housekeeping on attach, the needs an activity serves, the rules
// that hold a need back or speed it up, and where each change goes (the actor's controller, the
// quests, the clients of a location service); nothing changes on a client or during a replay.
#include "HubFixture.h"

#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectOperator.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetConnection.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/quest/ObjectSatisfyNeed.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/time/AITime.h"
#include "base/utils/Callback.h"
#include "base/utils/XMLDocument.h"
#include "game/ai/AppAI.h"
#include "game/ai/NeedController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The need codes used below. Key turns a code into the variable name for adding a variable, and
// NeedCodes::GetKey gives the key for reading or erasing it, so both sides of a test start from
// the same constant.
constexpr NeedCode kRest = 10;
constexpr NeedCode kDry = 15;
constexpr NeedCode kWater = 16;
constexpr NeedCode kSoilage = 17;
constexpr NeedCode kFlesh = 21;
constexpr NeedCode kEnergy = 31;
constexpr NeedCode kCopulate = 34;
constexpr NeedCode kToilet = 35;
constexpr NeedCode kEat = 36;
constexpr NeedCode kDrink = 37;
constexpr NeedCode kRelax = 38;
constexpr NeedCode kRide = 39;
constexpr NeedCode kWatch = 40;
constexpr NeedCode kStroke = 41;
constexpr NeedCode kMoney = 43;
constexpr NeedCode kGarbage = 51;
constexpr NeedCode kInfo = 52;
constexpr NeedCode kWork = 53;
constexpr NeedCode kMilk = 54;
constexpr NeedCode kSweetie = 68;
constexpr NeedCode kCleanHooves = 200;
constexpr NeedCode kCleanFur = 201;
constexpr NeedCode kSympathy = 400;
constexpr NeedCode kAdrenalin = 404;
constexpr NeedCode kEntertainment = 405;

// Callers pass the result on as Key(...).c_str(). The temporary string lives until the end of the
// full expression, so the pointer is good for the call it is passed to but must not be stored.
std::string Key(const char* prefix, NeedCode need, const char* suffix = "")
{
    return NeedCodes::MakeKeyName(prefix, need, suffix);
}

// The first animation code of the class, for the rules that look at classes only.
AnimCode FirstOfClass(std::int32_t animClass)
{
    // The search starts at 1 because 0 is the answer for "none found". Looking codes up this way
    // keeps the tests in step with the animation tables.
    for (AnimCode code = 1; code < kAnimCodeCount; ++code)
    {
        if (AnimCodes::GetClass(code) == animClass)
        {
            return code;
        }
    }
    return 0;
}

// The first animation that serves the need.
AnimCode Serving(NeedCode need)
{
    for (AnimCode code = 1; code < kAnimCodeCount; ++code)
    {
        if (NeedCodes::GetNeedOfAnimation(code) == need)
        {
            return code;
        }
    }
    // A 0 here means that no animation serves the need; the activity test asserts against it,
    // since an actor with animation 0 would test something else.
    return 0;
}

// An actor controller that records what the need controller tells it.
class RecordingActor : public ActorController
{
public:
    // The return value steers the need controller: with endPass set, a filled need ends the rises
    // of that update, as the test of the full need shows.
    bool OnNeedSatisfied(const GameObjectPtr&, NeedCode need) override
    {
        satisfied.push_back(need);
        return endPass;
    }
    // Rises and falls are kept in separate lists, each in order of arrival, with the amount the
    // need controller reports. That amount can be smaller than the full step when the satisfaction
    // reaches its limit.
    void UpdateSkillProgress(const GameObjectPtr&, NeedCode need, float amount) override
    {
        raised.push_back({need, amount});
    }
    void OnNeedDecreased(const GameObjectPtr&, NeedCode need, float amount) override
    {
        lowered.push_back({need, amount});
    }
    struct Change
    {
        NeedCode need;
        float amount;
    };
    bool endPass = false;
    std::vector<NeedCode> satisfied;
    std::vector<Change> raised;
    std::vector<Change> lowered;
};

// An objective that keeps the needs of the satisfy-need events it meets.
class SatisfyNeedObjective : public Objective
{
public:
    SatisfyNeedObjective() : Objective(kObjectSatisfyNeedTypeCode) {}
    // Each full need adds one code to needs and one "object|folder|marker" text to names, so the
    // two lists match by index.
    bool OnEvent(Objective* event) override
    {
        if (auto* full = dynamic_cast<ObjectSatisfyNeed*>(event))
        {
            needs.push_back(full->GetNeed());
            names.push_back(full->GetObjectName() + L"|" + full->GetFolderName() + L"|" + full->GetMarker());
        }
        return false;
    }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
    std::vector<NeedCode> needs;
    std::vector<std::wstring> names;
};

// The operations the clients of a location service receive.
struct OperationCatcher
{
    void Take(NetMessage* message)
    {
        // Other messages are ignored. The object id and the operator are stored at the same index,
        // so the lists can be read side by side as one sequence of operations.
        if (auto* operation = dynamic_cast<ClientLocationObjectOperation*>(message))
        {
            objects.push_back(operation->objectId);
            operators.push_back(operation->operatorCode);
        }
    }
    std::vector<std::uint32_t> objects;
    std::vector<std::uint8_t> operators;
};

// The fixture writes small settings and disease files, starts the store and loads the need
// controller from them. The tests then call that controller directly on objects built by MakeActor
// and Board, and look at the satisfactions left on the object and at what the recording actor
// controller, a quest objective or a client connection was told.
class NeedControllerTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // Gives each settings key its type, so that the need and disease files written next can be
        // read. All of the files have to be in place before the store starts.
        WriteData("datatypes.ini", "controller = string_vector\nbasicupdateinterval = long\ninterval = long\n"
                                   "multiplicator = long\ndiseasecure = string\nscaleneedrest = float\n"
                                   "exertionrun = float\n");
        // This 3 is the factor the running actor's rest falls by in the table of decrease rules.
        WriteData("controller/need.ini", "exertionrun = 3\n");
        // Three diseases for three outcomes: flu makes rest fall 1.5 times as fast, itch with its
        // 0.5 leaves the fall at the plain rate, and plague, cured only as a severe disease, stops
        // rest from rising.
        WriteData("disease/flu.ini", "diseasecure = rest\nscaleneedrest = 1.5\n");
        WriteData("disease/itch.ini", "diseasecure = ointment\nscaleneedrest = 0.5\n");
        WriteData("disease/plague.ini", "diseasecure = severedisease\n");
        StartStore();
        // The disease table is filled from the store, so this comes after StartStore; without it
        // the disease names given to actors would match nothing.
        APPAI()->LoadDiseaseTable();
        actor = new RecordingActor;
        AISYSTEM()->RegisterController("actor", actor, 0);
        // The name is set before the settings are read, because it matches the file
        // controller/need.ini written above.
        controller.SetName("need");
        controller.ReadBaseSettings();
        controller.ReadSettings();
    }

    // An actor of the controller "actor" with the needs (NEED and SAT, SPEED when given).
    struct Need
    {
        NeedCode code;
        float satisfaction;
        // A negative speed means that the actor gets no SPEED variable at all, which differs from
        // a speed of 0.
        float speed = -1.0f;
    };
    GameObjectPtr MakeActor(std::uint32_t id, const std::vector<Need>& needs)
    {
        // The codes go into NEEDLIST in the order given, and each gets a NEED of 1 and its
        // satisfaction. The controller name ties the object to the recording actor registered in
        // SetUp.
        GameObjectPtr object = MakeObject(id);
        object->controllerName = "actor";
        bool added = false;
        std::vector<NeedCode>& list = *object->AddNeedList("needlist", &added);
        object->AddAnimCode("animation", 0);
        for (const Need& need : needs)
        {
            list.push_back(need.code);
            object->AddFloat(Key("need", need.code).c_str(), 1.0f);
            object->AddFloat(Key("sat", need.code).c_str(), need.satisfaction);
            if (need.speed >= 0.0f)
            {
                object->AddFloat(Key("speed", need.code).c_str(), need.speed);
            }
        }
        return object;
    }

    // A vehicle the actor interacts with, playing the animation.
    GameObjectPtr Board(const GameObjectPtr& rider, std::uint32_t id, AnimCode animation)
    {
        // Returns the vehicle so that a caller can add offers to it or take its vehicle flag away.
        // The link runs from the rider to the vehicle through the interactor id.
        GameObjectPtr vehicle = MakeObject(id);
        vehicle->AddBool("vehicle", true);
        vehicle->AddAnimCode("animation", animation);
        rider->AddULong("interactorid", id);
        return vehicle;
    }

    // Reads through the accessor, so a satisfaction the object does not have comes back as 0 with
    // a report. Tests that care about absence ask HasFloat instead.
    static float Sat(const GameObjectPtr& object, NeedCode need)
    {
        return *object->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need));
    }

    // Driven directly by the tests and not registered with the AI system, unlike the actor
    // controller it reports to.
    NeedController controller;
    RecordingActor* actor = nullptr;
};
} // namespace

TEST_F(NeedControllerTest, AttachKeepsOnlyWhatBelongsToTheNeedsTheObjectHas)
{
    GameObjectPtr visitor = MakeActor(1, {{kEat, 0.5f}});
    // Eating is gone from the type; rest and water came new.
    GameObject& v = *visitor;
    // Erasing NEED while the code stays in NEEDLIST builds the mismatch that attaching must
    // settle. Rest and water are the reverse case: they have a NEED but are not yet in the list.
    v.Maps().FloatMap.Erase(NeedCodes::GetKey(NeedKey::Need, kEat));
    v.AddFloat(Key("need", kRest).c_str(), 1.0f);
    v.AddFloat(Key("need", kWater).c_str(), 1.0f);
    // One value that is no number and one above the range, so that both ways of repairing a
    // satisfaction are taken.
    v.AddFloat(Key("sat", kWater).c_str(), std::numeric_limits<float>::quiet_NaN());
    v.AddFloat(Key("sat", kRest).c_str(), 1.5f);
    // Each list gets its two companions, the ratings and the position, since all three have to go
    // together.
    for (const char* name : {"listeat", "listeatactor", "listvictim"})
    {
        v.AddULongList(name, {1, 2});
        v.AddFloatList((std::string(name) + "value").c_str(), {0.5f});
        v.AddULong((std::string(name) + "pos").c_str(), 1);
    }
    // Water's ratings are short by three; the rides' are longer than their list.
    v.AddULongList("listwater", {4, 5, 6, 7, 8});
    v.AddFloatList("listwatervalue", {0.25f, 0.5f});
    v.AddULongList("listrideactor", {9});
    v.AddFloatList("listrideactorvalue", {0.1f, 0.2f});
    v.AddIntList("listmud", {1, 2, 3});
    v.AddFloatList("listmudvalue", {});
    // The bare prefix is the key of every code without a word: it names no need.
    v.AddFloat("need", 1.0f);
    // Codes no table knows, and an empty entry, from a damaged save.
    v.NeedCodeListAt(NEEDLIST)->insert(v.NeedCodeListAt(NEEDLIST)->begin(), {0, 600, -3});

    EXPECT_TRUE(controller.AttachObject(visitor));

    // Starting from 0, 600, -3 and 36, nothing of the old list is left: the first three are no
    // usable codes and 36 has lost its NEED. Rest and water are added from their NEED variables.
    EXPECT_EQ(*v.NeedCodeListAt(NEEDLIST), (std::vector<NeedCode>{kRest, kWater}));
    KeyId key = 0;
    for (const std::string& gone :
         {Key("sat", kEat), std::string("listeat"), std::string("listeatvalue"), std::string("listeatpos"),
          std::string("listeatactor"), std::string("listeatactorvalue"), std::string("listeatactorpos"),
          std::string("listvictim"), std::string("listvictimvalue"), std::string("listvictimpos")})
    {
        // A name missing from the registry would leave the key at an old value and the check below
        // would prove nothing, so it is asserted first. The four questions cover the kinds of
        // variable used for these names.
        ASSERT_TRUE(KEYREGISTRY()->FindKeyId(gone, key)) << gone;
        EXPECT_FALSE(v.HasFloat(key) || v.HasULongList(key) || v.HasFloatList(key) || v.HasULong(key)) << gone;
    }
    // Five objects with two ratings: the two are kept and three zeros are appended. A rating list
    // that is too long is left alone, as the next line shows, and an empty one is filled to the
    // length of its list.
    EXPECT_EQ(*v.FloatListAtByName("listwatervalue"), (std::vector<float>{0.25f, 0.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(*v.FloatListAtByName("listrideactorvalue"), (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(*v.FloatListAtByName("listmudvalue"), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // Damaged satisfactions: clamped, or the need's initial value when not a number.
    EXPECT_EQ(Sat(visitor, kRest), 1.0f);
    EXPECT_EQ(Sat(visitor, kWater), NeedCodes::GetInitialValue(kWater));
    EXPECT_EQ(CountError(L"out of range"), 4) << testing::PrintToString(errors);

    // A later read of a removed variable sees the type's default, with the accessor's report.
    errors.clear();
    EXPECT_EQ(*v.FloatAt(NeedCodes::GetKey(NeedKey::Sat, kEat)), 0.0f);
    // Detaching does not undo the housekeeping or strip the object: the satisfaction of a need it
    // still has stays in place.
    EXPECT_TRUE(controller.DetachObject(visitor));
    EXPECT_TRUE(v.HasFloat(NeedCodes::GetKey(NeedKey::Sat, kRest)));

    // Without NEEDLIST only the victims' lists go.
    GameObjectPtr plain = MakeObject(2);
    plain->AddFloat(Key("sat", kEat).c_str(), 0.5f);
    plain->AddULongList("listvictim", {3});
    plain->AddFloatList("listvictimvalue", {1.0f});
    EXPECT_TRUE(controller.AttachObject(plain));
    EXPECT_FALSE(plain->HasULongListByName("listvictim"));
    EXPECT_FALSE(plain->HasFloatListByName("listvictimvalue"));
    // Eating has no NEED here either, yet its satisfaction stays: without NEEDLIST there is no
    // list to measure the needs against.
    EXPECT_TRUE(plain->HasFloatByName(Key("sat", kEat).c_str()));
}

TEST_F(NeedControllerTest, AttachRemovesTheCellsAndPlacesOfNeedsGone)
{
    // Grazing (cells on the lawn), work (workplaces and work cells) and rest (one place) left the
    // type; water stays with its cells at the shore.
    GameObjectPtr keeper = MakeActor(1, {{kSoilage, 0.5f}, {kWork, 0.5f}, {kRest, 0.5f}, {kWater, 0.5f}});
    GameObject& k = *keeper;
    for (const NeedCode gone : {kSoilage, kWork, kRest})
    {
        k.Maps().FloatMap.Erase(NeedCodes::GetKey(NeedKey::Need, gone));
    }
    for (const char* cells : {"listlawn", "listworkcell", "listwaterside"})
    {
        k.AddIntList(cells, {1, 2});
        k.AddFloatList((std::string(cells) + "value").c_str(), {0.5f, 0.5f});
        k.AddULong((std::string(cells) + "pos").c_str(), 1);
    }
    // Work has two kinds of list, the cells above and the workplaces here, and both must go with
    // the one need.
    k.AddULongList("listworkactor", {7});
    k.AddFloatList("listworkactorvalue", {0.5f});
    k.AddULong("listworkactorpos", 0);
    k.AddPosition(Key("pos", kRest).c_str(), PathPosition{});

    EXPECT_TRUE(controller.AttachObject(keeper));

    EXPECT_EQ(*k.NeedCodeListAt(NEEDLIST), std::vector<NeedCode>{kWater});
    // Asks for a name under each of the six kinds of variable used in this test. A name the
    // registry does not know counts as absent, so the same helper serves for what is gone and for
    // what is kept.
    const auto has = [&k](const std::string& name)
    {
        KeyId key = 0;
        return KEYREGISTRY()->FindKeyId(name, key) && (k.HasFloat(key) || k.HasIntList(key) || k.HasULongList(key) ||
                                                       k.HasFloatList(key) || k.HasULong(key) || k.HasPosition(key));
    };
    for (const std::string& gone :
         {Key("sat", kSoilage), Key("sat", kWork), Key("sat", kRest), Key("pos", kRest), std::string("listlawn"),
          std::string("listlawnvalue"), std::string("listlawnpos"), std::string("listworkcell"),
          std::string("listworkcellvalue"), std::string("listworkcellpos"), std::string("listworkactor"),
          std::string("listworkactorvalue"), std::string("listworkactorpos")})
    {
        EXPECT_FALSE(has(gone)) << gone;
    }
    // Without this half, an attach that removed every list would pass the test too.
    for (const std::string& kept : {Key("sat", kWater), std::string("listwaterside"), std::string("listwatersidevalue"),
                                    std::string("listwatersidepos")})
    {
        EXPECT_TRUE(has(kept)) << kept;
    }
}

TEST_F(NeedControllerTest, TheActivityDecidesWhichNeedsAreServed)
{
    const AnimCode eat = Serving(kEat);
    const AnimCode stroke = Serving(kStroke);
    const AnimCode relax = Serving(kRelax);
    const AnimCode work = Serving(kWork);
    ASSERT_TRUE(eat != 0 && stroke != 0 && relax != 0 && work != 0);
    const AnimCode mounted = FirstOfClass(kAnimClassMounted);
    ASSERT_NE(mounted, 0);
    // The swimming and the mounted animation may serve a need of their own in the table. That need
    // is added to the expectation where there is one, so the rows do not depend on the table's
    // content.
    const NeedCode swimNeed = NeedCodes::GetNeedOfAnimation(134);
    const NeedCode mountedNeed = NeedCodes::GetNeedOfAnimation(mounted);
    // Builds the expected list sorted and without duplicates, because ActiveNeeds is compared as a
    // whole vector. An extra of 0 means no need and is left out; an extra already in the list does
    // not appear twice.
    auto with = [](std::vector<NeedCode> needs, NeedCode extra)
    {
        if (extra != 0)
        {
            needs.push_back(extra);
        }
        std::sort(needs.begin(), needs.end());
        needs.erase(std::unique(needs.begin(), needs.end()), needs.end());
        return needs;
    };
    const struct
    {
        const char* label;
        AnimCode animation;
        std::function<void(const GameObjectPtr&)> setup;
        std::vector<NeedCode> served;
    } cases[] = {
        {"standing", kAnimStand, nullptr, with({}, NeedCodes::GetNeedOfAnimation(kAnimStand))},
        {"eating", eat, nullptr, {kEat}},
        {"swimming with thirst", 134, [](const GameObjectPtr& o) { o->AddFloat(Key("sat", kWater).c_str(), 0.5f); },
         with({kWater}, swimNeed)},
        {"swimming without", 134, nullptr, with({}, swimNeed)},
        {"stroking", stroke, nullptr, {kStroke, kSympathy}},
        {"relaxing", relax, nullptr, {kRest, kRelax}},
        {"staff at work", kAnimWalk,
         [&](const GameObjectPtr& o)
         {
             // A member of staff counts as working as soon as the target animation is work, even
             // while still walking. The next row has the same need and target without the staff
             // flag, and work is not served.
             o->AddBool("staff", true);
             o->AddFloat(Key("need", kWork).c_str(), 1.0f);
             o->AddAnimCode("targetanim", work);
         },
         with({kWork}, NeedCodes::GetNeedOfAnimation(kAnimWalk))},
        {"visitor walking to work", kAnimWalk,
         [&](const GameObjectPtr& o)
         {
             o->AddFloat(Key("need", kWork).c_str(), 1.0f);
             o->AddAnimCode("targetanim", work);
         },
         with({}, NeedCodes::GetNeedOfAnimation(kAnimWalk))},
        {"riding a show", mounted,
         [&](const GameObjectPtr& o)
         {
             // Adrenalin comes from the actor's own need, riding and entertainment from the two
             // offers of the vehicle.
             o->AddFloat(Key("need", kAdrenalin).c_str(), 1.0f);
             // The cases number their actors upwards from 10, so adding 100 keeps the vehicles'
             // ids clear of them.
             GameObjectPtr ride = Board(o, o->GetId() + 100, 410);
             ride->AddFloat(Key("offer", kRide).c_str(), 1.0f);
             ride->AddFloat(Key("offer", kEntertainment).c_str(), 1.0f);
         },
         with({kRide, kAdrenalin, kEntertainment}, mountedNeed)},
        {"on a thing that is no vehicle", mounted,
         [&](const GameObjectPtr& o)
         {
             // The same mounted animation and the same offer as on a ride, but without the vehicle
             // flag the offer does not count.
             GameObjectPtr bench = Board(o, o->GetId() + 100, 410);
             *bench->BoolAt(VEHICLE) = false;
             bench->AddFloat(Key("offer", kRide).c_str(), 1.0f);
         },
         with({}, mountedNeed)},
    };
    std::uint32_t id = 10;
    for (const auto& c : cases)
    {
        GameObjectPtr object = MakeActor(id++, {});
        *object->AnimCodeAt(ANIMATION) = c.animation;
        if (c.setup)
        {
            c.setup(object);
        }
        // The return value must agree with the list: true exactly when at least one need is
        // served.
        EXPECT_EQ(controller.CollectActiveNeeds(object), !c.served.empty()) << c.label;
        EXPECT_EQ(controller.ActiveNeeds(), c.served) << c.label;
    }
}

TEST_F(NeedControllerTest, DecreaseRulesHoldNeedsBackOrSpeedThemUp)
{
    const AnimCode mounted = FirstOfClass(kAnimClassMounted);
    const AnimCode inWater = FirstOfClass(kAnimClassInWater);
    const AnimCode still = FirstOfClass(kAnimClassOther);
    // Gives an animal a lactation of two months and a chosen age, so the rows can sit on either
    // side of weaning.
    const auto animal = [](const GameObjectPtr& o, std::int64_t age)
    {
        o->AddBool("animal", true);
        o->AddLong("durationlactation", 2);
        o->AddInt64("lifecount", age);
    };
    // 2 months of 30 days of 500 ticks.
    constexpr std::int64_t kWeaned = 2 * 30 * 500;
    // An item attached to the actor in the slot, with its decay.
    const auto holding = [this](const char* slot, float decay)
    {
        // The returned setup runs after holding has returned, so it copies the slot and the decay
        // instead of referring to the parameters.
        return [=, this](const GameObjectPtr& o)
        {
            GameObjectPtr item = MakeObject(o->GetId() + 1);
            item->AddBool("active", true);
            // The item is linked both ways: it names its parent and slot, and the actor lists it
            // in the inventory.
            item->AddULong("parentid", o->GetId());
            item->AddStringList("parentslotlist", {slot});
            item->AddFloat("decay", decay);
            o->AddULongList("inventorylist", {item->GetId()});
        };
    };
    // Each row names the factor by which the common amount of 0.5 is expected to be multiplied: 0
    // holds the need back, 1 leaves it alone, and more speeds it up.
    const struct
    {
        const char* label;
        NeedCode need;
        std::function<void(const GameObjectPtr&)> setup;
        float factor;
    } cases[] = {
        {"served need", kEat, [](const GameObjectPtr&) {}, 0.0f},
        {"rest while served: by exertion", kRest, [](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = kAnimRun; },
         3.0f},
        {"rest with flu", kRest, [](const GameObjectPtr& o) { o->AddString("disease", "flu"); }, 1.5f},
        {"rest with a mild disease", kRest, [](const GameObjectPtr& o) { o->AddString("disease", "itch"); }, 1.0f},
        {"rest with an unknown disease", kRest, [](const GameObjectPtr& o) { o->AddString("disease", "gout"); }, 1.0f},
        {"dry on land", kDry, nullptr, 0.0f},
        {"dry in the water", kDry, [&](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = inWater; }, 1.0f},
        {"dry in the rain", kDry, [](const GameObjectPtr&) { AIWEATHERSYSTEM()->m_Rain = 0.8f; }, 1.0f},
        {"dry indoors in the rain", kDry,
         [](const GameObjectPtr& o)
         {
             AIWEATHERSYSTEM()->m_Rain = 0.8f;
             o->AddBool("indoor", true);
         },
         0.0f},
        {"flesh of a suckling", kFlesh, [&](const GameObjectPtr& o) { animal(o, kWeaned - 1); }, 0.0f},
        {"flesh of a weaned animal", kFlesh, [&](const GameObjectPtr& o) { animal(o, kWeaned); }, 1.0f},
        {"milk of a suckling", kMilk, [&](const GameObjectPtr& o) { animal(o, 0); }, 1.0f},
        {"milk of a weaned animal", kMilk, [&](const GameObjectPtr& o) { animal(o, kWeaned); }, 0.0f},
        {"milk of a visitor", kMilk, nullptr, 1.0f},
        {"energy standing still", kEnergy, [&](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = still; }, 0.0f},
        {"energy walking", kEnergy, [](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = kAnimWalk; }, 1.0f},
        {"copulate content", kCopulate, [](const GameObjectPtr& o) { o->AddFloat("satisfaction", 1.0f); }, 1.0f},
        {"copulate discontent", kCopulate, [](const GameObjectPtr& o) { o->AddFloat("satisfaction", 0.9f); }, 0.0f},
        {"copulate pregnant", kCopulate,
         [](const GameObjectPtr& o)
         {
             o->AddFloat("satisfaction", 1.0f);
             // The count is 0, yet the actor is taken as pregnant: it is the presence of the
             // variable that matters, not its value.
             o->AddInt64("gestationcount", 0);
         },
         0.0f},
        {"toilet on a ride", kToilet, [&](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = mounted; }, 0.0f},
        {"toilet walking", kToilet, [](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = kAnimWalk; }, 1.0f},
        {"ride at a ride", kRide,
         [&](const GameObjectPtr& o) { Board(o, o->GetId() + 1, 410)->AddFloat(Key("offer", kRide).c_str(), 1.0f); },
         0.0f},
        {"ride at the door of a ride", kRide,
         [&](const GameObjectPtr& o)
         {
             // The actor interacts with the door, which offers nothing itself. The ride's offer is
             // found on the building the door is linked to, and the next row shows that a building
             // without the offer changes nothing.
             GameObjectPtr door = Board(o, o->GetId() + 1, 0);
             door->AddBool("door", true);
             GameObjectPtr building = MakeObject(o->GetId() + 2);
             building->AddBool("building", true);
             building->AddFloat(Key("offer", kRide).c_str(), 1.0f);
             door->AddULongList("linkedobjects", {o->GetId() + 2});
         },
         0.0f},
        {"ride at the door of a shop", kRide,
         [&](const GameObjectPtr& o)
         {
             GameObjectPtr door = Board(o, o->GetId() + 1, 0);
             door->AddBool("door", true);
             GameObjectPtr building = MakeObject(o->GetId() + 2);
             building->AddBool("building", true);
             door->AddULongList("linkedobjects", {o->GetId() + 2});
         },
         1.0f},
        {"watch with negative diversity", kWatch,
         [](const GameObjectPtr& o) { o->AddFloat("satanimaldiversity", -0.1f); }, 2.0f},
        {"watch with diversity", kWatch, [](const GameObjectPtr& o) { o->AddFloat("satanimaldiversity", 0.0f); }, 1.0f},
        {"money with money", kMoney, nullptr, 0.0f},
        {"money run out", kMoney, [](const GameObjectPtr& o) { o->AddBool("moneyrunout", true); }, 1.0f},
        {"garbage with empty hands", kGarbage, nullptr, 0.0f},
        {"garbage holding a spent item", kGarbage, holding("rightgrip", 1.0f), 1.0f},
        {"garbage holding a fresh item", kGarbage, holding("rightgrip", 0.5f), 0.0f},
        {"garbage with a spent item in the other hand", kGarbage, holding("leftgrip", 1.0f), 0.0f},
        {"drink on a ride", kDrink, [&](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = mounted; }, 0.0f},
        {"info on a ride", kInfo, [&](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = mounted; }, 0.0f},
        {"sweets on a ride", kSweetie, [&](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = mounted; }, 0.0f},
        {"sweets walking", kSweetie, [](const GameObjectPtr& o) { *o->AnimCodeAt(ANIMATION) = kAnimWalk; }, 1.0f},
    };
    std::uint32_t id = 10;
    for (const auto& c : cases)
    {
        // The rain is shared by the whole process and some rows turn it on, so it is reset before
        // each row.
        AIWEATHERSYSTEM()->m_Rain = 0.0f;
        GameObjectPtr object = MakeActor(id, {});
        // A setup may create objects with the next ids, up to two above the actor's, and the step
        // of 10 leaves room for them.
        id += 10;
        if (c.setup)
        {
            c.setup(object);
        }
        // The same two needs are served in each row. Eating is then held at 0, while rest falls in
        // spite of being served, and the other rows show rules that do not depend on serving.
        controller.ClearActiveNeeds();
        controller.AddActiveNeed(kEat);
        controller.AddActiveNeed(kRest);
        float amount = 0.5f;
        controller.AdjustDecrease(object, c.need, amount);
        // For example, rest with flu gives 0.5 x 1.5 = 0.75, and rest while running gives 0.5 x 3
        // = 1.5.
        EXPECT_FLOAT_EQ(amount, 0.5f * c.factor) << c.label;
    }
    // Bad input never reaches the satisfaction.
    GameObjectPtr object = MakeActor(5, {});
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        float amount = bad;
        // Watching is not among the served needs left over from the loop, so the 0 is due to the
        // bad amount and not to the rule for served needs.
        controller.AdjustDecrease(object, kWatch, amount);
        EXPECT_EQ(amount, 0.0f);
        amount = bad;
        controller.AdjustIncrease(object, kWatch, amount);
        EXPECT_EQ(amount, 0.0f);
    }
    float amount = 0.5f;
    // A missing object also gives 0: the amount is overwritten and not left at its old value.
    controller.AdjustDecrease(nullptr, kWatch, amount);
    EXPECT_EQ(amount, 0.0f);

    // Hooves and fur get dirty everywhere but in the stable.
    MinimalApplication application;
    SetBaseApplication(&application);
    for (const char* state : {"outdoor", "stabling"})
    {
        // A requested state becomes current only with the update, so both calls are needed, and
        // the assertion makes sure that the rule is tested in the state named.
        application.RequestState(state, true);
        // The qualified call runs exactly the state machine's own update, even if a derived class
        // has one of its own.
        application.StringStateMachine::Update();
        ASSERT_EQ(application.GetCurrentStateName(), state);
        const float expected = std::string(state) == "stabling" ? 0.0f : 0.5f;
        for (const NeedCode need : {kCleanHooves, kCleanFur})
        {
            amount = 0.5f;
            controller.AdjustDecrease(object, need, amount);
            EXPECT_EQ(amount, expected) << state << " " << need;
        }
    }
    // The application is a local variable, so the global pointer is cleared before it goes out of
    // scope.
    SetBaseApplication(nullptr);
}

TEST_F(NeedControllerTest, IncreaseRulesFollowTheRideAndTheActorsHealth)
{
    const AnimCode standing = FirstOfClass(kAnimClassOther);
    const AnimCode moving = FirstOfClass(kAnimClassGround);
    // Builds a setup that puts the actor on a vehicle with the given animation and then lets the
    // caller add to the vehicle. The inner function copies its arguments, since it runs long after
    // this call has returned.
    const auto ride = [&](AnimCode animation, std::function<void(const GameObjectPtr&)> more = nullptr)
    {
        return [=, this](const GameObjectPtr& o)
        {
            GameObjectPtr vehicle = Board(o, o->GetId() + 1, animation);
            if (more)
            {
                more(vehicle);
            }
        };
    };
    const auto speeds = [](float velocity, float acceleration)
    {
        return [=](const GameObjectPtr& o)
        {
            // The minima are fixed at 2 for speed and 1 for acceleration, and the rows move the
            // measured values around them.
            o->AddFloat("mountedvelocity", velocity);
            o->AddFloat("minvelocity", 2.0f);
            o->AddFloat("mountedacceleration", acceleration);
            o->AddFloat("minacceleration", 1.0f);
        };
    };
    // As in the table for decreases, the factor applies to an amount of 0.5. For adrenalin it is
    // the sum of the parts that reach their minimum: at 2.0 and 0.5 the speed alone counts, which
    // gives 2, and at 3.0 and 1.0 both count, which gives 4.
    const struct
    {
        const char* label;
        NeedCode need;
        std::function<void(const GameObjectPtr&)> setup;
        float factor;
    } cases[] = {
        {"rest", kRest, nullptr, 1.0f},
        {"rest with flu", kRest, [](const GameObjectPtr& o) { o->AddString("disease", "flu"); }, 1.0f},
        {"rest with the plague", kRest, [](const GameObjectPtr& o) { o->AddString("disease", "plague"); }, 0.0f},
        {"ride standing", kRide, ride(standing), 0.0f},
        {"ride operated", kRide, ride(410), 1.0f},
        {"ride moving", kRide, ride(moving), 1.0f},
        {"ride standing, no vehicle", kRide,
         [&](const GameObjectPtr& o) { *Board(o, o->GetId() + 1, standing)->BoolAt(VEHICLE) = false; }, 1.0f},
        {"adrenalin below both minima", kAdrenalin, speeds(1.9f, 0.9f), 0.0f},
        {"adrenalin by speed", kAdrenalin, speeds(2.0f, 0.5f), 2.0f},
        {"adrenalin by both", kAdrenalin, speeds(3.0f, 1.0f), 4.0f},
        {"adrenalin scaled by the ride", kAdrenalin,
         [&](const GameObjectPtr& o)
         {
             speeds(3.0f, 1.0f)(o);
             ride(moving,
                  [](const GameObjectPtr& v)
                  {
                      // With these scales the speed gives 3 x 2 = 6 and the acceleration 1 x 0.5 =
                      // 0.5. Their sum of 6.5 times 10 makes a factor of 65, so 0.5 becomes 32.5.
                      v->AddFloat("scalemountedvelocity", 2.0f);
                      v->AddFloat("scalemountedacceleration", 0.5f);
                      v->AddFloat("scalespeedadrenalin", 10.0f);
                  })(o);
         },
         (3.0f * 2.0f + 1.0f * 0.5f) * 10.0f},
        {"adrenalin without speeds", kAdrenalin, nullptr, 0.0f},
        {"entertainment on foot", kEntertainment, nullptr, 1.0f},
        {"entertainment on a standing ride", kEntertainment,
         ride(standing, [](const GameObjectPtr& v) { v->AddFloat(Key("offer", kEntertainment).c_str(), 2.0f); }), 0.0f},
        {"entertainment on a moving ride", kEntertainment,
         ride(moving, [](const GameObjectPtr& v) { v->AddFloat(Key("offer", kEntertainment).c_str(), 2.0f); }), 2.0f},
        {"entertainment on a ride carried by a show", kEntertainment,
         ride(moving,
              [this](const GameObjectPtr& v)
              {
                  // The vehicle has no entertainment offer of its own here. The 0.5 is found one
                  // step further, on the object that the vehicle itself interacts with.
                  GameObjectPtr show = MakeObject(v->GetId() + 1);
                  show->AddFloat(Key("offer", kEntertainment).c_str(), 0.5f);
                  v->AddULong("interactorid", show->GetId());
              }),
         0.5f},
    };
    std::uint32_t id = 10;
    for (const auto& c : cases)
    {
        GameObjectPtr object = MakeActor(id, {});
        id += 10;
        if (c.setup)
        {
            c.setup(object);
        }
        float amount = 0.5f;
        controller.AdjustIncrease(object, c.need, amount);
        EXPECT_FLOAT_EQ(amount, 0.5f * c.factor) << c.label;
    }
}

TEST_F(NeedControllerTest, ChangesReachTheActorTheQuestsAndTheClients)
{
    // The test follows one update to all of its listeners: the actor controller, the quest
    // objective and a client connection. The raw pointer is kept to read the objective after the
    // quest has been handed over.
    auto* objective = new SatisfyNeedObjective;
    auto* quest = new Quest(L"feeding", 5);
    quest->AddObjective(objective);
    folder.Write("feeding.xml", "<quest></quest>");
    XMLDocument empty;
    ASSERT_TRUE(empty.Open(folder.ProgramPath() + L"\\feeding.xml", XMLDocument::kRead));
    empty.Enter("quest", true);
    ASSERT_EQ(QUESTSYSTEM()->AddQuest(L"test", QuestHandle(quest), false, &empty), 5);

    OperationCatcher caught;
    NetConnection client;
    ASSERT_TRUE(client.SetHandler(
        MID_CLIENT_LOCATIONOBJECTOPERATION,
        NewCallback<MethodCallback1Param<OperationCatcher, void, NetMessage*>>(&caught, &OperationCatcher::Take)));
    LOCATIONSERVICELOCATIONMANAGER()->AddClient(&client);
    MinimalApplication application;
    SetBaseApplication(&application);

    // Eating: 36 rises by speed x 0.02 s and reaches exactly 1; 16 and 10 sink by 0.02 each.
    const float step = controller.GetUpdateStep();
    // Eating lacks only half a step, so the full step would overshoot. The satisfaction must end
    // at exactly 1, and the reported rise must be the half step that was really added.
    GameObjectPtr eater = MakeActor(1, {{kEat, 1.0f - 0.5f * step, 1.0f}, {kWater, 0.5f}, {kRest, 0.25f}});
    *eater->AnimCodeAt(ANIMATION) = Serving(kEat);
    eater->AddWString("objectmarker", L"glutton");
    ASSERT_TRUE(controller.AttachObject(eater));

    // The rows use the same actor, so the two that must change nothing come first; the last one
    // then starts from untouched values and its results are checked after the loop.
    const struct
    {
        std::uint32_t mode;
        bool replay;
        bool changes;
    } modes[] = {{kAppModeClient, false, false}, {kAppModeLocal, true, false}, {kAppModeLocationService, false, true}};
    for (const auto& m : modes)
    {
        application.SetAppModeFlags(m.mode);
        RECORDSYSTEM()->SetReplayActive(m.replay);
        // The counter is put back before each update, so the rows differ only in the mode and the
        // replay flag.
        AITIME()->m_Count = 0;
        controller.UpdateObject(eater);
        RECORDSYSTEM()->SetReplayActive(false);
        // A client and a replay must leave no trace anywhere: not on the object, not at the actor
        // controller and not on the network.
        if (!m.changes)
        {
            EXPECT_EQ(Sat(eater, kWater), 0.5f) << m.mode;
            EXPECT_TRUE(actor->raised.empty()) << m.mode;
            EXPECT_TRUE(caught.objects.empty()) << m.mode;
        }
    }
    EXPECT_EQ(Sat(eater, kEat), 1.0f);
    ASSERT_EQ(actor->raised.size(), 1u);
    EXPECT_EQ(actor->raised[0].need, kEat);
    EXPECT_NEAR(actor->raised[0].amount, 0.5f * step, 1e-6f);
    EXPECT_EQ(actor->satisfied, std::vector<NeedCode>{kEat});
    EXPECT_EQ(objective->needs, std::vector<NeedCode>{kEat});
    EXPECT_EQ(objective->names, std::vector<std::wstring>{L"thing1|test|glutton"});
    // The served need does not sink in the same update; the others do.
    ASSERT_EQ(actor->lowered.size(), 2u);
    EXPECT_NEAR(Sat(eater, kWater), 0.5f - controller.GetDecreaseStep(), 1e-6f);
    EXPECT_NEAR(Sat(eater, kRest), 0.25f - controller.GetDecreaseStep(), 1e-6f);
    // One operation per change: the rise adds, each fall subtracts.
    EXPECT_EQ(caught.objects, (std::vector<std::uint32_t>{1, 1, 1}));
    // The order matters as well: the served need rises before the other needs fall.
    EXPECT_EQ(caught.operators, (std::vector<std::uint8_t>{kOperatorAdd, kOperatorSubtract, kOperatorSubtract}));

    // After the update the served needs are forgotten: a fall asked by anyone else goes through.
    EXPECT_TRUE(controller.ActiveNeeds().empty());
    *eater->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kEat)) = 0.5f;
    // Eating was served a moment ago and would be held at 0 if the list had survived the update.
    // Here the full 0.1 is taken from 0.5.
    controller.DecreaseNeed(eater, kEat, 0.1f);
    EXPECT_NEAR(Sat(eater, kEat), 0.4f, 1e-6f);

    // Without a registered actor controller the quests still hear of a full need.
    eater->controllerName = "nobody";
    // The call starts from 0.4 and adds enough to fill the need. With no actor controller to
    // answer, it returns false, but the objective gets its second event while the recording actor
    // stays at one.
    EXPECT_FALSE(controller.IncreaseNeed(eater, kEat, 1.0f));
    EXPECT_EQ(objective->needs, (std::vector<NeedCode>{kEat, kEat}));
    EXPECT_EQ(actor->satisfied.size(), 1u);

    // The application and the client connection are locals, so both are withdrawn from the globals
    // before the test ends.
    SetBaseApplication(nullptr);
    LOCATIONSERVICELOCATIONMANAGER()->RemoveClient(&client);
}

TEST_F(NeedControllerTest, AFullNeedTheActorAnswersEndsTheRises)
{
    // From here on the actor answers each full need by ending the pass; the previous test ran with
    // the default of false.
    actor->endPass = true;
    const float step = controller.GetUpdateStep();
    // Relaxing serves 38 and 10; 10 fills first and ends the pass, so 38 keeps its value. Rest
    // still falls by the exertion of relaxing while it is served; 38 does not fall.
    GameObjectPtr relaxed = MakeActor(1, {{kRest, 1.0f - 0.5f * step, 1.0f}, {kRelax, 0.5f, 1.0f}});
    const AnimCode relax = Serving(kRelax);
    *relaxed->AnimCodeAt(ANIMATION) = relax;
    AITIME()->m_Count = 1;
    controller.UpdateObject(relaxed);
    // Rest first reaches exactly 1 and then loses one decrease step times the exertion of the
    // animation, so the value checked is the result of a rise and a fall in one update.
    EXPECT_NEAR(Sat(relaxed, kRest), 1.0f - controller.GetDecreaseStep() * controller.GetExertion(relax), 1e-6f);
    EXPECT_EQ(Sat(relaxed, kRelax), 0.5f);
    EXPECT_EQ(actor->satisfied, std::vector<NeedCode>{kRest});
    // A dead actor's needs stay as they are.
    GameObjectPtr dead = MakeActor(2, {{kRest, 0.5f, 1.0f}, {kRelax, 0.5f, 1.0f}});
    *dead->AnimCodeAt(ANIMATION) = Serving(kRelax);
    // The dead actor has the same animation and both speeds, so the state is what keeps its needs
    // from moving, in either direction.
    dead->AddLong("aistate", 18);
    controller.UpdateObject(dead);
    EXPECT_EQ(Sat(dead, kRest), 0.5f);
    EXPECT_EQ(Sat(dead, kRelax), 0.5f);
}

// The event system's replay re-runs the game from its recorded input: the needs step as they did.
TEST_F(NeedControllerTest, AnEventReplayStillStepsTheNeeds)
{
    // The braces set the whole event to zero before the type is filled in, so the fields written
    // to the file have defined values.
    EventData tick{};
    tick.type = evtTimer;
    // The replay file holds the raw bytes of one event. The length is passed on explicitly,
    // because the bytes contain zeros that would otherwise end the string.
    folder.Write("tick.rec", std::string(reinterpret_cast<const char*>(&tick), sizeof tick));
    ASSERT_TRUE(EVENTSYSTEM()->OpenReplayFile(folder.ProgramPath() + L"\\tick.rec"));
    GameObjectPtr eater = MakeActor(1, {{kEat, 0.5f, 1.0f}, {kWater, 0.5f}});
    *eater->AnimCodeAt(ANIMATION) = Serving(kEat);
    AITIME()->m_Count = 1;
    controller.UpdateObject(eater);
    // The replay is open only during the update; closing it here keeps the shared event system
    // from staying in replay for later tests.
    EVENTSYSTEM()->CloseReplayFile();
    // One need rises and another falls, so both halves of the update ran. A replay of the record
    // system, tested above, stops both.
    EXPECT_GT(Sat(eater, kEat), 0.5f);
    EXPECT_LT(Sat(eater, kWater), 0.5f);
}
