/*
 * Takes property rows round their whole loop: an object's variables become rows of text, a
 * confirmed edit writes one row's text back into the live object, and a save puts rows into the
 * data store and from there into an ini file. RowWindow plays the owner that the gui functions ask
 * for the table and the current row. Window and temporary folder belong to one test, while the
 * data store is a singleton that StartStore replaces and TearDown deletes. The type list given to
 * StartStore decides which rows count as data-store parameters, so the two larger save tests bring
 * lists of their own.
 */
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/data/DataImpl.h"
#include "base/gui/properties/PropertyListText.h"
#include "base/gui/properties/PropertyRowFill.h"
#include "base/gui/properties/PropertyRowSave.h"
#include "base/gui/properties/PropertyRowWrite.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

namespace
{
using gui::PropertyRow;
using gui::PropertyValueType;
using PVT = PropertyValueType;

// The window's part: the table and the row last handed over.
class RowWindow : public gui::PropertyRowOwner
{
public:
    gui::PropertyRowTable& PropertyRows() override { return rows; }
    PropertyRow* CurrentPropertyRow() override { return current; }

    // What an edit field does when the user confirms it.
    void Edit(const std::wstring& name, const std::wstring& text, const GameObjectPtr& object)
    {
        // Indexing adds a blank row when the name is not in the table, so callers fill the table
        // first. Row and text have to be set before the write below, which finds the row through
        // CurrentPropertyRow().
        current = &rows[name];
        current->text = text;
        current->edited = true;
        gui::WriteCurrentPropertyRow(*this, object);
    }

    gui::PropertyRowTable rows;
    PropertyRow* current = nullptr;
};

class PropertyRowsTest : public ::testing::Test
{
protected:
    void SetUp() override { StartStore("legs=long\ntint=nicolor\n"); }
    void TearDown() override { DeleteSingleton<DataImpl>(); }

    // Replaces the data store by one that knows just the given "name=type" lines. The temporary
    // folder outlives the swap, so a second call within a test gives a store with an empty memory
    // that can still read the files saved before.
    DataImpl* StartStore(const std::string& types)
    {
        folder.Write("init/datatypes.ini", types);
        // The old instance must go before DATA() is asked, or the call would return the store that
        // was set up with the previous types.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        EXPECT_TRUE(store->Init());
        return store;
    }
    static GameObjectPtr NewObject() { return GameObjectPtr(new GameObject(L"lion", L"zoo")); }
    // Searches with find because the index operator would insert a blank row for an unknown name
    // and so change the table being checked.
    const PropertyRow& Row(const std::wstring& name)
    {
        auto found = window.rows.find(name);
        EXPECT_NE(found, window.rows.end());
        return found->second;
    }

    testsupport::TempFolder folder;
    RowWindow window;
};
} // namespace

