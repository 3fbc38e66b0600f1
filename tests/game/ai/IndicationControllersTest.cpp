// The indications of facilities: why a maintained facility is out of service (with its guest book),
// the food an empty feeder misses, a full waste container; and a plant's colour by its dehydration.
// The three indication controllers leave everything alone on a network client and in a replay.
#include "HubFixture.h"
#include "MinimalApplication.h"
#include "NotANumber.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "game/ai/AppAI.h"
#include "game/ai/DehydrationColorController.h"
#include "game/ai/FeederIndicationController.h"
#include "game/ai/MaintenanceIndicationController.h"
#include "game/ai/WastecontainerIndicationController.h"
#include "game/economy/EcoSimImpl.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace indicationcases
{
using testsupport::kNaN;

// The controllers are driven directly through UpdateObject on hand-made objects, and their effect
// is read back from the object's own fields: the indication text, the guest book lists and the
// colour.
class IndicationControllersTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // The indication system has to exist before the words can be registered in it. The list
        // holds the words the tests expect to see, plus "repair" and the foreign word "happy".
        GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
        for (const wchar_t* word : {L"closed", L"locked", L"breakdown", L"repair", L"dump", L"flesh", L"happy"})
        {
            GRAPHICSYSTEM()->indications->AddIndicationEntry(word, true);
        }
        EcoSimImpl::Settings economy;
        // One account, named as in Facility, so that blocking "service" reaches the facilities
        // made here.
        economy.accountTypes = {"service"};
        economy.limits = {0};
        economy.unblockLimits = {0};
        ECOSIM()->ApplySettings(economy);
    }
    void TearDown() override
    {
        // These are global settings, so they are reset here even if a test ended early, and before
        // the base fixture destroys the singletons.
        RECORDSYSTEM()->SetReplayActive(false);
        SetBaseApplication(nullptr);
        HubFixture::TearDown();
    }

    // An object able to show an indication; the empty text means that nothing is shown.
    GameObjectPtr Shown(std::uint32_t id)
    {
        GameObjectPtr object = MakeObject(id);
        object->AddWString("indicationobjectvisualisation", L"");
        object->AddBool("indicationobjectchange", false);
        return object;
    }
    // A facility in full service: open, without wear, and on an account that is not blocked. Tests
    // then break single conditions. The five guest book lists start empty and belong together, one
    // element in each per entry.
    GameObjectPtr Facility()
    {
        GameObjectPtr facility = Shown(m_nextId++);
        facility->AddLong("maintenance", 15);
        facility->AddBool("open", true);
        facility->AddString("accounttype", "service");
        facility->AddFloat("decay", 0.0f);
        facility->AddBool("blog", true);
        facility->AddULong("blogsize", 5);
        facility->AddStringList("blogtextlabellist", {});
        facility->AddWStringList("blogtextsubstitutionlist", {});
        facility->AddWStringList("blogauthorlist", {});
        facility->AddFloatList("blogsatisfactionlist", {});
        facility->AddULongList("bloglevellist", {});
        return facility;
    }
    // The graphic system has taken the change: the next one may come.
    template <class Controller> static std::wstring Update(Controller& controller, const GameObjectPtr& object)
    {
        *object->BoolAt(INDICATIONOBJECTCHANGE) = false;
        // Returns the text as it stands after the update, so a case can tell "unchanged" from
        // "cleared" by what it put there before.
        controller.UpdateObject(object);
        return *object->WStringAt(INDICATIONOBJECTVISUALISATION);
    }
    static std::vector<std::string> Book(const GameObjectPtr& o) { return *o->StringListAtByName("blogtextlabellist"); }
    static std::vector<std::wstring> Authors(const GameObjectPtr& o)
    {
        return *o->WStringListAtByName("blogauthorlist");
    }

    std::uint32_t m_nextId = 1;
};

