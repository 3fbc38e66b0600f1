// The food production buildings: an open one grows its stock back by the update's seconds, within
// 0 and 1; a closed one, or the one the player is still placing, does not; a damaged value empties
// it with a debug line; the food it offers shows above it only while it is empty.
#include "HubFixture.h"
#include "NotANumber.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "game/ai/FoodProductionController.h"
#include "game/objects/AppGameObjectHooks.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace foodproductioncases
{
using testsupport::kNaN;

// The hook's lambda captures nothing, so the id it answers lives here, outside the fixture. The
// objects of these tests count their ids from 1, so 0 matches none of them.
std::uint32_t g_buildObject = 0;

class FoodProductionControllerTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
        // The cases expect the text "flesh" above an empty building, so that entry has to be in
        // the indication system before the first update.
        GRAPHICSYSTEM()->indications->AddIndicationEntry(L"flesh", true);
        AppGameObjectHooks hooks;
        hooks.buildObjectId = [] { return g_buildObject; };
        AppGameObjectHooks::Install(hooks);
        // The interval is in ticks. The 50 ticks count as one second here: at speed 0.01 a decay
        // of 0.5 becomes 0.49 after one update.
        production.SetUpdateInterval(50);
    }
    // The build id and the hooks are global and would carry over into the next test, so both are
    // put back before the base fixture goes down.
    void TearDown() override
    {
        g_buildObject = 0;
        AppGameObjectHooks::Reset();
        GRAPHICSYSTEM()->indications.reset();
        HubFixture::TearDown();
    }

    // Decay counts the other way round from the stock: 0 is a full building and 1 an empty one, so
    // growing back lowers it. The indication starts blank, so a text found later was set by the
    // controller.
    GameObjectPtr Butchery(bool open, float speed, float decay)
    {
        GameObjectPtr butchery = MakeObject(m_nextId++);
        butchery->AddBool("foodproduction", true);
        butchery->AddBool("open", open);
        butchery->AddFloat("regenerationspeed", speed);
        butchery->AddFloat("decay", decay);
        butchery->AddFloat("offerflesh", 100.0f);
        butchery->AddWString("indicationobjectvisualisation", L"");
        butchery->AddBool("indicationobjectchange", false);
        return butchery;
    }
    static std::wstring Indication(const GameObjectPtr& object)
    {
        return *object->WStringAt(INDICATIONOBJECTVISUALISATION);
    }

    FoodProductionController production;
    std::uint32_t m_nextId = 1;
};

TEST_F(FoodProductionControllerTest, StockGrowsBackByTheUpdatesSeconds)
{
    struct Case
    {
        const char* what;
        bool open;
        float speed;
        float decay;
        float after;
        const wchar_t* shown;
    };
    // Each result is decay minus speed for the one second, held within 0 and 1. For 0.005 at speed
    // 0.01 the sum is -0.005 and gives 0; for 0.9 at speed -1 it is 1.9 and gives 1. The text
    // follows the value after the update, so an empty building that has just grown to 0.99 shows
    // nothing, and a closed one shows nothing even at 1.
    const Case cases[] = {
        {"a hundredth a second over 50 ticks", true, 0.01f, 0.5f, 0.49f, L""},
        {"the first update of an empty one", true, 0.01f, 1.0f, 0.99f, L""},
        {"full stays full", true, 0.01f, 0.005f, 0.0f, L""},
        {"closed: no refill", false, 0.01f, 1.0f, 1.0f, L""},
        {"no regeneration: empty shows its food", true, 0.0f, 1.0f, 1.0f, L"flesh"},
        {"a negative speed empties it no further than 1", true, -1.0f, 0.9f, 1.0f, L"flesh"},
    };
    for (const Case& c : cases)
    {
        const GameObjectPtr butchery = Butchery(c.open, c.speed, c.decay);
        production.UpdateObject(butchery);
        EXPECT_NEAR(*butchery->FloatAt(DECAY), c.after, 1e-6f) << c.what;
        EXPECT_EQ(Indication(butchery), c.shown) << c.what;
    }
    EXPECT_EQ(Count(console, L""), 0);
}

TEST_F(FoodProductionControllerTest, TheIndicationGoesWhenTheStockComesBack)
{
    // Speed 0 keeps the building empty through the first update, which brings up the text that the
    // second one has to clear.
    const GameObjectPtr butchery = Butchery(true, 0.0f, 1.0f);
    production.UpdateObject(butchery);
    ASSERT_EQ(Indication(butchery), L"flesh");
    *butchery->FloatAt(REGENERATIONSPEED) = 0.01f;
    production.UpdateObject(butchery);
    EXPECT_EQ(Indication(butchery), L"");
}

TEST_F(FoodProductionControllerTest, TheObjectBeingPlacedIsLeftAlone)
{
    const GameObjectPtr butchery = Butchery(true, 0.01f, 1.0f);
    g_buildObject = butchery->GetId();
    production.UpdateObject(butchery);
    EXPECT_EQ(*butchery->FloatAt(DECAY), 1.0f);
    // Some object is still being placed, only not this one, so the stock grows again. The pause
    // depends on the matching id and not on placing as such.
    g_buildObject = butchery->GetId() + 1;
    production.UpdateObject(butchery);
    EXPECT_NEAR(*butchery->FloatAt(DECAY), 0.99f, 1e-6f);
}

TEST_F(FoodProductionControllerTest, DamagedValuesEmptyTheStockWithADebugLine)
{
    // One value is damaged at a time. A damaged speed also costs the good stock of 0.5, which ends
    // at 1 like the damaged decay.
    for (const auto& [speed, decay] : {std::pair{kNaN, 0.5f}, std::pair{0.01f, kNaN}})
    {
        const GameObjectPtr butchery = Butchery(true, speed, decay);
        production.UpdateObject(butchery);
        EXPECT_EQ(*butchery->FloatAt(DECAY), 1.0f);
    }
    // The count runs over both objects, one line for each.
    EXPECT_EQ(CountDebug(L"not a number, stock emptied"), 2);
    // Without its variables an object is passed over.
    const GameObjectPtr bare = MakeObject(m_nextId++);
    // This object is open but has neither speed nor decay. It and the null pointer after it only
    // have to come back without a crash.
    bare->AddBool("open", true);
    production.UpdateObject(bare);
    production.UpdateObject(GameObjectPtr());
}
} // namespace foodproductioncases