TEST_F(PropertyRowsTest, FillShowsEveryMapButTheMatrix)
{
    GameObjectPtr object = NewObject();
    gui::FillPropertyRows(window, object);
    EXPECT_TRUE(window.rows.empty());

    object->AddChar("letter", 65);
    object->AddBool("awake", true);
    object->AddFloat("speed", 1234.5678f);
    object->AddVec3("offset", Vec3f{1, 2.5f, -3});
    object->AddPosition("spot", PathPosition{4, 5, -1});
    object->AddMatrix("turn", Matrix3f{});
    object->AddULongList("ids", {4, 5, 6});
    object->AddLongList("none", {});
    object->AddShortList("one", {7});
    object->AddBoolList("flags", {true, false, true});
    object->AddStringList("tags", {"a,b", "c"});
    object->AddPositionList("path", {{1, 2, 3}, {4, 5, -1}});
    object->AddLong("legs", 4);
    object->AddLong("item10", 1);
    object->AddLong("item2", 2);
    object->AddString("a_b", "x");
    object->AddString("ab", "y");
    // A row that belongs to no variable of the object, planted to show that filling replaces the
    // table instead of adding to it.
    window.rows[L"stale"].text = L"gone";
    gui::FillPropertyRows(window, object);

    struct Expected
    {
        const wchar_t* name;
        const wchar_t* text;
        PropertyValueType type;
        bool isList;
    };
    // The float 1234.5678f is really about 1234.56775, and "1234.5677" is the eight-digit text
    // nearest to it. List elements are joined by plain commas without quoting, so the tags {"a,b",
    // "c"} come out as "a,b,c" and the border between the elements is lost; two positions likewise
    // become six numbers in a row.
    const Expected expected[] = {
        {L"letter", L"65", PVT::Char, false},
        {L"awake", L"1", PVT::Bool, false},
        {L"speed", L"1234.5677", PVT::Float, false},
        {L"offset", L"1,2.5,-3", PVT::Vec3Float, false},
        {L"spot", L"4,5,-1", PVT::Position, false},
        {L"ids", L"4,5,6", PVT::ULong, true},
        {L"none", L"", PVT::Long, true},
        {L"one", L"7", PVT::Short, true},
        {L"flags", L"1,0,1", PVT::Bool, true},
        {L"tags", L"a,b,c", PVT::String, true},
        {L"path", L"1,2,3,4,5,-1", PVT::Position, true},
    };
    for (const Expected& e : expected)
    {
        const PropertyRow& row = Row(e.name);
        EXPECT_EQ(row.text, e.text) << std::string(e.name, e.name + std::wcslen(e.name));
        EXPECT_EQ(row.valueType, e.type);
        EXPECT_EQ(row.isList, e.isList);
        EXPECT_FALSE(row.edited);
        EXPECT_EQ(row.key, KEYREGISTRY()->GetKeyId(std::string(e.name, e.name + std::wcslen(e.name))));
    }
    EXPECT_EQ(window.rows.count(L"turn"), 0u);
    EXPECT_EQ(window.rows.count(L"stale"), 0u);
    // The fixture's type list declares "legs" but not "speed", and that alone makes the difference
    // between these two rows.
    EXPECT_TRUE(Row(L"legs").isDataStoreParameter);
    EXPECT_FALSE(Row(L"speed").isDataStoreParameter);

    // Plain character order of the names.
    std::vector<std::wstring> names;
    for (const auto& [name, row] : window.rows)
    {
        names.push_back(name);
    }
    // Underscore sorts before 'b', which puts "a_b" ahead of "ab", and "item10" precedes "item2"
    // because '1' is less than '2'; digits are not compared as numbers.
    const std::vector<std::wstring> ordered = {L"a_b",   L"ab",    L"awake",  L"flags", L"ids",    L"item10",
                                               L"item2", L"legs",  L"letter", L"none",  L"offset", L"one",
                                               L"path",  L"speed", L"spot",   L"tags"};
    EXPECT_EQ(names, ordered);
}

TEST_F(PropertyRowsTest, TwoMapsSharingANameShareTheLaterRow)
{
    GameObjectPtr object = NewObject();
    // A key can live in two maps when it was entered into each directly.
    const KeyId key = KEYREGISTRY()->GetKeyId("shared");
    // TryEmplace puts the key straight into one map, past the Add methods, which is how the same
    // key gets into a second map on the next line.
    object->Maps().TryEmplace<VariableMap::Long>(key).first->value = 3;
    object->Maps().TryEmplace<VariableMap::FloatList>(key).first->value = {0.5f};
    gui::FillPropertyRows(window, object);
    // Rows are found by name, so the float list, filled after the long, overwrites its row and
    // leaves one row with the list's type, kind and text.
    ASSERT_EQ(window.rows.size(), 1u);
    EXPECT_EQ(Row(L"shared").text, L"0.5");
    EXPECT_TRUE(Row(L"shared").isList);
    EXPECT_EQ(Row(L"shared").valueType, PVT::Float);

    // Edits go to the later map's variable alone.
    window.Edit(L"shared", L"1.5,2", object);
    EXPECT_EQ(*object->FloatListAt(key), (std::vector<float>{1.5f, 2.0f}));
    EXPECT_EQ(*object->LongAt(key), 3);
}

