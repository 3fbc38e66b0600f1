/*
 * Writes values through the typed AddParameter calls and checks what the store then holds: the
 * texts of an object, the type registered for a name, and the ini file a save produces. It also
 * covers the Config and GameObject colour accessors, which read the same entries and can create
 * them. Each test writes its ini files, starts a store over them and reads back the raw texts or
 * the saved file. The selected object is state kept in the store, so a test selects the object
 * again before it looks at the selected parameters.
 */
#include "DataStoreFixture.h"
#include "SafeWriteCalls.h"

#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"

#include <functional>

namespace
{
using VM = VariableMap;
using Texts = DataImpl::ValueList;

// The tests share one shape of data: a type table in datatypes.ini and an object "lion" in the
// folder "zoo".
class ParameterSetterTest : public DataStoreFixture
{
protected:
    // Both files are written before the store starts, so the store begins with them in place. The
    // default file gives the lion one parameter, a=1, that need not be in the type table.
    DataImpl* Start(const std::string& types, const std::string& file = "a=1\n")
    {
        WriteData("datatypes.ini", types);
        WriteData("zoo/lion.ini", file);
        return StartStore();
    }
    // The texts the store's read and save see for the object, or null.
    const Texts* TextsOf(const std::string& parameter, const std::wstring& name = L"lion")
    {
        // Selecting moves the store's current object, so calling this helper also changes what
        // GetSelectedParameters returns afterwards. The answer points into the selected map, so
        // use it before the store is changed again.
        if (!DATA()->SelectObjectParameters(L"zoo", name))
        {
            return nullptr;
        }
        const DataImpl::ParameterMap* parameters = DATA()->GetSelectedParameters();
        auto found = parameters->find(parameter);
        return found == parameters->end() ? nullptr : &found->second;
    }
};
} // namespace

TEST_F(ParameterSetterTest, StoresEachTypeAsItsTextAndRegistersIt)
{
    // Just "legs" has a type beforehand. The other names in the cases are unknown to the table, so
    // their type can come from AddParameter alone.
    DataImpl* store = Start("legs=long\n");
    struct Case
    {
        // The call is kept as a function so that it runs inside the loop, right before its own
        // checks, and not while the table is built.
        std::function<bool()> set;
        const char* parameter;
        const char* type;
        // A list has one text per element, while a scalar or a composite value such as a position
        // is a single text.
        Texts texts;
    };
    const Case cases[] = {
        {[&] { return store->AddParameter<VM::Long>(7, "legs", L"lion", L"zoo"); }, "legs", "long", {"7"}},
        {[&] { return store->AddParameter<VM::Char>(65, "letter", L"lion", L"zoo"); }, "letter", "char", {"65"}},
        {[&] { return store->AddParameter<VM::Bool>(true, "awake", L"lion", L"zoo"); }, "awake", "bool", {"1"}},
        // A double keeps every digit (it once went through a float).
        {[&] { return store->AddParameter<VM::Double>(1.0 / 3.0, "third", L"lion", L"zoo"); },
         "third",
         "double",
         {"0.3333333333333333"}},
        {[&] { return store->AddParameter<VM::Float>(0.1f, "speed", L"lion", L"zoo"); }, "speed", "float", {"0.1"}},
        {[&] { return store->AddParameter<VM::WString>(L"caf\u00e9", "label", L"lion", L"zoo"); },
         "label",
         "wstring",
         {"caf\xe9"}},
        {[&] {
             // The three coordinates are joined with commas into one text, so {10, 20, -1} becomes
             // "10,20,-1" and not three entries.
             return store->AddParameter<VM::Position>(PathPosition{10, 20, -1}, "spot", L"lion", L"zoo");
         },
         "spot",
         "class cPosition",
         {"10,20,-1"}},
        {[&] {
             return store->AddParameter<VM::Vec3>(Vec3f{1, 2.5f, -3}, "offset", L"lion", L"zoo");
         },
         "offset",
         "vec3float",
         {"1,2.5,-3"}},
        {[&] { return store->AddParameter<VM::AnimCode>(12, "anim", L"lion", L"zoo"); },
         "anim",
         "enum AnimCode",
         {"12"}},
        {[&] {
             // Here the elements stay apart: {3, -1, 4} gives the three texts "3", "-1" and "4".
             return store->AddParameter<VM::LongList>({3, -1, 4}, "counts", L"lion", L"zoo");
         },
         "counts",
         "long_vector",
         {"3", "-1", "4"}},
        {[&] {
             return store->AddParameter<VM::BoolList>({true, false}, "flags", L"lion", L"zoo");
         },
         "flags",
         "bool_vector",
         {"1", "0"}},
        {[&] {
             // Both rules meet here: two positions give two texts, and the commas inside a text
             // separate coordinates, not elements.
             return store->AddParameter<VM::PositionList>({{1, 2, 3}, {4, 5, -1}}, "path", L"lion", L"zoo");
         },
         "path",
         "class STDvector<class cPosition>",
         {"1,2,3", "4,5,-1"}},
    };
    // The cases run against one store and one lion, so the parameters pile up and a later case
    // must not disturb the object for the checks after the loop.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.set()) << c.parameter;
        EXPECT_EQ(store->GetParameterType(c.parameter), c.type) << c.parameter;
        const Texts* texts = TextsOf(c.parameter);
        // This has to stop the test on null, because the next check dereferences the pointer.
        ASSERT_NE(texts, nullptr) << c.parameter;
        EXPECT_EQ(*texts, c.texts) << c.parameter;
    }
    // The file's own parameter stays beside them, and a second value replaces the first.
    EXPECT_TRUE(store->AddParameter<VM::Long>(8, "legs", L"lion", L"zoo"));
    // A single text shows that the 8 took the place of the 7; appending would have left "7" and
    // "8".
    EXPECT_EQ(*TextsOf("legs"), Texts{"8"});
    EXPECT_EQ(*TextsOf("a"), Texts{"1"});
}

