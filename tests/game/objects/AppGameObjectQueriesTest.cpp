// The object queries: names, distances, needs, counts, indications, held items and the copied
// animation parameters.
#include "ActivationTestSupport.h"
#include "TempFolder.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectCounters.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using activationtest::MakeObject;

namespace
{
// Gives each test empty hooks and object counts and freshly filled need and animation tables, with
// its files in a temporary folder that belongs to that test alone.
class AppGameObjectQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
        GameObjectHooks::Reset();
        // The counts live outside the singletons, so DestroySingletons does not stand in for this
        // call. A count left by an earlier test would turn an expected "Lion 1" into "Lion 2".
        ObjectCounters().clear();
        NeedCodes::InitializeTables();
        AnimCodes::InitializeTables();
    }
    void TearDown() override
    {
        ObjectCounters().clear();
        // The tests reach the language, the object manager and the graphic system through global
        // accessors. Destroying them here keeps one test's objects and index flags out of the next
        // test's counts.
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    // The position goes into the translation variable, which is what the distance queries read. z
    // is the height.
    GameObjectPtr At(float x, float y, float z)
    {
        const GameObjectPtr object = MakeObject(L"post");
        object->AddVec3("translation", Vec3f(x, y, z));
        return object;
    }

    testsupport::TempFolder temp;
};

// Builds the name of the variable that holds a need, for example "needeat" for code 36. NeedCodes
// must have its tables by then, which SetUp sees to.
std::string NeedName(NeedCode code)
{
    return "need" + NeedCodes::GetName(code);
}
} // namespace

// The name is looked up by kind if the object has one, otherwise by the object's own name. A name
// without a text appears in brackets.
TEST_F(AppGameObjectQueriesTest, DisplayNamesComeFromTextsOrBracketsAndCountPerKind)
{
    // The first row holds the column titles. The others are keyed by folder and label, so the lion
    // made below finds its text under "test".
    temp.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\n"
                                   L"test\tlion\tLion\n"
                                   L"test\tstriped\tStriped horse\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));

    struct Case
    {
        const wchar_t* name;
        const char* kind; // null: none
        bool numbered;
        const wchar_t* expected;
    };
    // The order of the rows matters, because the counts run on from row to row. Zebra and okapi
    // share the kind "striped" and so become 1 and 2. The first numbered one gets 1 although an
    // unnumbered zebra came before it, so unnumbered names use up no number. Rock has no kind and
    // counts under its own name, which the lion in between does not disturb.
    const Case cases[] = {
        {L"lion", nullptr, false, L"Lion"},
        {L"zebra", "striped", false, L"Striped horse"},
        {L"rock", nullptr, false, L"[rock]"},
        {L"zebra", "striped", true, L"Striped horse 1"},
        {L"okapi", "striped", true, L"Striped horse 2"},
        {L"rock", nullptr, true, L"[rock] 1"},
        {L"lion", nullptr, true, L"Lion 1"},
        {L"rock", nullptr, true, L"[rock] 2"},
    };
    for (const Case& c : cases)
    {
        const GameObjectPtr object = MakeObject(c.name);
        if (c.kind)
        {
            object->AddString("kind", c.kind);
        }
        // The call hands nothing back here; the name is read from the object's OBJECTNAME
        // variable.
        AppGameObject::GetDisplayName(object, c.numbered);
        EXPECT_EQ(*object->WStringAt(OBJECTNAME), c.expected);
    }
    const GameObjectPtr named = MakeObject(L"rock");
    named->AddWString("objectname", L"Old name");
    AppGameObject::GetDisplayName(named, false);
    EXPECT_EQ(*named->WStringAt(OBJECTNAME), L"[rock]") << "the old name is replaced";
    // A null object has nothing to check afterwards; the call just has to return.
    AppGameObject::GetDisplayName(GameObjectPtr(), true);
}

