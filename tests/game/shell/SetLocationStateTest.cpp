// SetLocationState: what it requests and with which force, what it tells the location state and
// the quest system, and which of the avatar's objects remember the state and location they leave.
#include "MinimalApplication.h"

#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/economy/UserManager.h"
#include "game/shell/SetLocationState.h"
#include "game/shell/StateMainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Global because the error hook is a plain function without a fixture to write to. SetUp empties
// it for each test.
std::vector<std::wstring> g_errors;

void RecordError(std::wstring line)
{
    g_errors.push_back(std::move(line));
}

// Written as "not remembered" before each case ("-" in both variables).
void Unmark(GameObject& object)
{
    // GetString and GetWString give pointers into the object, so an existing value is overwritten
    // in place. A value is added only when the object does not hold one yet.
    bool found = false;
    if (std::string* state = object.GetString(APPLASTSTATE, &found); found && state)
    {
        *state = "-";
    }
    else
    {
        object.AddString("applaststate", "-");
    }
    if (std::wstring* location = object.GetWString(APPLASTLOCATION, &found); found && location)
    {
        *location = L"-";
    }
    else
    {
        object.AddWString("applastlocation", L"-");
    }
}

// A location state that adds nothing but a starting location, so a test knows what
// SetLocationState will compare the requested location with.
class ParkState : public LocationState
{
public:
    ParkState(const std::string& name, const std::wstring& location) : LocationState(name) { SetLocation(location); }
};

class SetLocationStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_errors.clear();
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordError));
        for (ApplicationState* state : std::initializer_list<ApplicationState*>{&ingame, &outdoor, &editor})
        {
            app.AddState(state);
        }
        // The real main menu is used, not a ParkState: it is the state without a location, and its
        // openCampaignMenu flag is checked below.
        app.AddState(STATEMAINMENU());
    }
    void TearDown() override
    {
        ERROR()->SetErrorHook(nullptr);
        DestroySingletons();
    }
    // Makes the state current as the machine would.
    void Be(const std::string& name)
    {
        // The request is not forced, and the qualified call runs the state machine's own step
        // rather than an Update of the application. Afterwards the named state is the one
        // SetLocationState sees as being left.
        app.RequestState(name, false);
        app.StringStateMachine::Update();
    }

    MinimalApplication app;
    ParkState ingame{"ingame", L"zoo"};
    ParkState outdoor{"outdoor", L"zoo"};
    ParkState editor{"editor", L"draft"};
};
} // namespace

