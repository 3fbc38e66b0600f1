// The market and location-flag commands: putting, taking away and clearing the offer, one new
// object on offer, the global markets, disposal and the locked park level; loads that fail and
// saves that load back.
#include "ItemQuestFixture.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Command.h"
#include "game/ai/MarketplaceController.h"
#include "game/quests/MarketCommands.h"
#include "game/services/LevelSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace
{
class MarketCommandsTest : public ItemQuestFixture
{
protected:
    void SetUp() override
    {
        ItemQuestFixture::SetUp();
        StartMarket();
    }
};

std::string Operation(const std::string& category, int amount, const std::string& name = "pony")
{
    return "<type.st>marketoperation</type.st><objectname.st>" + name +
           "</objectname.st><objectfolder.st>animal</objectfolder.st><category.st>" + category +
           "</category.st><amount.us>" + std::to_string(amount) + "</amount.us>";
}

TEST_F(MarketCommandsTest, OperationsOnTheOffer)
{
    // The pony's offer is full at 2; "put" ignores the limit.
    ASSERT_TRUE(market->AddToMarket(L"pony", L"animal", 5, false));
    ASSERT_EQ(Offered(L"pony").size(), 2u);
    const struct
    {
        std::string element;
        bool result;
        std::size_t ponies;
    } cases[] = {
        {Operation("put", 3), true, 5},         {Operation("put", 256), false, 5},   // the low byte is 0
        {Operation("takeaway", 256), false, 5}, {Operation("takeaway", 1), true, 0}, // every pony, not one
        {Operation("takeaway", 1), false, 0},   {Operation("put", 1, "unicorn"), false, 0},
        {Operation("put", 2), true, 2},         {Operation("sell", 2), false, 2},
        {Operation("all", 0), true, 0},         {Operation("all", 0), true, 0}, // an empty offer
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        const auto command = MakeCommand(c.element);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->Execute(), c.result);
        EXPECT_EQ(Offered(L"pony").size(), c.ponies);
    }
    EXPECT_TRUE(ObjectsOf(L"pony", L"animal").empty()) << "taken away means destroyed";
}

TEST_F(MarketCommandsTest, AddObjectPutsOneMarkedObjectOnOffer)
{
    const auto command = MakeCommand("<type.st>marketaddobject</type.st><objectfolder.st>animal</objectfolder.st>"
                                     "<objectname.st>pony</objectname.st><objectmarker.st>star</objectmarker.st>");
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->Execute());
    const std::vector<std::uint32_t> offered = Offered(L"pony");
    ASSERT_EQ(offered.size(), 1u);
    const GameObjectPtr pony = GAMEOBJECTMANAGER()->ObjectOrNull(offered.front());
    EXPECT_EQ(*FindValue<VariableMap::WString>(*pony, OBJECTMARKER), L"star");
    EXPECT_FALSE(pony->TestBool(ACTIVE));

    // A type that cannot be made leaves the offer as it was.
    const auto unicorn = MakeCommand("<type.st>marketaddobject</type.st><objectfolder.st>animal</objectfolder.st>"
                                     "<objectname.st>unicorn</objectname.st>");
    ASSERT_TRUE(unicorn);
    EXPECT_FALSE(unicorn->Execute());
    EXPECT_EQ(Offered(L"").size(), 1u);
    EXPECT_EQ(CountConsole(L"Could not create market object unicorn (animal)"), 1);
}

TEST_F(MarketCommandsTest, AddObjectWithoutAMarketMakesNothing)
{
    const std::uint32_t marketId = market->GetMarketObjectId();
    market->RemoveGameObject(marketId);
    const auto command = MakeCommand("<type.st>marketaddobject</type.st><objectfolder.st>animal</objectfolder.st>"
                                     "<objectname.st>pony</objectname.st>");
    ASSERT_TRUE(command);
    EXPECT_FALSE(command->Execute());
    EXPECT_TRUE(ObjectsOf(L"pony", L"animal").empty());
}

