// The bundled gates of the fence catalogue: the wooden gate with its default jamb and the toll
// gate that sells items and takes an upgrade; every key they carry is typed, and what they name
// exists.
#include "BundledLevel.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Checks the types first, then follows the names the gates carry: from the catalogue entry to its
// gate object, from the gate to its jamb, and from the toll gate to its items and its upgrade.
TEST(BundledGateData, TheGatesCarryTypedKeysAndNameWhatExists)
{
    testsupport::TempFolder folder;
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    ASSERT_TRUE(testsupport::StartBundledData());
    DataImpl* store = DATA();
    // Pairs of a key and the type name the data store must report for it.
    const std::pair<const char*, const char*> typed[] = {
        {"defaultjamb", "string"},
        {"emittertarget", "string_vector"},
        {"emitterfolder", "string_vector"},
        {"emitteroffset", "vec3float"},
        {"raildecoration", "bool"},
        {"snaptoborder", "bool"},
        {"defaultupgradeopenlist", "bool_vector"},
        {"provideitemlist", "string_vector"},
        {"upgradelist", "string_vector"},
        {"defaultfee", "long"},
        {"maxfee", "long"},
        {"vendor", "bool"},
        {"gate", "bool"},
        {"jamb", "bool"},
        {"buildtool", "string"},
    };
    // The type belongs to the key and not to an object, so no gate has to be created for this
    // check.
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }

    // Each gate is two data objects: the catalogue entry that selects the fence tool, and the
    // object named after it with "_gate" added, such as woodengate and woodengate_gate.
    for (const wchar_t* entry : {L"woodengate", L"tollgate"})
    {
        GameObjectPtr object;
        ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, entry, L"separator", 0));
        EXPECT_TRUE(object->TestBool(GATE));
        EXPECT_EQ(*object->StringAtByName("buildtool"), "fencetool");
        // The tool places the entry's gate object.
        EXPECT_TRUE(DataObjectExists(std::wstring(entry) + L"_gate", L"separator"));
    }

    GameObjectPtr gate;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(gate, L"woodengate_gate", L"separator", 0));
    EXPECT_TRUE(gate->TestBool(GATE));
    EXPECT_TRUE(gate->TestBool(OBSTACLE));
    // These two are assertions because the lines below dereference both values, and a missing one
    // must end the test first.
    ASSERT_TRUE(gate->HasString(DEFAULTJAMB));
    ASSERT_TRUE(gate->HasStringList(EMITTERFOLDER));
    const std::wstring jambFolder = ToWide(gate->StringListAt(EMITTERFOLDER)->front());
    // The jamb's name is put together from two keys: DEFAULTJAMB with "_j" added is the object,
    // and the first EMITTERFOLDER entry is its folder.
    const std::wstring jambName = ToWide(*gate->StringAt(DEFAULTJAMB)) + L"_j";
    GameObjectPtr jamb;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(jamb, jambName, jambFolder, 0));
    EXPECT_TRUE(jamb->TestBool(JAMB));
    EXPECT_EQ(*gate->Vec3At(EMITTEROFFSET), Vec3f(10.0f, 0.0f, 0.0f));

    GameObjectPtr toll;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(toll, L"tollgate_gate", L"separator", 0));
    EXPECT_TRUE(toll->TestBool(VENDOR));
    // A reference to the list reached through toll, as is upgrades below, so toll must be held
    // until both have been read for the last time.
    const std::vector<std::string>& items = *toll->StringListAt(PROVIDEITEMLIST);
    ASSERT_EQ(items.size(), 2u);
    // The fee list and the open list run parallel to the items, one entry for each, so a length
    // that differs would leave an item without its fee or its flag.
    EXPECT_EQ(toll->LongListAt(PROVIDEITEMFEELIST)->size(), items.size());
    EXPECT_EQ(toll->BoolListAt(PROVIDEITEMOPENLIST)->size(), items.size());
    const std::vector<std::string>& upgrades = *toll->StringListAt(UPGRADELIST);
    ASSERT_EQ(upgrades.size(), 1u);
    // One flag for the one upgrade, and it starts closed.
    EXPECT_EQ(*toll->BoolListAt(DEFAULTUPGRADEOPENLIST), std::vector<bool>{false});
    EXPECT_TRUE(toll->HasLong(FEE)) << "a vendor with a maximum fee asks a fee";
    for (const std::string& key : items)
    {
        // A key has the form folder\name, and DataObjectExists takes the name first. For
        // "upgrade\tollgateroof" that would be "tollgateroof", then "upgrade". Without a
        // backslash, npos + 1 wraps to 0 and the whole key is used for both parts.
        const std::size_t split = key.find('\\');
        EXPECT_TRUE(DataObjectExists(ToWide(key.substr(split + 1)), ToWide(key.substr(0, split)))) << key;
    }
    EXPECT_TRUE(DataObjectExists(L"tollgateroof", L"upgrade"));
    EXPECT_EQ(upgrades.front(), "upgrade\\tollgateroof");

    // The local pointers are let go before the manager is cleared and destroyed, so that they keep
    // no object alive beyond it.
    gate = nullptr;
    jamb = nullptr;
    toll = nullptr;
    GAMEOBJECTMANAGER()->Clear();
    DestroySingletons();
    testsupport::StopBundledData();
}