// Only x and y enter the distance. Between high and far these differ by 3 and 4, so the result is
// the root of 9 + 16, which is 5, although the heights differ by 520.
TEST_F(AppGameObjectQueriesTest, DistancesIgnoreHeight)
{
    const GameObjectPtr low = At(0.0f, 0.0f, 0.0f);
    const GameObjectPtr high = At(0.0f, 0.0f, 500.0f);
    const GameObjectPtr far = At(3.0f, 4.0f, -20.0f);
    EXPECT_FLOAT_EQ(AppGameObject::GetDistance(low, high), 0.0f);
    EXPECT_FLOAT_EQ(AppGameObject::GetDistance(high, far), 5.0f);
    EXPECT_FLOAT_EQ(AppGameObject::GetDistanceToPoint(far, NiPoint3(0.0f, 0.0f, 99.0f)), 5.0f);
    // A missing object gives -1, which cannot be mistaken for the 0 of two objects on the same
    // spot.
    EXPECT_FLOAT_EQ(AppGameObject::GetDistance(low, GameObjectPtr()), -1.0f);
    EXPECT_FLOAT_EQ(AppGameObject::GetDistance(GameObjectPtr(), low), -1.0f);
    EXPECT_FLOAT_EQ(AppGameObject::GetDistanceToPoint(GameObjectPtr(), NiPoint3()), -1.0f);
}

TEST_F(AppGameObjectQueriesTest, NeedsAreCollectedByRangeAndRead)
{
    const GameObjectPtr animal = MakeObject(L"goat");
    // Soilage and eat are food needs, milk too; run, copulate and toilet are not.
    for (NeedCode code : {1, 17, 34, 35, 36, 54})
    {
        // The value is a quarter of the remainder by four: 17 gives 0.25, 35 gives 0.75 and 36
        // gives 0. Need 36 is still collected below, so having the variable counts, not its value.
        animal->AddFloat(NeedName(code).c_str(), 0.25f * static_cast<float>(code % 4));
    }
    // The 99 is there to show that collecting replaces what the list held and does not append to
    // it.
    std::vector<int> needs{99};
    AppGameObject::CollectNeeds(animal, needs);
    EXPECT_EQ(needs, (std::vector<int>{17, 36, 54}));
    AppGameObject::CollectAllNeeds(animal, needs);
    EXPECT_EQ(needs, (std::vector<int>{1, 17, 34, 35, 36, 54}));
    // A null object empties the list too, so the caller is not left with the needs of the object
    // before.
    AppGameObject::CollectAllNeeds(GameObjectPtr(), needs);
    EXPECT_TRUE(needs.empty());

    EXPECT_FLOAT_EQ(AppGameObject::GetNeedValue(animal, 17), 0.25f);
    EXPECT_FLOAT_EQ(AppGameObject::GetNeedValue(animal, 35), 0.75f);
    // The goat has no variable for these codes, whether the code is a real need such as 37 or lies
    // far outside like 100000. The answer is a plain 0 for them.
    for (int code : {0, 37, -1, 502, 100000})
    {
        EXPECT_EQ(AppGameObject::GetNeedValue(animal, code), 0.0f) << code;
    }
    EXPECT_EQ(AppGameObject::GetNeedValue(GameObjectPtr(), 17), 0.0f);
}