TEST_F(ParameterSetterTest, TypeMismatchChangesNothing)
{
    // The table and the file agree here, so both parameters have a type and a value that a refused
    // call could damage.
    DataImpl* store = Start("legs=long\ntint=nicolor\n", "legs=4\ntint=1,1,1\n");
    // The lambda returns the map by value. A pointer or reference would follow later changes in
    // the store, and the comparison at the end could not fail.
    const DataImpl::ParameterMap before = [&]
    {
        store->SelectObjectParameters(L"zoo", L"lion");
        return *store->GetSelectedParameters();
    }();
    // The type names must match, not just the value: 7 would fit a long, but ulong is still
    // refused.
    EXPECT_FALSE(store->AddParameter<VM::ULong>(7u, "legs", L"lion", L"zoo"));
    // A color3 is refused for a nicolor parameter too, although both are read into the same kind
    // of colour variable when an object is loaded.
    EXPECT_FALSE(store->AddParameter<VM::Color3>(Color3f{0, 0, 0}, "tint", L"lion", L"zoo"));
    EXPECT_FALSE(store->AddParameter<VM::LongList>({1}, "legs", L"lion", L"zoo"));
    EXPECT_EQ(store->GetParameterType("legs"), "long");
    EXPECT_EQ(store->GetParameterType("tint"), "nicolor");
    // The selection is renewed before the comparison, so the check does not depend on what the
    // refused calls left selected.
    store->SelectObjectParameters(L"zoo", L"lion");
    EXPECT_EQ(*store->GetSelectedParameters(), before);
    EXPECT_EQ(CountDebug(L""), 0);
}