// The order of the reasons is tested by letting two apply at once: closed wins over worn out, and
// a blocked account wins over worn out as well.
TEST_F(IndicationControllersTest, AMaintainedFacilityShowsTheFirstReasonItIsOutOfService)
{
    MaintenanceIndicationController controller;
    GameObjectPtr facility = Facility();
    *facility->BoolAt(OPEN) = false;
    *facility->FloatAt(DECAY) = 1.0f;
    // The facility is closed and fully worn here, yet only "closed" appears, in the indication and
    // in the book.
    EXPECT_EQ(Update(controller, facility), L"closed");
    EXPECT_EQ(Book(facility), (std::vector<std::string>{"closed"}));
    EXPECT_EQ(Authors(facility), (std::vector<std::wstring>{L"park"}));

    *facility->BoolAt(OPEN) = true;
    EXPECT_EQ(Update(controller, facility), L"breakdown");
    EXPECT_EQ(Book(facility), (std::vector<std::string>{"breakdown"})) << "the book is cleared first";

    ASSERT_TRUE(ECOSIM()->SetAccountBlocked("service", true));
    // The wear is still 1.0, so "breakdown" would also apply; the blocked account comes first.
    EXPECT_EQ(Update(controller, facility), L"locked");
    ASSERT_TRUE(ECOSIM()->SetAccountBlocked("service", false));

    // Repaired: the facility's own words leave the book and the indication, other entries stay.
    *facility->FloatAt(DECAY) = 0.99f;
    // "repair" counts as one of the facility's own words and must be removed with "breakdown",
    // although the test wrote it. "nice" is a visitor's entry and has to survive. Wear of 0.99 is
    // already enough to be in service, as the limit is 1.
    APPAI()->AddBlogEntry(facility, "repair", L"", L"mechanic", 0.0f, 0);
    APPAI()->AddBlogEntry(facility, "nice", L"", L"visitor", 0.5f, 1);
    EXPECT_EQ(Update(controller, facility), L"");
    EXPECT_EQ(Book(facility), (std::vector<std::string>{"nice"}));

    // An indication of another origin is left alone.
    *facility->WStringAt(INDICATIONOBJECTVISUALISATION) = L"happy";
    // The controller clears words of its own only. "happy" is none of them, so it stays even
    // though the facility is in service.
    EXPECT_EQ(Update(controller, facility), L"happy");

    // Without MAINTENANCE nothing happens.
    GameObjectPtr plain = Shown(m_nextId++);
    // Closed like the first case, so the missing maintenance value alone explains why nothing is
    // shown.
    plain->AddBool("open", false);
    EXPECT_EQ(Update(controller, plain), L"");
}

// Wear has opposite meanings for the two kinds: a feeder is empty at 1, a waste container is full
// at 0.
TEST_F(IndicationControllersTest, FeedersAndWasteContainersShowWhatTheyMiss)
{
    FeederIndicationController feeder;
    struct FeederCase
    {
        const char* what;
        float food;
        float decay;
        const wchar_t* before;
        const wchar_t* after;
    };
    // The word comes from the food the object offers: "needflesh" gives "flesh". A food value of 0
    // or NaN names no food, so the text is left as it was; a NaN wear counts as not empty and
    // clears the word.
    const FeederCase feeders[] = {
        {"empty", 1.0f, 1.0f, L"", L"flesh"},
        {"filled again", 1.0f, 0.5f, L"flesh", L""},
        {"a first food value of 0 keeps what it shows", 0.0f, 1.0f, L"happy", L"happy"},
        {"no number neither", kNaN, 1.0f, L"", L""},
        {"damaged wear counts as not empty", 1.0f, kNaN, L"flesh", L""},
    };
    for (const FeederCase& c : feeders)
    {
        // A new object per case, so the text from one case cannot leak into the next.
        GameObjectPtr post = Shown(m_nextId++);
        post->AddFloat("needflesh", c.food);
        post->AddFloat("decay", c.decay);
        *post->WStringAt(INDICATIONOBJECTVISUALISATION) = c.before;
        EXPECT_EQ(Update(feeder, post), c.after) << c.what;
    }

    WastecontainerIndicationController bin;
    struct BinCase
    {
        float decay;
        const wchar_t* shown;
    };
    // 0.01 is still not full, and values below 0 count as full like 0 itself. NaN shows nothing,
    // as it is neither.
    for (const BinCase& c : {BinCase{0.01f, L""}, BinCase{0.0f, L"dump"}, BinCase{-0.5f, L"dump"}, BinCase{kNaN, L""}})
    {
        GameObjectPtr container = Shown(m_nextId++);
        container->AddBool("wastecontainer", true);
        container->AddFloat("decay", c.decay);
        EXPECT_EQ(Update(bin, container), c.shown) << c.decay;
    }
}

