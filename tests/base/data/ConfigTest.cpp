/*
 * Tests references to data objects, and the typed config getters that work through them, against a
 * store started on ini files each test writes first. A getter reads a typed variable from the
 * referenced object, or adds it with the caller's default when it is missing. The store also holds
 * parameters as text, so the tests compare the object's variables with the store's record.
 * SelectObjectParameters chooses whose record GetSelectedParameters returns and therefore has to
 * run before it.
 */
#include "DataStoreFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"

#include <functional>

using DataObjectRefTest = DataStoreFixture;
using ConfigTest = DataStoreFixture;

TEST_F(DataObjectRefTest, ResolvesOnFirstUseAndSharesTheObject)
{
    WriteData("datatypes.ini", "speed=float\n");
    WriteData("animals/lion.ini", "speed=2\n");
    StartStore();

    DataObjectRef upper(L"Lion", L"Animals");
    DataObjectRef lower(L"lion", L"animals");
    ASSERT_TRUE(upper);
    // Equal pointers mean one shared object, so the 4.0 written through one reference is read back
    // through the other.
    EXPECT_EQ(upper.GetObject(), lower.GetObject());
    *upper->FloatAtByName("speed") = 4.0f;
    EXPECT_FLOAT_EQ(*lower->FloatAtByName("speed"), 4.0f);

    EXPECT_TRUE(DataObjectExists(L"lion", L"animals"));
    // The existence check is case-sensitive, although a reference with the same capitals resolved
    // above.
    EXPECT_FALSE(DataObjectExists(L"Lion", L"Animals"));

    // A failed resolution never keeps the old object.
    EXPECT_FALSE(lower.Set(L"tiger", L"animals"));
    EXPECT_FALSE(lower);
    DataObjectRef empty;
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.Resolve());
    // Re-pointing with its own strings resolves again.
    EXPECT_TRUE(upper.Set(upper.GetObjectName(), upper.GetFolder()));
}

TEST_F(ConfigTest, PresentParametersAreReadWithoutChanges)
{
    WriteData("datatypes.ini", "speed=float\n");
    WriteData("config/weather.ini", "speed=2.5\n");
    DataImpl* store = StartStore();
    DataObjectRef ref(L"weather", L"config");
    // Drops startup messages so that the count below covers only the read.
    ClearLogs();
    bool found = false;
    // The default 7 differs from the stored 2.5, so the result shows which one was used.
    EXPECT_FLOAT_EQ(Config::GetFloat("speed", ref, &found, 7.0f), 2.5f);
    EXPECT_TRUE(found);
    EXPECT_EQ(CountDebug(L""), 0);
    ASSERT_TRUE(store->SelectObjectParameters(L"config", L"weather"));
    EXPECT_EQ(store->GetSelectedParameters()->at("speed"), (DataImpl::ValueList{"2.5"}));
}

