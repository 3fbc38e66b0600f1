// The hub's start: controller prototypes, location flags, tables and calendar callbacks.
#include "HubFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/ai/BaseNeedController.h"
#include "base/ai/ColliderScanController.h"
#include "game/ai/ActorControllers.h"
#include "game/ai/AppAI.h"
#include "game/ai/ControllerPrototypes.h"
#include "game/ai/GameControllers.h"
#include "game/services/LevelSettings.h"

#include <set>
#include <string>

namespace
{
using AppAIInitializeTest = HubFixture;

// Checks what starting the hub leaves behind in the systems around it, and what a shutdown takes
// away again. Initialize puts one controller for each entry of the prototype table into the AI
// system, clears three location flags and loads the facility and disease tables. Game objects then
// find their controllers by name when they are registered. Shutdown empties the tables but leaves
// the controllers in place. The tests run on the plain hub fixture, so each one calls Initialize
// itself.
TEST_F(AppAIInitializeTest, RegistersEveryPrototypeOnceInOrderWithNavigationLast)
{
    ASSERT_TRUE(APPAI()->Initialize());
    AISystemImpl* system = AISYSTEM();
    ASSERT_EQ(system->GetControllerCount(), kControllerPrototypeCount);
    const ControllerPrototype* prototypes = GetControllerPrototypes();
    std::set<std::string> names;
    for (std::size_t i = 0; i < kControllerPrototypeCount; ++i)
    {
        SCOPED_TRACE(prototypes[i].name);
        AIController* controller = system->GetController(prototypes[i].name);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetName(), prototypes[i].name);
        // Navigation alone runs in pass 1, all others in pass 0.
        EXPECT_EQ(controller->GetUpdatePass(), std::string(prototypes[i].name) == "navigation" ? 1 : 0);
        EXPECT_EQ(controller->GetUpdateInterval(), 1);
        EXPECT_EQ(controller->GetObjectCount(), 0);
        names.insert(prototypes[i].name);
    }
    // A set drops duplicates, so its size matches the table only if no two prototypes share a
    // name. The lookups in the loop would not notice, since a repeated name still finds a
    // controller.
    EXPECT_EQ(names.size(), kControllerPrototypeCount);
    EXPECT_STREQ(prototypes[0].name, "actor");
    EXPECT_STREQ(prototypes[kControllerPrototypeCount - 1].name, "navigation");

    // The class tree the game's behaviour builds on.
    EXPECT_NE(dynamic_cast<ColliderScanController*>(system->GetController("colliderscan")), nullptr);
    EXPECT_NE(dynamic_cast<BaseNeedController*>(system->GetController("need")), nullptr);
    EXPECT_NE(dynamic_cast<RailAIController*>(system->GetController("coasterai")), nullptr);
    for (const char* staff : {"cleanerai", "gardenerai", "keeperai", "mechanicai", "veterinaryai"})
    {
        EXPECT_NE(dynamic_cast<StaffAIController*>(system->GetController(staff)), nullptr) << staff;
    }
    for (const char* actor : {"actor", "animalai", "avatar", "boatai", "visitorai", "staffai"})
    {
        EXPECT_NE(dynamic_cast<ActorController*>(system->GetController(actor)), nullptr) << actor;
    }
    // The loop has already shown that a controller of this name exists, so null here means that it
    // is of another class, not that it is absent.
    EXPECT_EQ(dynamic_cast<ActorController*>(system->GetController("navigation")), nullptr);

    // A second start keeps the registered prototypes (and frees the refused ones).
    ASSERT_TRUE(APPAI()->Initialize());
    // Starting again offers the same names a second time; the count would double if the system
    // took them.
    EXPECT_EQ(system->GetControllerCount(), kControllerPrototypeCount);
}

TEST_F(AppAIInitializeTest, ObjectsNamingGameControllersAttachWithoutComplaint)
{
    ASSERT_TRUE(APPAI()->Initialize());
    GameObjectPtr visitor = MakeObject(7);
    visitor->AddStringList("controller", {"visitorai", "need", "navigation", "market"});
    visitor->AddLong("aistate", 0);
    visitor->AddLong("aistatetarget", 0);
    visitor->AddBool("aistatechange", false);
    // Cleared after the object is built, so that the messages checked below can only come from
    // registering it.
    debug.clear();
    AISYSTEM()->RegisterGameObject(visitor);
    EXPECT_TRUE(debug.empty()) << (debug.empty() ? "" : std::string(debug[0].begin(), debug[0].end()));
    for (const char* name : {"visitorai", "need", "navigation", "market"})
    {
        // Attachment is asked by object id, and each of the four names in the object's list must
        // have led to its controller.
        EXPECT_TRUE(AISYSTEM()->GetController(name)->IsAttached(7)) << name;
    }
    AISYSTEM()->UnregisterGameObject(7);
}

TEST_F(AppAIInitializeTest, ClearsTheLocationFlags)
{
    LevelSettings* settings = LEVELSETTINGS();
    // The flags are set first, so that finding them false afterwards is the work of Initialize and
    // not their starting value.
    settings->unlimitedCreditLine = true;
    settings->unlockedFacilities = true;
    settings->lockedParkLevel = true;
    ASSERT_TRUE(APPAI()->Initialize());
    EXPECT_FALSE(settings->unlimitedCreditLine);
    EXPECT_FALSE(settings->unlockedFacilities);
    EXPECT_FALSE(settings->lockedParkLevel);
}

TEST_F(AppAIInitializeTest, LoadsTablesAtStartAndEmptiesThemAtShutdown)
{
    WriteData("item/snack.ini", "price = 30\n");
    WriteData("disease/flu.ini", "diseasecure = rest\n");
    StartStore();
    AppAI* hub = APPAI();
    ASSERT_TRUE(hub->Initialize());
    // Starts at -1, a value the file does not hold, so that 30 can only have come from the table.
    std::int32_t price = -1;
    std::string cure;
    // An item's key is its folder and file name joined by a backslash and without the extension; a
    // disease is looked up by its file name alone.
    EXPECT_TRUE(hub->GetPrice("item\\snack", price));
    EXPECT_EQ(price, 30);
    EXPECT_TRUE(hub->GetDiseaseCure("flu", cure));
    hub->Shutdown();
    // The same keys fail after the shutdown, which shows that the entries are gone and not merely
    // unused.
    EXPECT_FALSE(hub->GetPrice("item\\snack", price));
    EXPECT_FALSE(hub->GetDiseaseCure("flu", cure));
    // The controllers stay registered.
    EXPECT_EQ(AISYSTEM()->GetControllerCount(), kControllerPrototypeCount);
}
} // namespace