TEST_F(AppGameObjectQueriesTest, HerdsKindsAndFoodAreCounted)
{
    // The herd list holds the others, so the size is its length plus the object itself: an empty
    // list gives 1 and two ids give 3. Without the list there is no herd and the size is 0.
    const GameObjectPtr loner = MakeObject(L"wolf");
    loner->AddULongList("listherd", {});
    const GameObjectPtr leader = MakeObject(L"wolf");
    leader->AddULongList("listherd", {7u, 8u});
    EXPECT_EQ(AppGameObject::GetHerdSize(loner), 1);
    EXPECT_EQ(AppGameObject::GetHerdSize(leader), 3);
    EXPECT_EQ(AppGameObject::GetHerdSize(MakeObject(L"rock")), 0);
    EXPECT_EQ(AppGameObject::GetHerdSize(GameObjectPtr()), 0);

    // The manager indexes the flag as objects are made.
    GameObjectHooks hooks;
    // Runs for every object made while the hooks are installed and gives it a kind and the animal
    // flag. Only the tree is an oak and no animal.
    hooks.registerVariables = [](GameObject& object)
    {
        object.AddString("kind", object.GetName() == L"tree" ? "oak" : "cat");
        return object.AddBool("animal", object.GetName() != L"tree");
    };
    GameObjectHooks::Install(hooks);
    GAMEOBJECTMANAGER()->AddIndexFlag(ANIMAL);
    for (const wchar_t* name : {L"lion", L"tiger", L"tree"})
    {
        MakeObject(name);
    }
    // Lion and tiger make the two. The wolves above were made before the hook was installed and
    // have neither kind nor flag.
    EXPECT_EQ(AppGameObject::CountObjectsOfKind("cat", ANIMAL), 2);
    EXPECT_EQ(AppGameObject::CountObjectsOfKind("oak", ANIMAL), 0) << "not under the flag";
    EXPECT_EQ(AppGameObject::CountObjectsOfKind("Cat", ANIMAL), 0) << "kinds compare exactly";
    EXPECT_EQ(AppGameObject::CountObjectsOfKind("", ANIMAL), 0);
    // The hay made below must not pass through the hook, which would make it a cat and an animal.
    GameObjectHooks::Reset();

    // The two "has" fields decide whether the variable exists at all, which is not the same as a
    // value of 0.
    struct Producer
    {
        bool production;
        bool hasSoilage;
        float soilage;
        bool hasDecay;
        float decay;
    };
    // Each producer gives its soilage times one minus its decay: 10 + 4 * 0.75 + 8 * 0 = 13. The
    // 100 does not count because that object is no food producer, and the last one has no soilage
    // to give.
    const Producer producers[] = {
        {true, true, 10.0f, false, 0.0f}, // fresh: all of it
        {true, true, 4.0f, true, 0.25f},  // three quarters
        {true, true, 8.0f, true, 1.0f},   // decayed: nothing
        {false, true, 100.0f, false, 0.0f}, {true, false, 0.0f, true, 0.0f},
    };
    for (const Producer& p : producers)
    {
        // The pointer is dropped at the end of each round, yet the total still finds the object
        // through the manager.
        const GameObjectPtr object = MakeObject(L"hay");
        object->AddBool("foodproduction", p.production);
        if (p.hasSoilage)
        {
            object->AddFloat(NeedName(17).c_str(), p.soilage);
        }
        if (p.hasDecay)
        {
            object->AddFloat("decay", p.decay);
        }
    }
    EXPECT_FLOAT_EQ(AppGameObject::GetTotalFoodProduction(), 13.0f);
}

TEST_F(AppGameObjectQueriesTest, IndicationsChangeOnlyWhenNothingIsPending)
{
    // The graphic system gets its own small set of indications. The flag marks an overlay entry,
    // which takes an amount; the other kind is swapped as a whole.
    GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
    GRAPHICSYSTEM()->indications->AddIndicationEntry(L"hungry", true);
    GRAPHICSYSTEM()->indications->AddIndicationEntry(L"sleep", false);
    const NiPoint3 offset(1.0f, 2.0f, 3.0f);
    // The field pending is the change flag before the call and change is the same flag after it.
    struct Case
    {
        const char* what;
        const wchar_t* name;
        bool pending;
        const wchar_t* shown;
        float overlay;
        bool change;
        bool offsetSet;
    };
    // The object starts each row with "old", no overlay amount and a zero offset, so a field still
    // at these values was left alone. In the pending row the flag stays true because the earlier
    // change still waits to be carried out.
    const Case cases[] = {
        {"an overlay entry takes the amount", L"hungry", false, L"hungry", 0.5f, false, true},
        {"a plain entry asks for a change", L"sleep", false, L"sleep", 0.0f, true, true},
        {"an unknown name changes nothing", L"dancing", false, L"old", 0.0f, false, false},
        {"a pending change blocks", L"hungry", true, L"old", 0.0f, true, false},
        {"an empty name clears without a change", L"", false, L"", 0.0f, false, true},
    };
    for (const Case& c : cases)
    {
        const GameObjectPtr object = MakeObject(L"kiosk");
        object->AddWString("indicationobjectvisualisation", L"old");
        object->AddBool("indicationobjectchange", c.pending);
        object->AddFloat("indicationoverlayamount", 0.0f);
        object->AddVec3("indicationobjectoffset", Vec3f());
        AppGameObject::UpdateIndication(c.name, object, 0.5f, offset);
        std::wstring shown;
        EXPECT_TRUE(AppGameObject::GetIndication(object, shown)) << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(*object->FloatAt(INDICATIONOVERLAYAMOUNT), c.overlay) << c.what;
        EXPECT_EQ(*object->BoolAt(INDICATIONOBJECTCHANGE), c.change) << c.what;
        EXPECT_EQ(*object->Vec3At(INDICATIONOBJECTOFFSET) == offset, c.offsetSet) << c.what;
    }

    const GameObjectPtr plain = MakeObject(L"bench"); // no indication variables
    // The calls do not create the variables on an object that lacks them, and a failed
    // GetIndication leaves the caller's string as it was.
    AppGameObject::UpdateIndication(L"hungry", plain, 1.0f, offset);
    AppGameObject::ClearIndication(plain);
    std::wstring shown = L"untouched";
    EXPECT_FALSE(AppGameObject::GetIndication(plain, shown));
    EXPECT_EQ(shown, L"untouched");
    EXPECT_FALSE(plain->HasWString(INDICATIONOBJECTVISUALISATION));

    const GameObjectPtr shown2 = MakeObject(L"kiosk");
    shown2->AddWString("indicationobjectvisualisation", L"sleep");
    shown2->AddBool("indicationobjectchange", false);
    // Clearing raises the change flag, unlike an update with an empty name in the table above.
    AppGameObject::ClearIndication(shown2);
    EXPECT_EQ(*shown2->WStringAt(INDICATIONOBJECTVISUALISATION), L"");
    EXPECT_TRUE(*shown2->BoolAt(INDICATIONOBJECTCHANGE));
    *shown2->WStringAt(INDICATIONOBJECTVISUALISATION) = L"kept";
    // The flag is still up from the first clear, so this one is refused and the text put in by
    // hand survives.
    AppGameObject::ClearIndication(shown2);
    EXPECT_EQ(*shown2->WStringAt(INDICATIONOBJECTVISUALISATION), L"kept") << "pending: nothing";
    AppGameObject::UpdateIndication(L"hungry", GameObjectPtr(), 1.0f, offset);
    AppGameObject::ClearIndication(GameObjectPtr());
    EXPECT_FALSE(AppGameObject::GetIndication(GameObjectPtr(), shown));
}