TEST_F(ParameterSetterTest, ListsOfNoneAndTheKeyTheSaveWrites)
{
    DataImpl* store = Start("counts=long_vector\n", "counts=1,2\n");
    EXPECT_TRUE(store->AddParameter<VM::LongList>({}, "counts", L"lion", L"zoo"));
    ASSERT_NE(TextsOf("counts"), nullptr);
    // An existing parameter given an empty list keeps its key and loses its texts: "1" and "2" are
    // gone, but the entry is still found.
    EXPECT_TRUE(TextsOf("counts")->empty());
    // An empty list creates no absent parameter (it is registered all the same).
    EXPECT_TRUE(store->AddParameter<VM::ShortList>({}, "others", L"lion", L"zoo"));
    EXPECT_EQ(TextsOf("others"), nullptr);
    EXPECT_EQ(store->GetParameterType("others"), "short_vector");

    // Capitals in folder or name reach the entry that the save writes, scalars and lists alike.
    EXPECT_TRUE(store->AddParameter<VM::Long>(5, "legs", L"Lion", L"Zoo"));
    EXPECT_TRUE(store->AddParameter<VM::ULongList>({7, 8}, "ids", L"LION", L"zoo"));
    // The arguments are object name, target folder and object folder, which leads to
    // init/zoo/lion.ini.
    ASSERT_TRUE(store->SaveObjectFile(L"lion", L"init", L"zoo"));
    const std::string saved = folder.Read("init/zoo/lion.ini");
    // The saved form has blanks around the equals sign and ends its lines with CR LF, so the
    // search texts include both.
    EXPECT_NE(saved.find("legs = 5\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ids = 7,8\r\n"), std::string::npos) << saved;
    // A key without texts is written as a bare name with no equals sign, so the emptied list
    // survives the save.
    EXPECT_NE(saved.find("counts\r\n"), std::string::npos) << saved;

    // An object the store has not read yet is read first, so its save keeps the file.
    WriteData("zoo/tiger.ini", "stripes=40\nlegs=4\n");
    // The store is started again after tiger.ini was written, and nothing selects the tiger before
    // the AddParameter call below.
    DataImpl* fresh = StartStore();
    EXPECT_TRUE(fresh->AddParameter<VM::Long>(3, "legs", L"tiger", L"zoo"));
    ASSERT_TRUE(fresh->SaveObjectFile(L"tiger", L"init", L"zoo"));
    const std::string tiger = folder.Read("init/zoo/tiger.ini");
    // AddParameter never mentioned "stripes", so it can be in the saved file just because the old
    // file was read before the 3 replaced the 4.
    EXPECT_NE(tiger.find("stripes = 40"), std::string::npos) << tiger;
    EXPECT_NE(tiger.find("legs = 3"), std::string::npos) << tiger;
}

TEST_F(ParameterSetterTest, RegisterParameterPerType)
{
    DataImpl* store = Start("legs=long\n");
    // Registering gives a name a type without giving any object a value.
    EXPECT_TRUE(store->RegisterParameter<VM::Int>("age"));
    EXPECT_EQ(store->GetParameterType("age"), "int");
    EXPECT_TRUE(store->RegisterParameter<VM::NeedCodeList>("needs"));
    EXPECT_EQ(store->GetParameterType("needs"), "class STDvector<enum NeedCode>");
    // A name keeps its first type. Registering "legs" as color4 returns false, leaves it long and
    // logs one line.
    EXPECT_FALSE(store->RegisterParameter<VM::Color4>("legs"));
    EXPECT_EQ(store->GetParameterType("legs"), "long");
    EXPECT_EQ(CountDebug(L"parameter \"legs\" already exists."), 1);
}