TEST_F(PropertyRowsTest, NextTokenCutsAtEverySeparator)
{
    // An empty piece counts at the front and between two separators, but not after a final one:
    // "5," gives "5" and then stops, since nothing is left to cut. Blanks stay part of their
    // piece.
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"1,2,3", {L"1", L"2", L"3"}}, {L"7,,8", {L"7", L"", L"8"}}, {L",5", {L"", L"5"}}, {L"5,", {L"5"}}, {L"", {}},
        {L"a, b", {L"a", L" b"}},
    };
    for (const auto& [text, pieces] : cases)
    {
        std::wstring working = text;
        // Starts with text in it, so that the case without any piece also shows that the call
        // returning false empties the output.
        std::wstring piece = L"old";
        std::vector<std::wstring> got;
        while (gui::NextToken(working, piece, L','))
        {
            got.push_back(piece);
        }
        EXPECT_EQ(got, pieces) << std::string(text, text + std::wcslen(text));
        EXPECT_TRUE(piece.empty());
    }
}

TEST_F(PropertyRowsTest, WritersPutTheEditedTextIntoTheObject)
{
    GameObjectPtr object = NewObject();
    object->AddShort("small", 1);
    object->AddUChar("byte", 1);
    object->AddFloat("speed", 1234.5678f);
    object->AddWString("label", L"x");
    object->AddColor3("tint", Color3f{});
    object->AddIntList("counts", {1});
    object->AddStringList("tags", {"a,b"});
    object->AddPositionList("path", {});
    object->AddLong("legs", 4);
    gui::FillPropertyRows(window, object);

    window.Edit(L"small", L"70000", object);
    // Numbers too big for the type wrap round instead of being clamped or refused: 70000 - 65536 =
    // 4464 here, and 300 - 256 = 44 for the byte below.
    EXPECT_EQ(*object->ShortAtByName("small"), 4464);
    window.Edit(L"byte", L"300", object);
    EXPECT_EQ(*object->UCharAtByName("byte"), 44);
    // Writing from a row changes the value without flagging the variable as changed.
    EXPECT_FALSE(object->IsShortChanged(KEYREGISTRY()->GetKeyId("small")));
    EXPECT_EQ(Row(L"small").text, L"70000"); // the field keeps what was typed

    // Entering and leaving the float's field stores what it shows.
    window.Edit(L"speed", Row(L"speed").text, object);
    // The shown "1234.5677" reads back as exactly the same float, so confirming a field without
    // typing does not shift the value.
    EXPECT_EQ(*object->FloatAtByName("speed"), 1234.5678f);
    window.Edit(L"label", L" any, text ", object);
    EXPECT_EQ(*object->WStringAtByName("label"), L" any, text ");
    // A semicolon separates the components as well as a comma does, and the blue component that
    // was not given becomes 0.
    window.Edit(L"tint", L"0.5;1", object);
    EXPECT_EQ(*object->Color3AtByName("tint"), (Color3f{0.5f, 1, 0}));

    // The empty piece between the two commas is kept as an element and reads as 0, so the list has
    // three entries, whereas wholly empty text gives no element at all.
    window.Edit(L"counts", L"7,,8", object);
    EXPECT_EQ(*object->IntListAtByName("counts"), (std::vector<std::int32_t>{7, 0, 8}));
    window.Edit(L"counts", L"", object);
    EXPECT_TRUE(object->IntListAtByName("counts")->empty());
    // Writing back the unchanged text "a,b" turns the one string into two, because a comma inside
    // an element looks the same as the comma between elements.
    window.Edit(L"tags", Row(L"tags").text, object);
    EXPECT_EQ(*object->StringListAtByName("tags"), (std::vector<std::string>{"a", "b"}));
    // Positions read back three numbers each, as they are shown.
    window.Edit(L"path", L"1,2,3,4,5", object);
    EXPECT_EQ(*object->PositionListAtByName("path"), (std::vector<PathPosition>{{1, 2, 3}, {4, 5, -1}}));

    // Only the member of the row's type and kind acts; a vanished variable or object writes nothing.
    PropertyRow& legs = window.rows[L"legs"];
    // Makes the row current without Edit, so that the typed members can be called one by one;
    // their result tells whether the member took the row.
    window.current = &legs;
    legs.text = L"9";
    EXPECT_FALSE(gui::WriteScalarRow<PVT::ULong>(object, window));
    EXPECT_FALSE(gui::WriteListRow<PVT::Long>(object, window));
    EXPECT_TRUE(gui::WriteScalarRow<PVT::Long>(object, window));
    EXPECT_EQ(*object->LongAtByName("legs"), 9);
    // The variable is looked up by the row's key and not by its name in the table, so an unknown
    // key is enough to make the write fail.
    legs.key = KEYREGISTRY()->GetKeyId("nothere");
    EXPECT_FALSE(gui::WriteScalarRow<PVT::Long>(object, window));
    EXPECT_FALSE(gui::WriteScalarRow<PVT::Long>(GameObjectPtr(), window));
    // Still held by this test's pointer alone: no writer has kept a reference.
    EXPECT_EQ(object->GetRefCount(), 1);
}

