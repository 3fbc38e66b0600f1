// Going through a portal: single and multi-target portals, the run modes, the target checks and
// the portal remembered for the way back.
#include "StateFixture.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/Network/ClientConnectionManager.h"
#include "base/utils/Singleton.h"
#include "game/shell/StateRoom.h"
#include "game/shell/StateTest.h"
#include "game/shell/UsePortal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using UsePortalTest = StateFixture;

// Builds gate objects with differing portal properties and sends them through UsePortal in local,
// server and client mode from one table. Each row starts with the room state and a cleared
// location request, calls UsePortal once and compares the outcome. In local mode the result shows
// in the game's requested state and in StateTest's location name; in client mode it shows as the
// location asked of ClientConnectionManager.
GameObjectPtr MakePortal(const char* kind)
{
    GameObjectPtr portal;
    EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(portal, L"gate", L"building", 0));
    // A null kind leaves out the portal flag, so the object can hold target properties without
    // counting as a portal.
    if (kind)
    {
        portal->AddBool(kind, true);
    }
    return portal;
}
} // namespace

TEST_F(UsePortalTest, APortalLeadsToItsTargetOnlyWithPairedListsATargetStateAndAPlainName)
{
    const GameObjectPtr single = MakePortal("portal");
    single->AddString("targetstate", std::string("ingame"));
    single->AddString("targetlocation", std::string("zoo"));
    const GameObjectPtr multi = MakePortal("multitargetportal");
    multi->AddStringList("targetstatelist", {"ingame", "outdoor", "airport"});
    multi->AddStringList("targetlocationlist", {"north", "south", "east"});
    // Two states against one location: the lists cannot be paired by index, so the row expects a
    // refusal instead of the use of the first pair.
    const GameObjectPtr unequal = MakePortal("multitargetportal");
    unequal->AddStringList("targetstatelist", {"ingame", "outdoor"});
    unequal->AddStringList("targetlocationlist", {"north"});
    const GameObjectPtr empty = MakePortal("multitargetportal");
    empty->AddStringList("targetstatelist", {});
    empty->AddStringList("targetlocationlist", {});
    const GameObjectPtr noState = MakePortal("portal");
    noState->AddString("targetlocation", std::string("zoo"));
    const GameObjectPtr plain = MakePortal(nullptr);
    plain->AddString("targetstate", std::string("ingame"));
    const GameObjectPtr climbing = MakePortal("portal");
    climbing->AddString("targetstate", std::string("ingame"));
    climbing->AddString("targetlocation", std::string("..\\..\\saves\\other"));
    const GameObjectPtr nested = MakePortal("portal");
    nested->AddString("targetstate", std::string("ingame"));
    nested->AddString("targetlocation", std::string("levels/zoo"));

    // An empty state means that "ingame" must not be requested. The location column is read just
    // for local rows that succeed.
    const struct
    {
        const char* label;
        const GameObjectPtr* portal;
        std::uint32_t mode;
        bool used;
        const char* state;
        const wchar_t* location;
    } cases[] = {
        {"single", &single, kAppModeLocal, true, "ingame", L"zoo"},
        {"multi: the first pair", &multi, kAppModeLocal, true, "ingame", L"north"},
        {"unequal lists", &unequal, kAppModeLocal, false, "", L""},
        {"empty lists", &empty, kAppModeLocal, false, "", L""},
        {"no target state", &noState, kAppModeLocal, false, "", L""},
        {"no portal", &plain, kAppModeLocal, false, "", L""},
        {"a path that climbs out", &climbing, kAppModeLocal, false, "", L""},
        {"a path into a folder", &nested, kAppModeLocal, false, "", L""},
        {"server run", &single, kAppModeLocationService, false, "", L""},
        {"client: the location service is asked", &single, kAppModeClient, true, "", L""},
        {"client, no target state", &noState, kAppModeClient, true, "", L""},
        {"client, a path", &climbing, kAppModeClient, false, "", L""},
    };
    STATEROOM()->SetLocation(L"tent");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Be("room");
        // Set after Be("room") and put back to local before Be("mainmenu"), so the tested mode
        // covers little more than the UsePortal call.
        game->SetAppModeFlags(c.mode);
        // Clears what an earlier client row asked for. Two client rows expect "zoo", and the
        // second must not pass on the first one's request.
        CLIENTCONNECTIONMANAGER()->RequestLocation(L"");
        EXPECT_EQ(UsePortal(*c.portal), c.used);
        EXPECT_EQ(game->GetRequestedStateName() == "ingame", std::string(c.state) == "ingame");
        if (c.used && c.mode == kAppModeLocal)
        {
            EXPECT_EQ(STATETEST()->GetLocationName(), c.location);
            // The way back: looking up the target's name and state from the room must give the id
            // of the portal just used.
            EXPECT_EQ(LocationState::FindPortal(STATEROOM(), c.location, c.state), (*c.portal)->GetId());
        }
        // Refused rows and local rows must leave the request empty.
        EXPECT_EQ(CLIENTCONNECTIONMANAGER()->GetRequestedLocation(), c.used && c.mode == kAppModeClient ? L"zoo" : L"");
        game->SetAppModeFlags(kAppModeLocal);
        Be("mainmenu");
    }
    DeleteSingleton<ClientConnectionManager>();
}