TEST_F(ParameterSetterTest, ColourConfigurationAndAccessors)
{
    // The three cases below differ in this table: "glow" has a type and a value, "rim" has the
    // type color3 and no value, and "halo" is not listed at all.
    WriteData("datatypes.ini", "glow=color4\ntint=color3\nrim=color3\n");
    WriteData("config/sky.ini", "glow=0.5,0.25,0,1\n");
    DataImpl* store = StartStore();
    DataObjectRef ref(L"sky", L"config");
    bool found = false;

    // Present: the stored colour, the store untouched.
    EXPECT_EQ(Config::GetColor4("glow", ref, &found, Color4f{1, 1, 1, 1}), (Color4f{0.5f, 0.25f, 0, 1}));
    EXPECT_TRUE(found);
    EXPECT_TRUE(Config::HasColor4("glow", ref));
    EXPECT_FALSE(Config::HasColor4("halo", ref));

    // Missing: the default goes into the store and the object; the second call finds it there.
    EXPECT_EQ(Config::GetColor4("halo", ref, &found, Color4f{1, 0.5f, 0, 1}), (Color4f{1, 0.5f, 0, 1}));
    // The flag is true although the value was missing before the call, because the default has
    // been stored by the time the call answers.
    EXPECT_TRUE(found);
    store->SelectObjectParameters(L"config", L"sky");
    EXPECT_EQ(store->GetSelectedParameters()->at("halo"), Texts{"1,0.5,0,1"});
    EXPECT_TRUE(Config::HasColor4("halo", ref));
    // A different default is passed on purpose. Getting 1, 0.5, 0, 1 back shows that the stored
    // value wins over the default.
    EXPECT_EQ(Config::GetColor4("halo", ref, &found, Color4f{0, 0, 0, 0}), (Color4f{1, 0.5f, 0, 1}));

    // Typed as color3: nothing stored, logged, the default returned all the same.
    ClearLogs();
    EXPECT_EQ(Config::GetColor4("rim", ref, &found, Color4f{0, 1, 0, 1}), (Color4f{0, 1, 0, 1}));
    EXPECT_EQ(CountDebug(L"Failed to create config file \"sky\"!"), 1);
    store->SelectObjectParameters(L"config", L"sky");
    EXPECT_EQ(store->GetSelectedParameters()->count("rim"), 0u);

    // A missing color3 is the zero fallback every time, whatever callers wrote through it.
    GameObject* object = ref.GetObject().Get();
    ClearLogs();
    // The first round writes 1,1,1 through the returned pointer. The second must read 0,0,0 again,
    // so the fallback has to be zeroed for each failed lookup.
    for (int i = 0; i < 2; ++i)
    {
        NiColor* colour = object->GetColor3(12345, &found);
        EXPECT_FALSE(found);
        EXPECT_EQ(*colour, (Color3f{0, 0, 0}));
        *colour = Color3f{1, 1, 1};
    }
    EXPECT_EQ(CountDebug(L"does not exist at game object \"config\\sky\"!, please check hashkey!"), 2);

    // Adding a color4 twice: the second call is refused and logged.
    bool added = false;
    *object->AddColor4ByName("spark", &added) = Color4f{1, 1, 1, 1};
    EXPECT_TRUE(added);
    Color4f* again = object->AddColor4ByName("spark", &added);
    EXPECT_FALSE(added);
    // The refused call answers a zero colour although "spark" holds 1,1,1,1, so a caller that
    // ignores the flag does not get the existing variable.
    EXPECT_EQ(*again, (Color4f{0, 0, 0, 0}));
    EXPECT_EQ(CountDebug(L"variable spark already exists at game object sky!"), 1);
    EXPECT_FALSE(Config::HasColor4("glow", DataObjectRef(L"nothing", L"config")));
}

TEST_F(ParameterSetterTest, AFailedSaveKeepsTheFileAndItsBackup)
{
    DataImpl* store = Start("legs=long\n", "legs=4\n");
    // Three different values tell the states apart: 2 in the backup, 4 in the file and 9 in the
    // store.
    WriteData("zoo/lion.ini.bak", "legs=2\n");
    ASSERT_TRUE(store->AddParameter<VM::Long>(9, "legs", L"lion", L"zoo"));
    testsupport::SafeWriteCalls calls;
    // The failure is armed after the set-up files are written, so that it is the save's open that
    // fails and not one of those.
    calls.FailNext("open", EACCES);
    EXPECT_FALSE(store->SaveObjectFile(L"lion", L"init", L"zoo"));
    EXPECT_EQ(folder.Read("init/zoo/lion.ini"), "legs=4\n");
    EXPECT_EQ(folder.Read("init/zoo/lion.ini.bak"), "legs=2\n");
}