TEST_F(AppGameObjectQueriesTest, HeldItemsAreFoundInOrder)
{
    const GameObjectPtr actor = MakeObject(L"keeper");
    const GameObjectPtr other = MakeObject(L"visitor");
    // The field animates stands for having an "actoranim" variable; the slot becomes the only
    // entry of the item's slot list.
    struct Item
    {
        const wchar_t* name;
        std::uint32_t parent; // 0: carried, 1: on the actor, 2: on someone else
        bool active;
        bool animates;
        const char* slot;
    };
    const Item items[] = {
        {L"hat", 1, true, false, "head"},     // equipped, another slot
        {L"broom", 1, false, true, "hand"},   // equipped but inactive
        {L"bucket", 2, true, true, "hand"},   // on someone else
        {L"rake", 1, true, false, "hand"},    // equipped in the slot
        {L"shovel", 0, true, true, "hand"},   // carried, animating
        {L"whistle", 1, true, true, "mouth"}, // equipped and animating: any slot
    };
    std::vector<std::uint32_t> inventory;
    std::map<std::wstring, GameObjectPtr> byName;
    for (const Item& item : items)
    {
        const GameObjectPtr object = MakeObject(item.name);
        object->AddULong("parentid", item.parent == 1 ? actor->GetId() : item.parent == 2 ? other->GetId() : 0u);
        object->AddBool("active", item.active);
        if (item.animates)
        {
            object->AddULong("actoranim", 5u);
        }
        object->AddStringList("parentslotlist", {item.slot});
        // The items enter the inventory in table order, and the searches below depend on that
        // order.
        inventory.push_back(object->GetId());
        byName[item.name] = object;
    }
    inventory.push_back(987654u); // an id the manager does not know
    actor->AddULongList("inventorylist", inventory);

    GameObjectPtr found;
    // Hat sits in another slot, broom is inactive and bucket is on someone else, so rake is the
    // first that fits.
    EXPECT_EQ(AppGameObject::FindHeldItem(found, actor, "hand", false), byName[L"rake"]);
    EXPECT_EQ(AppGameObject::FindHeldItem(found, actor, "head", false), byName[L"hat"]);
    EXPECT_EQ(AppGameObject::FindHeldItem(found, actor, "foot", false), byName[L"whistle"])
        << "an animating item counts whatever its slot";
    *byName[L"whistle"]->BoolAt(ACTIVE) = false;
    // With the whistle inactive nothing equipped is left for "foot". The shovel would animate, but
    // it is merely carried and the last argument leaves such items out.
    EXPECT_FALSE(AppGameObject::FindHeldItem(found, actor, "foot", false));
    // The last argument widens the search to the whole inventory, whatever an item's parent is.
    // Broom also animates but is inactive, so bucket comes first.
    EXPECT_EQ(AppGameObject::FindHeldItem(found, actor, "foot", true), byName[L"bucket"])
        << "the inventory in its order: the first active animating item";
    *byName[L"bucket"]->BoolAt(ACTIVE) = false;
    EXPECT_EQ(AppGameObject::FindHeldItem(found, actor, "foot", true), byName[L"shovel"]);
    // The variable is filled beforehand so that an old value coming back as the answer would show.
    found = actor;
    EXPECT_FALSE(AppGameObject::FindHeldItem(found, GameObjectPtr(), "hand", true));
    EXPECT_FALSE(AppGameObject::FindHeldItem(found, other, "hand", true)) << "no inventory";
}