// The request is forced when the target state holds another location than the one asked for.
// "ingame" holds zoo, so zoo is unforced and savanna is forced. "levels\\Savanna.loc" is first
// reduced to "savanna", without folder, extension or capital, and then differs from the zoo of
// "outdoor". The editor already holds draft, so its request is unforced, but it sets the quest
// system's editor flag.
TEST_F(SetLocationStateTest, RequestsForcedOnlyWhenTheLocationChanges)
{
    const struct
    {
        const wchar_t* location;
        const char* state;
        bool forced;
        const wchar_t* stateLocation;
        const char* questLocation;
        bool editorFlag;
    } cases[] = {
        {L"", "mainmenu", false, nullptr, "before", false},
        {L"zoo", "ingame", false, L"zoo", "zoo", false},
        {L"savanna", "ingame", true, L"savanna", "savanna", false},
        {L"levels\\Savanna.loc", "outdoor", true, L"savanna", "savanna", false},
        {L"draft", "editor", false, L"draft", "draft", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        Be("mainmenu");
        // "before" is a marker: the main menu row, with its empty location, has to leave the name
        // as it is.
        QUESTSYSTEM()->SetLocationName("before");
        QUESTSYSTEM()->editor = false;
        gui::GUIMANAGER()->leftButtonDown = true;
        SetLocationState(c.location, L"welcome", app, c.state, false);
        // The machine is not updated after the call, so these checks read the pending request and
        // not a state already entered.
        EXPECT_EQ(app.GetRequestedStateName(), c.state);
        EXPECT_EQ(app.IsForced(), c.forced);
        EXPECT_EQ(QUESTSYSTEM()->GetLocationName(), c.questLocation);
        EXPECT_EQ(QUESTSYSTEM()->editor, c.editorFlag);
        // The main menu row has no location to compare, and nothing is claimed there about the
        // mouse button.
        if (c.stateLocation)
        {
            auto* state = dynamic_cast<LocationState*>(app.GetState(c.state));
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->GetLocationName(), c.stateLocation);
            EXPECT_EQ(state->GetArrivalQuest(), L"welcome");
            EXPECT_FALSE(gui::GUIMANAGER()->leftButtonDown) << "the press that asked does not reach the new state";
        }
        // The savanna rows changed the stored locations. Without putting zoo back, a later row
        // could find its location already set and would no longer be forced. The editor needs no
        // reset, as its one row asks for the location it already has.
        ingame.SetLocation(L"zoo");
        outdoor.SetLocation(L"zoo");
    }
    // The main menu is no location state, yet asking for it with an empty location is not reported
    // as an error.
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(SetLocationStateTest, ANameWithoutALocationStateIsReportedAndRequestedAllTheSame)
{
    Be("ingame");
    SetLocationState(L"Park", L"", app, "nowhere", false);
    // An ASSERT, because front() below must not be called on an empty list.
    ASSERT_EQ(g_errors.size(), 1u);
    // Searched for within the line, so text around the message does not matter. The location
    // appears as it was passed, with its capital.
    EXPECT_NE(g_errors.front().find(L"Tried to set invalid location state! (Park,nowhere)"), std::wstring::npos);
    EXPECT_EQ(app.GetRequestedStateName(), "nowhere");
    EXPECT_FALSE(app.IsForced());
}

// The order matters: the flag stays set once it is true, so the two calls that must leave it false
// come first. The first of them passes true, but to another state.
TEST_F(SetLocationStateTest, TheCampaignMenuFlagReachesOnlyTheMainMenu)
{
    Be("ingame");
    SetLocationState(L"", L"", app, "ingame", true);
    EXPECT_FALSE(STATEMAINMENU()->openCampaignMenu);
    SetLocationState(L"", L"", app, "mainmenu", false);
    EXPECT_FALSE(STATEMAINMENU()->openCampaignMenu);
    SetLocationState(L"", L"", app, "mainmenu", true);
    EXPECT_TRUE(STATEMAINMENU()->openCampaignMenu);
}

TEST_F(SetLocationStateTest, TheAvatarAndItsActiveActorRememberTheStateTheyLeave)
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    GameObjectPtr avatar;
    GameObjectPtr actor;
    GameObjectPtr idle;
    objects->CreateObject(avatar, L"avatar", L"users", 0);
    objects->CreateObject(actor, L"horse", L"animals", 0);
    objects->CreateObject(idle, L"pony", L"animals", 0);
    avatar->AddBool("animalowner", true);
    // The avatar owns both actors, but only the horse is also marked active. The pony is there to
    // show that ownership alone is not enough.
    avatar->AddULongList("useractorlist", {actor->GetId(), idle->GetId()});
    actor->AddBool("actor", true);
    actor->AddBool("active", true);
    idle->AddBool("actor", true);
    USERMANAGER()->SetAvatarId(avatar->GetId());

    // Folds both variables into one text, such as "ingame@zoo", and gives "-" when one is missing
    // or the state still carries the mark from Unmark. The pointers are read only after both were
    // found.
    const auto remembered = [](GameObjectPtr& object)
    {
        bool hasState = false;
        bool hasLocation = false;
        const std::string* state = object->GetString(APPLASTSTATE, &hasState);
        const std::wstring* location = object->GetWString(APPLASTLOCATION, &hasLocation);
        if (!hasState || !hasLocation || *state == "-")
        {
            return std::string("-");
        }
        return *state + "@" + ToNarrow(*location);
    };
    // No state named stabling or training is added in SetUp, so there is no location to remember
    // and the expected text ends at the "@". From ingame the location is the zoo it was built
    // with.
    const struct
    {
        const char* from;
        const char* to;
        std::string avatar;
        std::string actor;
    } cases[] = {
        // Outside the stable only the linked actor counts, and there is none.
        {"ingame", "outdoor", "ingame@zoo", "-"},
        // In the stable the one active owned actor is the active actor.
        {"stabling", "ingame", "stabling@", "stabling@"},
        {"training", "outdoor", "training@", "training@"},
        // Only between location-state names.
        {"mainmenu", "ingame", "-", "-"},
        {"ingame", "mainmenu", "-", "-"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + ">" + c.to);
        // What one case wrote would otherwise still be there in the next and pass for a fresh
        // memory.
        for (GameObjectPtr* object : {&avatar, &actor, &idle})
        {
            Unmark(**object);
        }
        Be(c.from);
        SetLocationState(L"", L"", app, c.to, false);
        EXPECT_EQ(remembered(avatar), c.avatar);
        EXPECT_EQ(remembered(actor), c.actor);
        EXPECT_EQ(remembered(idle), "-") << "an inactive actor is never the active one";
    }
}