TEST_F(PropertyRowsTest, SaveStoresTheDataStoreRowsOnly)
{
    DataImpl* store = StartStore("legs=long\nwide=int64\nglow=color4\ntint=nicolor\ncounts=long_vector\n"
                                 "words=string_vector\nspeed=float\n");
    // These values differ from the object's, for example wide is 5 here and 6 there, so a
    // parameter that the save skips can be told by its file value.
    folder.Write("init/zoo/lion.ini", "legs=4\nglow=1,1,1,1\nwide=5\ntint=1,1,1\n");
    GameObjectPtr object = NewObject();
    object->AddLong("legs", 4);
    object->AddInt64("wide", 6);
    object->AddColor4("glow", Color4f{});
    object->AddColor3("tint", Color3f{});
    object->AddLongList("counts", {});
    object->AddStringList("words", {});
    object->AddFloat("speed", 1234.5678f);
    object->AddFloat("loose", 2.0f);
    gui::FillPropertyRows(window, object);
    // Texts go straight into the rows without Edit. The edited flag stays false and the rows are
    // saved all the same, while the object keeps its old value.
    window.rows[L"legs"].text = L"65";
    window.rows[L"counts"].text = L"3,-1,4";
    window.rows[L"words"].text = L"a, b";
    window.rows[L"loose"].text = L"9";
    gui::SavePropertyRows(window, object);

    ASSERT_TRUE(store->SelectObjectParameters(L"zoo", L"lion"));
    const DataImpl::ParameterMap& saved = *store->GetSelectedParameters();
    using Texts = DataImpl::ValueList;
    EXPECT_EQ(saved.at("legs"), Texts{"65"});
    EXPECT_EQ(saved.at("counts"), (Texts{"3", "-1", "4"}));
    EXPECT_EQ(saved.at("words"), (Texts{"a", " b"}));
    EXPECT_EQ(saved.at("speed"), Texts{"1234.5677"});
    EXPECT_EQ(saved.at("wide"), Texts{"5"});                  // no int64 member
    EXPECT_EQ(saved.at("glow"), (Texts{"1", "1", "1", "1"})); // no color4 member
    EXPECT_EQ(saved.at("tint"), (Texts{"1", "1", "1"}));      // typed "nicolor", not "color3"
    // "loose" is missing from the type list, so its row is no data-store parameter and its changed
    // text goes nowhere.
    EXPECT_EQ(saved.count("loose"), 0u);
    EXPECT_EQ(*object->LongAtByName("legs"), 4); // the live object is not touched

    // A copy, so the text can be changed without touching the window's row. The scalar member
    // refuses it because "counts" is a list, although the element type fits.
    PropertyRow listRow = window.rows[L"counts"];
    EXPECT_FALSE(gui::SaveScalarRow<PVT::Long>(object, listRow));
    // Empty text is stored as a parameter with no values; the entry stays in the store instead of
    // being removed.
    listRow.text = L"";
    EXPECT_TRUE(gui::SaveListRow<PVT::Long>(object, listRow));
    store->SelectObjectParameters(L"zoo", L"lion");
    EXPECT_TRUE(store->GetSelectedParameters()->at("counts").empty());
}