TEST_F(AppGameObjectQueriesTest, AnimationParametersAreCopiedWithoutStandsOwnTimes)
{
    const AnimCode jump = 404;
    const AnimCode stand = 110;
    const GameObjectPtr source = MakeObject(L"recorded");
    const GameObjectPtr target = MakeObject(L"actor");
    const std::string jumpName = AnimCodes::GetName(jump);
    const std::string standName = AnimCodes::GetName(stand);
    // The variable names below are built from these two words, so a changed code table should stop
    // the test here and not fail further down.
    ASSERT_EQ(jumpName, "jump");
    ASSERT_EQ(standName, "stand");
    source->AddVec3(("move" + jumpName).c_str(), Vec3f(1.0f, 2.0f, 3.0f));
    source->AddFloat(("timestand2" + jumpName).c_str(), 0.4f);
    source->AddFloat(("time" + jumpName + "2stand").c_str(), 0.6f);
    source->AddFloat(("timestand2" + standName).c_str(), 0.9f);
    // The target already has this time, so the 0.6 expected later shows that copying overwrites an
    // existing variable.
    target->AddFloat(("time" + jumpName + "2stand").c_str(), 5.0f);

    AppGameObject::CopyMoveVectors(source, target);
    EXPECT_EQ(*target->Vec3AtByName(("move" + jumpName).c_str()), Vec3f(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(target->HasFloatByName(("timestand2" + jumpName).c_str())) << "move vectors only";

    AppGameObject::CopyAnimTimes(source, target);
    EXPECT_FLOAT_EQ(*target->FloatAtByName(("timestand2" + jumpName).c_str()), 0.4f);
    EXPECT_FLOAT_EQ(*target->FloatAtByName(("time" + jumpName + "2stand").c_str()), 0.6f);
    EXPECT_FALSE(target->HasFloatByName(("timestand2" + standName).c_str())) << "stand's own times stay";
    // A missing source or target makes the copy do nothing.
    AppGameObject::CopyAnimTimes(GameObjectPtr(), target);
    AppGameObject::CopyMoveVectors(source, GameObjectPtr());
}

// One of the three variables is enough: a texture layer, a parent node name or a source node name.
TEST_F(AppGameObjectQueriesTest, AttachmentsAtNodesAndLayersAreRecognised)
{
    const GameObjectPtr layer = MakeObject(L"spots");
    layer->AddString("texturelayer", "fur");
    const GameObjectPtr saddle = MakeObject(L"saddle");
    saddle->AddString("parentnodename", "back");
    const GameObjectPtr leg = MakeObject(L"leg");
    leg->AddString("sourcenodename", "hip");
    EXPECT_TRUE(AppGameObject::IsNodeOrLayerAttachment(layer));
    EXPECT_TRUE(AppGameObject::IsNodeOrLayerAttachment(saddle));
    EXPECT_TRUE(AppGameObject::IsNodeOrLayerAttachment(leg));
    EXPECT_FALSE(AppGameObject::IsNodeOrLayerAttachment(MakeObject(L"horse")));
    EXPECT_FALSE(AppGameObject::IsNodeOrLayerAttachment(GameObjectPtr()));
}