TEST_F(IndicationControllersTest, ClientsAndReplaysLeaveTheIndicationsToTheirSource)
{
    MaintenanceIndicationController maintenance;
    FeederIndicationController feeder;
    WastecontainerIndicationController bin;
    // The facility, the feeder and the container are each given a real reason to show something.
    // An empty text in the loop therefore means that the controller held back.
    GameObjectPtr facility = Facility();
    *facility->BoolAt(OPEN) = false;
    GameObjectPtr post = Shown(m_nextId++);
    post->AddFloat("needflesh", 1.0f);
    post->AddFloat("decay", 1.0f);
    GameObjectPtr container = Shown(m_nextId++);
    container->AddBool("wastecontainer", true);
    container->AddFloat("decay", 0.0f);

    MinimalApplication application;
    // Tests one condition per round: first a client application without a replay, then a replay
    // without an application. Either alone must be enough to stop the controllers.
    for (const bool client : {true, false})
    {
        SetBaseApplication(client ? &application : nullptr);
        application.SetAppModeFlags(kAppModeClient);
        RECORDSYSTEM()->SetReplayActive(!client);
        EXPECT_EQ(Update(maintenance, facility), L"") << client;
        EXPECT_TRUE(Book(facility).empty());
        EXPECT_EQ(Update(feeder, post), L"") << client;
        EXPECT_EQ(Update(bin, container), L"") << client;
    }
    SetBaseApplication(nullptr);
    RECORDSYSTEM()->SetReplayActive(false);
    // The same objects, now with neither condition, show their words at once. This proves that the
    // silence above came from the client and replay checks.
    EXPECT_EQ(Update(maintenance, facility), L"closed");
    EXPECT_EQ(Update(feeder, post), L"flesh");
    EXPECT_EQ(Update(bin, container), L"dump");
}