TEST_F(MarketCommandsTest, FlagsOfTheLocation)
{
    LevelSettings* settings = LEVELSETTINGS();
    settings->globalMarketAnimalsEnabled = true;
    settings->globalMarketStaffEnabled = true;
    settings->disposalEnabled = true;
    settings->lockedParkLevel = false;
    const auto run = [&](const std::string& element)
    {
        const auto command = MakeCommand(element);
        return command && command->Execute();
    };
    EXPECT_TRUE(
        run("<type.st>marketsetenabled</type.st><enabled.b>0</enabled.b><specialtype.st>animal</specialtype.st>"));
    EXPECT_FALSE(settings->globalMarketAnimalsEnabled);
    EXPECT_TRUE(settings->globalMarketStaffEnabled);
    EXPECT_TRUE(
        run("<type.st>marketsetenabled</type.st><enabled.b>0</enabled.b><specialtype.st>staff</specialtype.st>"));
    EXPECT_FALSE(settings->globalMarketStaffEnabled);
    // Files are read lower-cased; a word of another case only comes from code, and matches nothing.
    MarketSetEnabled upper;
    upper.m_enabled = true;
    upper.m_specialType = "Animal";
    EXPECT_TRUE(upper.Execute());
    EXPECT_FALSE(settings->globalMarketAnimalsEnabled);
    EXPECT_TRUE(run("<type.st>marketsetdisposal</type.st><enabled.b>0</enabled.b>"));
    EXPECT_FALSE(settings->disposalEnabled);
    EXPECT_TRUE(run("<type.st>setlockedparklevel</type.st><enabled.b>1</enabled.b>"));
    EXPECT_TRUE(settings->lockedParkLevel);
}

TEST_F(MarketCommandsTest, LoadsFailWithoutTheirRequiredKeys)
{
    const struct
    {
        const char* element;
        const wchar_t* line;
    } cases[] = {
        {"<type.st>setlockedparklevel</type.st>", L"Could not load enabled parameter"},
        {"<type.st>marketsetdisposal</type.st>", L"Could not load enabled parameter"},
        {"<type.st>marketsetenabled</type.st><specialtype.st>staff</specialtype.st>",
         L"Could not load enabled parameter"},
        {"<type.st>marketsetenabled</type.st><enabled.b>1</enabled.b>", L"Could not load type m_sSpecialType"},
        {"<type.st>marketaddobject</type.st><objectname.st>pony</objectname.st>",
         L"Could not load type c_sObjectFolderTag"},
        {"<type.st>marketaddobject</type.st><objectfolder.st>animal</objectfolder.st>",
         L"Could not load type c_sObjectNameTag"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        console.clear();
        EXPECT_EQ(MakeCommand(c.element), nullptr);
        EXPECT_EQ(CountConsole(c.line), 1);
    }
}

TEST_F(MarketCommandsTest, SavesLoadBack)
{
    const char* elements[] = {
        "<type.st>marketoperation</type.st><objectname.st>pony</objectname.st><objectfolder.st>animal</"
        "objectfolder.st><category.st>put</category.st><amount.us>3</amount.us>",
        "<type.st>marketaddobject</type.st><objectfolder.st>animal</objectfolder.st><objectname.st>pony</"
        "objectname.st><objectmarker.st>star</objectmarker.st>",
        "<type.st>marketsetenabled</type.st><enabled.b>1</enabled.b><specialtype.st>staff</specialtype.st>",
        "<type.st>marketsetdisposal</type.st><enabled.b>1</enabled.b>",
        "<type.st>setlockedparklevel</type.st><enabled.b>1</enabled.b>",
    };
    for (const char* element : elements)
    {
        SCOPED_TRACE(element);
        const auto command = MakeCommand(element);
        ASSERT_TRUE(command);
        const auto again = SavedCommand(*command);
        ASSERT_TRUE(again);
        EXPECT_EQ(typeid(*again), typeid(*command));
        const auto* first = dynamic_cast<AppObjectCommand*>(command.get());
        const auto* second = dynamic_cast<AppObjectCommand*>(again.get());
        EXPECT_EQ(second->m_objectName, first->m_objectName);
        EXPECT_EQ(second->m_objectFolder, first->m_objectFolder);
        EXPECT_EQ(second->m_objectMarker, first->m_objectMarker);
        if (const auto* operation = dynamic_cast<MarketOperation*>(again.get()))
        {
            EXPECT_EQ(operation->m_category, "put");
            EXPECT_EQ(operation->m_amount, 3);
        }
        if (const auto* enabled = dynamic_cast<MarketSetEnabled*>(again.get()))
        {
            EXPECT_TRUE(enabled->m_enabled);
            EXPECT_EQ(enabled->m_specialType, "staff");
        }
        if (const auto* disposal = dynamic_cast<MarketSetDisposal*>(again.get()))
        {
            EXPECT_TRUE(disposal->m_enabled);
        }
        if (const auto* locked = dynamic_cast<SetLockedParkLevel*>(again.get()))
        {
            EXPECT_TRUE(locked->m_enabled);
        }
    }
}
} // namespace