TEST_F(PropertyRowsTest, FilledRowsSavedAndReadBackGiveTheSameObject)
{
    DataImpl* store = StartStore("legs=long\nsmall=short\nletter=char\nid=ulong\nport=ushort\nbyte=uchar\n"
                                 "speed=float\nprecise=double\nlabel=string\nawake=bool\noffset=vec3float\n"
                                 "tint=color3\ncounts=long_vector\nbytes=uchar_vector\nfloats=float_vector\n"
                                 "flags=bool_vector\ntags=string_vector\n");
    // Holds nothing but another value for legs, so whatever is read back at the end has to come
    // from the save.
    folder.Write("init/zoo/lion.ini", "legs=1\n");
    GameObjectPtr object = NewObject();
    // Written as a subtraction because C++ has no negative literals: 2147483648 would be a
    // positive number too big for a 32-bit long before the minus applied.
    object->AddLong("legs", -2147483647 - 1);
    object->AddShort("small", -300);
    object->AddChar("letter", -5);
    // Above 2147483647, so the value is lost if the text passes through a signed 32-bit number on
    // its way.
    object->AddULong("id", 4000000000u);
    object->AddUShort("port", 65535);
    object->AddUChar("byte", 200);
    object->AddFloat("speed", 0.1f);
    object->AddDouble("precise", 1.0 / 3.0);
    object->AddString("label", "gate");
    object->AddBool("awake", true);
    // A tiny value and the lowest finite float, which a fixed number of decimals or a rounded last
    // digit would not bring back.
    object->AddVec3("offset", Vec3f{1e-7f, 2.5f, -3.4028235e38f});
    object->AddColor3("tint", Color3f{0.1f, 0.2f, 0.3f});
    object->AddLongList("counts", {3, -1, 4});
    object->AddUCharList("bytes", {0, 255});
    object->AddFloatList("floats", {0.1f, 1234.5678f});
    object->AddBoolList("flags", {true, false});
    object->AddStringList("tags", {"a", "b"});
    gui::FillPropertyRows(window, object);
    gui::SavePropertyRows(window, object);
    ASSERT_TRUE(store->SaveObjectFile(L"lion", L"init", L"zoo"));

    // A fresh store has none of the saved values in memory, so the read below has to get them from
    // the file just written.
    StartStore("legs=long\nsmall=short\nletter=char\nid=ulong\nport=ushort\nbyte=uchar\n"
               "speed=float\nprecise=double\nlabel=string\nawake=bool\noffset=vec3float\n"
               "tint=color3\ncounts=long_vector\nbytes=uchar_vector\nfloats=float_vector\n"
               "flags=bool_vector\ntags=string_vector\n");
    GameObject back(L"lion", L"zoo");
    ASSERT_TRUE(DATA()->ReadObjectParameters(L"lion", back, L"zoo"));
    RowWindow again;
    // The reference-counted pointer gets a heap copy to own; the local object must not be handed
    // to it, as its lifetime ends with the scope.
    gui::FillPropertyRows(again, GameObjectPtr(new GameObject(back)));
    // Equal sizes are required first, because indexing in the loop would quietly add a blank row
    // for a name that did not come back.
    ASSERT_EQ(again.rows.size(), window.rows.size());
    for (const auto& [name, row] : window.rows)
    {
        EXPECT_EQ(again.rows[name].text, row.text) << std::string(name.begin(), name.end());
        EXPECT_EQ(again.rows[name].valueType, row.valueType);
    }
    // Compared exactly and not within a tolerance: the text must carry enough digits to give the
    // same bits again.
    EXPECT_EQ(*back.DoubleAtByName("precise"), 1.0 / 3.0);
    EXPECT_EQ(*back.FloatListAtByName("floats"), (std::vector<float>{0.1f, 1234.5678f}));
}

TEST_F(PropertyRowsTest, VariablesWithoutAKeyNameShareTheEmptyRow)
{
    GameObjectPtr object = NewObject();
    // Neither key was handed out by the registry, so there is no name for it and both variables
    // land in the row with the empty name. The float is filled after the long and wins, key
    // included.
    object->Maps().TryEmplace<VariableMap::Long>(0xFFFFFF00u).first->value = 1;
    object->Maps().TryEmplace<VariableMap::Float>(0xFFFFFF01u).first->value = 2.5f;
    gui::FillPropertyRows(window, object);
    ASSERT_EQ(window.rows.size(), 1u);
    EXPECT_EQ(Row(L"").text, L"2.5");
    EXPECT_EQ(Row(L"").key, 0xFFFFFF01u);
    EXPECT_FALSE(Row(L"").isDataStoreParameter);
    // Saving it stores nothing: the row is no data-store parameter.
    gui::SavePropertyRows(window, object);
    EXPECT_FALSE(DATA()->HasParameterType(""));
}