TEST_F(IndicationControllersTest, APlantsColourFollowsItsDehydration)
{
    DehydrationColorController colour;
    // Four dry and three healthy colours, stored flat as red, green and blue. Healthy index 1 is
    // therefore values 3 to 5: 0.2, 0.7, 0.2.
    const std::vector<float> dry = {0.9f, 0.8f, 0.1f, 0.8f, 0.6f, 0.1f, 0.6f, 0.4f, 0.1f, 0.4f, 0.3f, 0.2f};
    const std::vector<float> healthy = {0.1f, 0.9f, 0.1f, 0.2f, 0.7f, 0.2f, 0.3f, 0.6f, 0.1f};
    struct Case
    {
        const char* what;
        float dehydration;
        std::vector<float> dry;
        bool withHealthy;
        std::int32_t index;
        NiColorA expected;
        std::int32_t indexAfter;
    };
    // Below 0.5 the healthy colour at the index is used. From 0.5 to 1 the range is spread over
    // the dry triples: 0.75 is halfway, which is the third of four. The index may be rewritten: 5
    // would start at value 15 of nine, so it goes back to 0 and the first colour is taken.
    const Case cases[] = {
        {"0.49: the healthy colour", 0.49f, dry, true, 1, {0.2f, 0.7f, 0.2f, 0.5f}, 1},
        {"0.5: the first dry triple", 0.5f, dry, true, 1, {0.9f, 0.8f, 0.1f, 0.5f}, 1},
        {"0.75 of four triples: the third", 0.75f, dry, true, 1, {0.6f, 0.4f, 0.1f, 0.5f}, 1},
        {"1.0: the last", 1.0f, dry, true, 1, {0.4f, 0.3f, 0.2f, 0.5f}, 1},
        {"above 1: the last", 3.0f, dry, true, 1, {0.4f, 0.3f, 0.2f, 0.5f}, 1},
        {"index 5 of nine values starts over", 0.0f, dry, true, 5, {0.1f, 0.9f, 0.1f, 0.5f}, 0},
        {"a negative index starts over", 0.0f, dry, true, -1, {0.1f, 0.9f, 0.1f, 0.5f}, 0},
        {"no healthy list: white", 0.2f, dry, false, 0, {1.0f, 1.0f, 1.0f, 0.5f}, 0},
        {"no number is healthy", kNaN, dry, true, 2, {0.3f, 0.6f, 0.1f, 0.5f}, 2},
        {"a dry list shorter than a triple", 0.9f, {0.5f, 0.5f}, true, 0, {0.1f, 0.9f, 0.1f, 0.5f}, 0},
        {"five dry values hold one triple", 1.0f, {0.5f, 0.4f, 0.3f, 0.2f, 0.1f}, true, 0, {0.5f, 0.4f, 0.3f, 0.5f}, 0},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr plant = MakeObject(m_nextId++);
        plant->AddFloat("dehydration", c.dehydration);
        plant->AddFloatList("diffusecolorvectordehydrated", c.dry);
        // The starting alpha of 0.5 differs from the usual 1, so the check below shows that the
        // controller changes red, green and blue and keeps the alpha.
        plant->AddColor4("colorfortexset0", NiColorA(0.0f, 0.0f, 0.0f, 0.5f));
        // The case without a healthy list lacks the index as well, so the controller has to manage
        // with both fields absent.
        if (c.withHealthy)
        {
            plant->AddFloatList("diffusecolorvector", healthy);
            plant->AddInt("diffusecolorindex", c.index);
        }
        colour.UpdateObject(plant);
        const NiColorA& got = *plant->Color4At(COLORFORTEXSET0);
        EXPECT_EQ(got.r, c.expected.r) << c.what;
        EXPECT_EQ(got.g, c.expected.g) << c.what;
        EXPECT_EQ(got.b, c.expected.b) << c.what;
        EXPECT_EQ(got.a, 0.5f) << c.what;
        if (c.withHealthy)
        {
            EXPECT_EQ(*plant->IntAt(DIFFUSECOLORINDEX), c.indexAfter) << c.what;
        }
    }
    // A healthy list whose length is no multiple of 3 is never read past its end.
    GameObjectPtr odd = MakeObject(m_nextId++);
    odd->AddFloat("dehydration", 0.0f);
    odd->AddFloatList("diffusecolorvectordehydrated", dry);
    odd->AddColor4("colorfortexset0", NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
    // Four values hold one whole triple. Index 1 would need values 3 to 5, of which only 3 exists,
    // so the index must fall back to 0 and blue becomes 0.3.
    odd->AddFloatList("diffusecolorvector", {0.1f, 0.2f, 0.3f, 0.4f});
    odd->AddInt("diffusecolorindex", 1);
    colour.UpdateObject(odd);
    EXPECT_EQ(*odd->IntAt(DIFFUSECOLORINDEX), 0);
    EXPECT_EQ(odd->Color4At(COLORFORTEXSET0)->b, 0.3f);

    // In a replay the colour still follows.
    RECORDSYSTEM()->SetReplayActive(true);
    // Unlike the three indication controllers, this one has no replay check to pass. Fully dry,
    // the plant takes the last dry triple, whose red is 0.4; no healthy list is needed for that.
    GameObjectPtr replayed = MakeObject(m_nextId++);
    replayed->AddFloat("dehydration", 1.0f);
    replayed->AddFloatList("diffusecolorvectordehydrated", dry);
    replayed->AddColor4("colorfortexset0", NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
    colour.UpdateObject(replayed);
    EXPECT_EQ(replayed->Color4At(COLORFORTEXSET0)->r, 0.4f);
}
} // namespace indicationcases
