/*
 * Sets up and takes down the world in which the object information panel is tested, and answers
 * the calls the panel makes into the game. The hooks are lambdas without captures that reach the
 * fixture's world member through one file-wide pointer, so a test fills the maps in that member
 * and later reads back the calls recorded there. SetUp must point it at the member before the
 * hooks can run, and TearDown removes the hooks before clearing it. The helpers then build a case
 * in order: make an object, focus it, load and show the panel.
 */
#include "ObjectInfoFixture.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Valid only between SetUp and TearDown. The hooks use it without a null check.
ObjectInfoWorld* g_objectInfoWorld = nullptr;

// The rows follow this header, with the folder before the label, the reverse of the table
// ScreenTest writes. Columns left off the end of a row are those after the text.
const wchar_t* const kObjectInfoLanguage = L"folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                           L"objectinfo\tadmissionchargetext\tAdmission\n"
                                           L"objectinfo\tfeetext\tFee\n"
                                           L"localmessage\thappy\tAll is well\n"
                                           L"blogmessage\tfill\tFill me\n"
                                           L"blogmessage\tnice\tNice <value>\n"
                                           L"blogmessage\tdear\tToo dear <value>\n"
                                           L"need\tfruit\tFruit\n"
                                           L"need\twater\tWater\n"
                                           L"global\tkg\tkg\n"
                                           L"global\tMonth\tMonth\n"
                                           L"global\tBefore\tBefore\n"
                                           L"global\tCurrent\tNow\n"
                                           L"global\tTotal\tAll\n"
                                           L"global\tincome\tIncome\n"
                                           L"global\tmaintenance\tUpkeep\n"
                                           L"global\tprofit\tProfit\n"
                                           L"global\tvisitor\tGuests\n"
                                           L"global\tmountedvelocity\tSpeed\n"
                                           L"global\tmaxmountedvelocity\tTop speed\n"
                                           L"global\tvelocityunit\t km/h\n"
                                           L"global\tunknown\tunknown\n"
                                           L"test\tthing\tGround\n";
} // namespace

void ObjectInfoTest::SetUp()
{
    ScreenTest::SetUp();
    EVENTSYSTEM()->SetTickInterval(0.02f);
    NeedCodes::InitializeTables();
    // This replaces the text file ScreenTest::SetUp has just written, so the language has to be
    // set again for the panel's labels to be loaded.
    temp.WriteUtf16("text/en.txt", kObjectInfoLanguage);
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    g_objectInfoWorld = &world;
    ScreensHooks hooks;
    hooks.collectLocalMessages = [](std::uint32_t id, std::vector<GuiLocalMessage>& out)
    {
        // For an id without an entry, out is left as the caller passed it. The lookup uses find,
        // so asking adds nothing to the map.
        const auto found = g_objectInfoWorld->messages.find(id);
        if (found != g_objectInfoWorld->messages.end())
        {
            out = found->second;
        }
    };
    hooks.collectGoodsStock = [](const GameObjectPtr& object, std::vector<std::pair<std::int32_t, float>>& out)
    {
        const auto found = g_objectInfoWorld->goods.find(object->GetId());
        if (found != g_objectInfoWorld->goods.end())
        {
            out = found->second;
        }
    };
    hooks.getResaleValue = [](const GameObjectPtr& object, bool& sellable)
    {
        const auto found = g_objectInfoWorld->resale.find(object->GetId());
        // An object without an entry is worth 0 and not sellable. An entry of {500, true} gives
        // 500 and sellable, while {500, false} still gives 500.
        sellable = found != g_objectInfoWorld->resale.end() && found->second.second;
        return found != g_objectInfoWorld->resale.end() ? found->second.first : 0;
    };
    // Indexing adds {0, 0} for an unknown object, so it counts no skills. The first number is the
    // total, the second the completed ones.
    hooks.countSkills = [](const GameObjectPtr& object) { return g_objectInfoWorld->skills[object->GetId()].first; };
    hooks.countCompletedSkills = [](const GameObjectPtr& object)
    { return g_objectInfoWorld->skills[object->GetId()].second; };
    hooks.cellGameObject = [](std::int32_t cell)
    {
        const auto found = g_objectInfoWorld->cells.find(cell);
        return found != g_objectInfoWorld->cells.end() ? found->second : GameObjectPtr();
    };
    hooks.clearBlog = [](const GameObjectPtr& object) { g_objectInfoWorld->clearedBlogs.push_back(object->GetId()); };
    hooks.updateStatusMessages = [](const GameObjectPtr& object)
    { g_objectInfoWorld->statusUpdates.push_back(object->GetId()); };
    hooks.createDeveloperQuest = [] { ++g_objectInfoWorld->developerQuests; };
    ScreensHooks::Install(hooks);
    WriteObjectInfoLayout();
}

void ObjectInfoTest::TearDown()
{
    // The panel and the focus system go before the object manager, while the hooks and the world
    // behind them still answer.
    DeleteSingleton<GuiObjectInfo>();
    DeleteSingleton<CFocusSystemImpl>();
    DeleteSingleton<GameObjectManager>();
    ScreensHooks::Reset();
    NeedCodes::ReleaseTables();
    g_objectInfoWorld = nullptr;
    ScreenTest::TearDown();
}

GameObjectPtr ObjectInfoTest::Make(std::uint32_t id, std::initializer_list<const char*> flags)
{
    GameObjectPtr object;
    // An EXPECT is used because ASSERT macros return without a value and cannot stand in a
    // function that returns one. The names match the last row of the language table, so the
    // object's text is "Ground".
    EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"test", id));
    for (const char* flag : flags)
    {
        object->AddBool(flag, true);
    }
    return object;
}

void ObjectInfoTest::Focus(std::uint32_t id)
{
    // Clearing first leaves the given id as the one object in focus, also when a test calls this
    // repeatedly.
    FOCUSSYSTEM()->ClearFocus();
    FOCUSSYSTEM()->AddFocusObject(id, CFocusSystemImpl::kMainList, 0);
}

void ObjectInfoTest::ShowInfoOn(std::uint32_t id)
{
    Focus(id);
    GuiObjectInfo* info = GUIOBJECTINFO();
    // The focus is set before the panel is loaded and shown, so the object is already there when
    // Show runs. A failed assertion leaves this helper only, not the calling test.
    ASSERT_TRUE(info->Init(false));
    info->Show();
}