TEST_F(ConfigTest, MissingParametersAreAddedWithTheirDefault)
{
    // No types are declared here, so "bool" below can only come from the getter that was called.
    WriteData("config/weather.ini", "x=1\n");
    DataImpl* store = StartStore();
    DataObjectRef ref(L"weather", L"config");
    bool found = false;

    EXPECT_TRUE(Config::GetBool("lightning", ref, &found, true));
    EXPECT_TRUE(found); // the variable was made
    EXPECT_TRUE(*ref->BoolAtByName("lightning"));
    EXPECT_EQ(store->GetParameterType("lightning"), "bool");
    ClearLogs();
    EXPECT_TRUE(Config::GetBool("lightning", ref, &found, false)); // a later default no longer counts
    EXPECT_EQ(CountDebug(L""), 0);

    struct Case
    {
        std::function<void()> get;
        const char* name;
        const char* type;
        const char* text;
    };
    // Each row adds one variable through its getter, then names the type and text the store must
    // hold. A third becomes "0.33333334", enough digits to read back as the same float.
    const Case cases[] = {
        {[&] {
             Config::GetVec3("offset", ref, &found, Vec3f{1, 2.5f, 0});
         },
         "offset", "vec3float", "1,2.5,0"},
        {[&] { Config::GetUChar("count", ref, &found, 5); }, "count", "uchar", "5"},
        {[&] { Config::GetShort("delta", ref, &found, -1); }, "delta", "short", "-1"},
        {[&] { Config::GetFloat("third", ref, &found, 1.0f / 3.0f); }, "third", "float", "0.33333334"},
        {[&] { Config::GetString("label", ref, &found, "north"); }, "label", "string", "north"},
        {[&] {
             Config::GetColor4("glow", ref, &found, Color4f{1, 0, 0.5f, 1});
         },
         "glow", "color4", "1,0,0.5,1"},
    };
    for (const Case& c : cases)
    {
        c.get();
        EXPECT_EQ(store->GetParameterType(c.name), c.type) << c.name;
        ASSERT_TRUE(store->SelectObjectParameters(L"config", L"weather"));
        EXPECT_EQ(store->GetSelectedParameters()->at(c.name), (DataImpl::ValueList{c.text})) << c.name;
    }

    // Saving the object writes what the program asked for.
    ASSERT_TRUE(store->SaveObjectFile(L"weather", L"init", L"config"));
    // The true default is saved as 1, with spaces around the equals sign and a CRLF line end.
    EXPECT_NE(folder.Read("init/config/weather.ini").find("lightning = 1\r\n"), std::string::npos);
}

TEST_F(ConfigTest, ATypeClashKeepsTheStoreButStillAddsTheVariable)
{
    WriteData("datatypes.ini", "speed=float\n");
    WriteData("config/camera.ini", "a=1\n");
    DataImpl* store = StartStore();
    DataObjectRef ref(L"Camera", L"Config"); // capitals: the store still keys it in lower case
    bool found = true;
    // The store declares speed as float, so a long cannot be recorded there; the caller still gets
    // 3 and the object gains a long variable.
    EXPECT_EQ(Config::GetLong("speed", ref, &found, 3), 3);
    EXPECT_EQ(CountDebug(L"Failed to create config file \"Camera\"!"), 1);
    EXPECT_EQ(*ref->LongAtByName("speed"), 3);
    ASSERT_TRUE(store->SelectObjectParameters(L"config", L"camera"));
    EXPECT_EQ(store->GetSelectedParameters()->count("speed"), 0u);

    // An object that holds the key with another type keeps it; the default comes back.
    EXPECT_FLOAT_EQ(Config::GetFloat("speed", ref, &found, 1.5f), 1.5f);
    // Unlike a missing name, a name held as a long yields no new float, so found turns false.
    EXPECT_FALSE(found);
    EXPECT_FALSE(ref->HasFloatByName("speed"));

    // The earlier clash does not block later names: this one reaches the store under the
    // lower-case key.
    EXPECT_TRUE(Config::GetString("newname", ref, &found, "x") == "x");
    ASSERT_TRUE(store->SelectObjectParameters(L"config", L"camera"));
    EXPECT_EQ(store->GetSelectedParameters()->at("newname"), (DataImpl::ValueList{"x"}));
}

TEST_F(ConfigTest, HasTestsAndReferencesWithoutObjects)
{
    WriteData("datatypes.ini", "speed=float\n");
    WriteData("config/camera.ini", "speed=1\n");
    StartStore();
    DataObjectRef ref(L"camera", L"config");
    EXPECT_TRUE(Config::HasFloat("speed", ref));
    EXPECT_FALSE(Config::HasString("speed", ref));
    // Asking for the wrong type must not add a variable, as a getter would.
    EXPECT_FALSE(ref->HasStringByName("speed"));

    DataObjectRef none(L"nothing", L"config");
    EXPECT_FALSE(Config::HasString("speed", none));
    bool found = true;
    // With no object to add to, the getter returns the default 4 and clears found.
    EXPECT_FLOAT_EQ(Config::GetFloat("speed", none, &found, 4.0f), 4.0f);
    EXPECT_FALSE(found);
}
