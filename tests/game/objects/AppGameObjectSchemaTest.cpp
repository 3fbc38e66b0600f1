// The game's variable schema over a small data folder: for each kind of object the exact set of
// variables it adds (name, type, default), the needs' satisfactions, the fence parts, the
// influence radius, the mouse key and the failures.
#include "FixtureTerrain.h"
#include "TempFolder.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ValueText.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// name -> (map word, value text); lists as "[a|b]".
using VariableSet = std::map<std::string, std::pair<std::string, std::string>>;

// Turns a variable's value into text so that values of different types fit one table. A list of 2
// and 3 becomes "[2|3]" and an empty one "[]".
template <VariableMap M> std::string ValueTextOf(const VariableValue<M>& value)
{
    // The test has to be made at compile time: the branch not taken is not instantiated, so
    // ElementMap is never asked for the element of a map that holds single values.
    if constexpr (IsListMap(M))
    {
        constexpr VariableMap E = ElementMap(M);
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
        {
            // The cast brings the element to the type that ToText takes for the element's own map.
            // The bar goes in front of every element but the first.
            text += (i ? "|" : "") + ToText<E>(static_cast<VariableValue<E>>(value[i]));
        }
        return text + "]";
    }
    else
    {
        return ToText<M>(value);
    }
}

// Writes one of the object's variable maps into the set, reaching the table through the member
// pointer in VariableTraits. The set is keyed by name alone, so if two maps held the same name the
// later one would replace the earlier.
template <VariableMap M> void CollectMap(const GameObject& object, VariableSet& out)
{
    // Matrices are left out, so a matrix variable would not turn up as missing or extra in these
    // tests.
    if constexpr (M != VariableMap::Matrix)
    {
        (object.Maps().*VariableTraits<M>::table)
            .ForEach(
                [&](KeyId key, const auto& variable) {
                    out[KEYREGISTRY()->GetKeyName(key)] = {VariableTraits<M>::accessorWord,
                                                           ValueTextOf<M>(variable.value)};
                });
    }
}

// Calls CollectMap once for every index in the sequence, in ascending order, by folding over the
// comma operator. It relies on the enumerators of VariableMap running from 0 without gaps.
template <int... I> void CollectAll(const GameObject& object, VariableSet& out, std::integer_sequence<int, I...>)
{
    (CollectMap<static_cast<VariableMap>(I)>(object, out), ...);
}

// The result is a text copy, so it keeps the state of this moment while the object changes. Added
// and the test of repeated registration compare such copies.
VariableSet Snapshot(const GameObject& object)
{
    VariableSet out;
    CollectAll(object, out, std::make_integer_sequence<int, kVariableMapCount>());
    return out;
}

// One expected variable. The type is the word used in the accessor's name, such as "Float" for
// FloatAt, and the value is the text that ValueTextOf produces.
struct Row
{
    std::string name;
    std::string type;
    std::string value; // "*": any value (drawn at random)
};
using Rows = std::vector<Row>;

// Joins two tables and leaves duplicates in; ExpectExactly reports those. The left side is taken
// by value, so shared tables such as kMoveVectors are not changed.
Rows operator+(Rows a, const Rows& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These texts must match the output of ToText to the character. They also have to stay above
// kMoveVectors, which copies kVec0 during static initialisation, and that runs from top to bottom
// within a file.
const std::string kVec0 = "0,0,0";
const std::string kNoPosition = "0,0,-1";
const std::string kWhite = "1,1,1,1";

// Steps 1, 8, 10, 13 and 36: what every object gets.
Rows Base(const std::string& shownName)
{
    // The order of the rows does not matter, since the comparison goes by name. Only the shown
    // name differs between kinds; here it is the object's plain name, such as "rock".
    return {
        {"active", "Bool", "0"},
        {"position", "Position", kNoPosition},
        {"translation", "Vec3", kVec0},
        {"rotation", "Vec3", kVec0},
        {"scale", "Float", "1"},
        {"timescale", "Float", "1"},
        {"offset", "Vec3", kVec0},
        {"heading", "Vec3", kVec0},
        {"dimension", "Vec3", kVec0},
        {"fineposx", "Float", "0"},
        {"fineposy", "Float", "0"},
        {"cell", "Int", "-1"},
        {"animation", "AnimCode", "110"},
        {"animweight", "Float", "1"},
        {"time", "Float", "-1"},
        {"started", "Bool", "0"},
        {"groundfixed", "Bool", "0"},
        {"cast", "String", ""},
        {"parentid", "ULong", "0"},
        {"userid", "ULong", "0"},
        {"invisible", "Bool", "0"},
        {"objectmarker", "WString", ""},
        {"questhighlight", "Bool", "0"},
        {"globaluserobjectid", "Int64", "0"},
        {"indicationlayergeomvisualisation", "WString", ""},
        {"indicationobjectvisualisation", "WString", ""},
        {"indicationobjectchange", "Bool", "0"},
        {"indicationobjectoffset", "Vec3", kVec0},
        {"indicationoverlayamount", "Float", "0"},
        {"childidlist", "ULongList", "[]"},
        {"limbidlist", "ULongList", "[]"},
        {"linkedobjects", "ULongList", "[]"},
        {"bonenamelist", "StringList", "[]"},
        {"bonescalelist", "FloatList", "[]"},
        {"glossiness", "Float", "1"},
        {"bonescalechanged", "Bool", "0"},
        {"colorfortexset0", "Color4", kWhite},
        {"objectname", "WString", shownName},
        {"objectnameuserdefined", "Bool", "0"},
        {"objecticon", "ULong", "0"},
    };
}

// One list of object ids comes as three variables: "listeat" brings "listeat", "listeatvalue" and
// "listeatpos". The values are a list beside the ids, while the position is a single number.
Rows ObjectList(const std::string& name)
{
    return {{name, "ULongList", "[]"}, {name + "value", "FloatList", "[]"}, {name + "pos", "ULong", "0"}};
}

// The same trio for terrain cells. Only the first list differs: cells are Int, where object ids
// are ULong.
Rows CellList(const std::string& name)
{
    return {{name, "IntList", "[]"}, {name + "value", "FloatList", "[]"}, {name + "pos", "ULong", "0"}};
}

// A need with a list of what serves it, and one with a single position.
Rows ListedNeed(const std::string& word, const std::string& satisfaction)
{
    // For "eat" this gives four rows: "sateat", "listeat", "listeatvalue" and "listeatpos". Rows
    // has to be written out because a bare braced list cannot stand on the left of a plus.
    return Rows{{"sat" + word, "Float", satisfaction}} + ObjectList("list" + word);
}
Rows PlacedNeed(const std::string& word, const std::string& satisfaction)
{
    // For "care" this gives "satcare" and "poscare", and none of the list variables.
    return {{"sat" + word, "Float", satisfaction}, {"pos" + word, "Position", kNoPosition}};
}

// Shared by actors and vehicles: Actor() includes it and the cart adds it on its own.
const Rows kMoveVectors = {
    {"lastmovetranslation", "Vec3", kVec0}, {"lastmoverotation", "Vec3", kVec0},
    {"movetranslation", "Vec3", kVec0},     {"moverotation", "Vec3", kVec0},
    {"targetmoverotation", "Vec3", kVec0},  {"targetmovetranslation", "Vec3", kVec0},
    {"moveinterpolation", "Short", "0"},
};

// Steps 15, 17 and 19 of an actor.
Rows Actor()
{
    // Expected for every kind whose data sets the actor flag: lion, cub, guest, walker, keeper and
    // hero. The walk list and the door and roofing lists come at the end because ObjectList builds
    // three rows per name.
    return Rows{
               {"layeridlist", "ULongList", "[]"},
               {"colorfortexset1", "Color4", kWhite},
               {"colorfortexset2", "Color4", kWhite},
               {"colorfortexset3", "Color4", kWhite},
               {"movetime", "Float", "0"},
               {"blendtime", "Float", "0"},
               {"targetanim", "AnimCode", "0"},
               {"animtime", "Float", "0"},
               {"onactionanim", "AnimCode", "0"},
               {"setanimdirect", "Bool", "0"},
               {"forceanimupdate", "Bool", "0"},
               {"targetpos", "Position", kNoPosition},
               {"targetrotation", "Vec3", kVec0},
               {"targettranslation", "Vec3", kVec0},
               {"targetdir", "Float", "-1"},
               {"interactornodename", "String", ""},
               {"curveradius", "Float", "0"},
               {"interactorid", "ULong", "0"},
               {"interactorpos", "Position", kNoPosition},
               {"interactordir", "Float", "0"},
               {"interactordiff", "Long", "-1"},
               {"colorfur", "Color4", kWhite},
               {"furlength", "Float", "0.2"},
               {"furbrightness", "Float", "0"},
           } +
           kMoveVectors +
           Rows{
               {"basetranslation", "Vec3", kVec0},
               {"baserotation", "Vec3", kVec0},
               {"pivotrotation", "Vec3", kVec0},
               {"indoor", "Bool", "0"},
               {"colliding", "Bool", "0"},
               {"objectscancenter", "Int", "-1"},
               {"colliderscancenter", "Int", "-1"},
               {"walkanim", "AnimCode", "114"},
               {"flymode", "Bool", "0"},
               {"avoidmode", "Bool", "0"},
               {"smoothmode", "UShort", "0"},
               {"slidemode", "Bool", "0"},
               {"waymode", "Bool", "0"},
               {"watermode", "Bool", "0"},
               {"gravitymode", "Bool", "0"},
               {"divemode", "Bool", "0"},
               {"lookatid", "ULong", "0"},
               {"lookatnode", "String", ""},
               {"colliderlist", "ULongList", "[]"},
               {"aistate", "Long", "1"},
               {"aistatechange", "Bool", "0"},
               {"aistatetarget", "Long", "0"},
               {"wayid", "ULong", "0"},
               {"waycurrentwaypoint", "UShort", "65535"},
               {"waylastwaypoint", "UShort", "65535"},
               {"lastwaypointactionid", "ULong", "0"},
               {"lastwaypointactionkey", "Long", "0"},
               {"lastwaypointactionkeyreset", "UShort", "0"},
               {"applastlocation", "WString", ""},
               {"applaststate", "String", ""},
               {"applocation", "WString", ""},
               {"applocationchange", "Bool", "0"},
               {"appstate", "String", ""},
               {"navigationdelay", "Float", "0"},
               {"newinteractorlist", "ULongList", "[]"},
               {"newcelllist", "IntList", "[]"},
           } +
           ObjectList("listdoor") + ObjectList("listroofing") + Rows{{"climbheight", "Float", "0"}};
}

// Step 20 around the needs themselves.
Rows NeedFrame(const std::string& needList, const Rows& needs, const std::string& satisfaction)
{
    // Wraps the given need rows in the variables that come with having a need list. The list text
    // gives the codes in ascending order, for example "[8|16|36|54]", even if the type's data
    // names the needs in another order.
    Rows rows = Rows{{"needlist", "NeedCodeList", needList}, {"needlistpos", "ULong", "0"}} + needs +
                ObjectList("listescape") + Rows{{"disease", "String", ""}, {"animallist", "Bool", "0"}};
    // An empty text means that no overall satisfaction is expected. The cart uses this: it has an
    // empty need list but no satisfaction variable.
    if (!satisfaction.empty())
    {
        rows.push_back({"satisfaction", "Float", satisfaction});
    }
    return rows;
}

// Step 21.
Rows Animal(bool male)
{
    // What an animal gets on top of its needs. The sex is 1 for a male and 0 otherwise.
    Rows rows =
        Rows{
            {"morphstate", "String", "default"},
            {"morphscale", "Float", "1"},
            {"morphtimescale", "Float", "1"},
            {"lifecount", "Int64", "0"},
            {"sex", "Short", male ? "1" : "0"},
            {"gestationcount", "Int64", "-1"},
            {"sterile", "Bool", "0"},
        } +
        ObjectList("listherd") + ObjectList("listfence") +
        Rows{
            {"satherdsize", "Float", "1"}, {"lowherdsize", "Bool", "0"},   {"heat", "Float", "0"},
            {"satplants", "Float", "1"},   {"satcleanness", "Float", "1"}, {"satground", "Float", "1"},
            {"softground", "Bool", "0"},   {"sathillyness", "Float", "1"}, {"lowhillyness", "Bool", "0"},
            {"trainlevel", "Float", "0"},  {"saleprice", "Long", "0"},
        };
    // Only an animal that is not male gets this variable, so the lion must not have it and the cub
    // must.
    if (!male)
    {
        rows.push_back({"mutatedfertilization", "Bool", "0"});
    }
    return rows;
}

// Steps 18 and 22.
Rows Visitor(bool rides)
{
    // Expected for a visitor besides its needs. The argument tells whether the type has the ride
    // need, which is what separates guest from walker in the data.
    Rows rows =
        Rows{
            {"layeranimtypelist", "ULongList", "[]"},
            {"layeranimweightlist", "FloatList", "[]"},
            {"newthismonth", "Bool", "1"},
            {"morphstate", "String", "default"},
            {"sex", "Short", "0"},
        } +
        CellList("listwayside");
    // The list of ride actors depends on the need itself: a visitor without "needride" gets no
    // such list.
    if (rides)
    {
        rows = rows + ObjectList("listrideactor");
    }
    return rows + Rows{
                      {"watchedspecieslist", "StringList", "[]"},
                      {"animalworld", "Float", "1"},
                      {"satanimaldiversity", "Float", "1"},
                      {"money", "Long", "0"},
                      {"moneyexpensed", "Long", "0"},
                      {"moneyrunout", "Bool", "0"},
                      {"visittime", "Int64", "0"},
                      {"preferreddirection", "Float", "-1"},
                      {"lastwaycell", "Int", "-1"},
                      {"lastwaycelldirection", "Float", "-1"},
                      {"lastwaycelllist", "IntList", "[]"},
                      {"mountedvelocity", "Float", "0"},
                      {"mountedvelocitytranslation", "Vec3", kVec0},
                      {"mountedacceleration", "Float", "0"},
                      {"maxmountedvelocity", "Float", "0"},
                      {"maxmountedacceleration", "Float", "0"},
                      {"listsatisfaction", "FloatList", "[]"},
                      {"defaultbaseattachmentlist", "WStringList", "[]"},
                  };
}

// The animal's needs: eat (36, drawn), water (16, 0.6 in the table), milk (54, 0.5), play (8).
Rows AnimalNeeds(bool young)
{
    // Youth changes two values. The cub's eat satisfaction is a fixed 1 and its milk 0.5, while
    // the grown lion's eat is drawn and its milk is 1. Some needs bring further lists: the four
    // here have one of actors, and water also has one of waterside cells.
    return NeedFrame("[8|16|36|54]",
                     ListedNeed("play", "0.75") + ObjectList("listplayactor") + ListedNeed("water", "0.6") +
                         CellList("listwaterside") + ObjectList("listwateractor") +
                         ListedNeed("eat", young ? "1" : "*") + ObjectList("listeatactor") +
                         ListedNeed("milk", young ? "0.5" : "1") + ObjectList("listmilkactor"),
                     "0.5");
}

// Runs the schema on objects whose types come from small data files written for the test. SetUp
// writes and loads the files, a test makes an object and registers its variables, and the recorded
// log lines show what was reported on the way.
class AppGameObjectSchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        ERROR()->debugEnabled = true;
        ERROR()->consoleEnabled = true;
        // Both channels end in the same list, so a test can count a message without knowing which
        // of them carried it.
        ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&Record));
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&Record));
        // The list is static and outlives the fixture object, so lines from an earlier test would
        // otherwise be counted in this one.
        Lines().clear();
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        // The files have to be on disk before Init reads them at the end of SetUp.
        WriteData();
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        // One folder serves both purposes: it holds datatypes.ini with the type of each key, and
        // the object definitions in its subfolders.
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        GameObjectHooks hooks;
        // These hooks give a new object the parameters of its type. The schema is not among them,
        // so a new object has no schema variables until the test calls RegisterVariables itself.
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
        // A fatal failure here keeps the test body from running, which would only fail again for
        // want of data.
        ASSERT_TRUE(store->Init());
    }
    void TearDown() override
    {
        // The hooks come off before the singletons go, so nothing said during the tear-down
        // reaches the recorded lines.
        ERROR()->SetDebugHook(nullptr);
        ERROR()->SetConsoleHook(nullptr);
        ERROR()->debugEnabled = false;
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        DestroySingletons();
        // The installed hooks belong to the data store destroyed just above, so they must not stay
        // for the next test.
        GameObjectHooks::Reset();
    }

    // Writes one definition for each kind of object in the big table, plus the two fence parts.
    void WriteData()
    {
        // The declared type decides which map a key's value lands in. A string_vector is split at
        // its commas, so "tea, cake, pie" gives the kiosk three items.
        folder.Write("init/datatypes.ini",
                     "animal = bool\nactor = bool\nmale = bool\nvisitor = bool\nstaff = bool\nplant = bool\n"
                     "camera = bool\nvehicle = bool\nway = bool\nwaypoint = bool\nvendor = bool\nfence = bool\n"
                     "avatar = bool\nneedplay = float\nneedwater = float\nneedeat = float\nneedmilk = float\n"
                     "needride = float\nneedtoilet = float\nneeddrink = float\nneedsweetie = float\n"
                     "needcare = float\nneeddung = float\ndurationlactation = long\ndefaultage = long\n"
                     "defaultmargin = float\nbasesalary = long\nmaxfee = long\nmaintenance = long\n"
                     "provideitemlist = string_vector\nfencepartlist = string_vector\nsize = vec3float\n"
                     "maxinfluenceradius = float\ndefaultinfluenceradius = float\nkind = string\n"
                     "mousekeyname = string\ncast = string\nprice = long\nsourcenodenamearray = string_vector\n"
                     "skilllist = string_vector\n");
        // A rock has none of the keys that mark a kind, so it shows what every object gets.
        folder.Write("init/test/rock.ini", "price = 5\n");
        folder.Write("init/test/cam.ini", "camera = 1\ndefaultmargin = 20\n");
        // Lion and cub share these lines. They differ in the male flag and in the default age, 2
        // against 0, which makes the cub young.
        const std::string animal = "animal = 1\nactor = 1\nneedplay = 1\nneedwater = 1\nneedeat = 1\nneedmilk = 1\n"
                                   "durationlactation = 6\n";
        folder.Write("init/test/lion.ini", animal + "male = 1\ndefaultage = 2\n");
        folder.Write("init/test/cub.ini", animal + "defaultage = 0\n");
        // The guest has the ride need and the walker below has not; this is the difference behind
        // Visitor(true) and Visitor(false).
        folder.Write("init/test/guest.ini",
                     "visitor = 1\nactor = 1\nneedride = 1\nneedtoilet = 1\nneeddrink = 1\nneedsweetie = 1\n");
        folder.Write("init/test/walker.ini", "visitor = 1\nactor = 1\nneedtoilet = 1\n");
        folder.Write("init/test/keeper.ini", "staff = 1\nactor = 1\nbasesalary = 900\nneedcare = 1\n");
        folder.Write("init/test/tree.ini", "plant = 1\nneeddung = 1\n");
        folder.Write("init/test/cart.ini", "vehicle = 1\n");
        folder.Write("init/test/path.ini", "way = 1\n");
        folder.Write("init/test/mark.ini", "waypoint = 1\n");
        folder.Write("init/test/kiosk.ini",
                     "vendor = 1\nmaxfee = 5\nmaintenance = 10\nprovideitemlist = tea, cake, pie\n");
        // The longer part is named first and "gone" has no file, so both the sorting and the
        // dropping of a missing part have something to do.
        folder.Write("init/test/fencetype.ini", "fence = 1\nfencepartlist = long, short, gone\n");
        folder.Write("init/fence/long.ini", "size = 3, 0, 1\n");
        folder.Write("init/fence/short.ini", "size = 2, 0, 1\n");
        folder.Write("init/test/hero.ini", "avatar = 1\nactor = 1\n");
    }

    // Reads the data folder again after a test wrote more files into it.
    void ReloadStore()
    {
        // The old store is deleted so that DATA() makes an empty one that reads the files as they
        // are now. It knows no folders yet, which is why they are set again.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // Starts from the hooks in place rather than from empty ones, so other hooks stay, and
        // then points the data hooks at the new store.
        GameObjectHooks hooks = GameObjectHooks::Get();
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
        ASSERT_TRUE(store->Init());
    }

    // The object with its type's parameters only, then the variables the schema added.
    VariableSet Added(const wchar_t* name, const wchar_t* folderName = L"test")
    {
        GameObjectPtr object(new GameObject(name, folderName));
        // Taken before the schema runs, so that type parameters such as "animal" or "needeat" can
        // be told from what the schema adds.
        const VariableSet before = Snapshot(*object);
        // False would mean that a variable was already there. The types written by WriteData avoid
        // such clashes on purpose of the comparison, and the test of existing variables covers the
        // other case.
        EXPECT_TRUE(AppGameObject::RegisterVariables(object.Get())) << "duplicates while registering";
        VariableSet added;
        for (const auto& entry : Snapshot(*object))
        {
            // The difference goes by name only. A variable that existed before and was merely
            // changed by the schema, such as the sorted "fencepartlist", does not appear in the
            // result.
            if (!before.count(entry.first))
            {
                added.insert(entry);
            }
        }
        return added;
    }

    // The hooks take a plain function, which has no fixture object at hand, so the lines are kept
    // in static storage.
    static std::vector<std::wstring>& Lines()
    {
        static std::vector<std::wstring> lines;
        return lines;
    }
    static void Record(std::wstring line) { Lines().push_back(std::move(line)); }
    // Counts lines that contain the text. A line counts once even if the text occurs in it twice,
    // and a short text also matches longer messages.
    static int CountLines(const std::wstring& text)
    {
        int count = 0;
        for (const std::wstring& line : Lines())
        {
            count += line.find(text) != std::wstring::npos ? 1 : 0;
        }
        return count;
    }

    // The test framework builds a new fixture for each test, so each starts with a folder of its
    // own.
    testsupport::TempFolder folder;
};

// Every expected row is there with its type and value, and nothing else was added.
void ExpectExactly(const VariableSet& added, const Rows& expected)
{
    // Holds pointers into the expected table, which is safe to do because the table outlives this
    // call.
    std::map<std::string, const Row*> wanted;
    for (const Row& row : expected)
    {
        // A name listed twice keeps its first row only, so the second would go unchecked if the
        // table itself were not tested here.
        EXPECT_TRUE(wanted.emplace(row.name, &row).second) << "table lists " << row.name << " twice";
    }
    for (const auto& [name, row] : wanted)
    {
        const auto found = added.find(name);
        if (found == added.end())
        {
            // Reports and goes on, so one run names every missing variable. The iterator is at the
            // end and must not be read, hence the continue.
            ADD_FAILURE() << "missing: " << name;
            continue;
        }
        EXPECT_EQ(found->second.first, row->type) << name;
        // For a drawn value only the presence and the type are checked; its range has a test of
        // its own.
        if (row->value != "*")
        {
            EXPECT_EQ(found->second.second, row->value) << name;
        }
    }
    // The way back: without it, a variable that the schema adds beyond the table would go
    // unnoticed.
    for (const auto& [name, value] : added)
    {
        EXPECT_TRUE(wanted.count(name)) << "extra: " << name << " (" << value.first << " " << value.second << ")";
    }
}
} // namespace

// Guards the schema as a whole. A variable added, dropped, retyped or given another default has to
// be changed in the tables too.
TEST_F(AppGameObjectSchemaTest, EachKindGetsExactlyItsVariables)
{
    struct Case
    {
        const wchar_t* name;
        Rows expected;
    };
    // Most values are fixed defaults, but some follow the type's data. The cam's margin is its
    // defaultmargin of 20 and the keeper's salary its basesalary of 900. The kiosk has three
    // items, so its four item lists have three zeros each. The fence type gets "[2|3]", the step
    // sizes of its two existing parts in ascending order.
    const Case cases[] = {
        {L"rock", Base("rock")},
        {L"cam",
         Base("cam") +
             Rows{
                 {"rotatemode", "Bool", "0"},    {"rotatecenter", "Vec3", kVec0}, {"rotateposx", "Long", "0"},
                 {"rotatestart", "Float", "0"},  {"pitch", "Float", "0"},         {"lastmousex", "Long", "0"},
                 {"minheight", "Float", "0"},    {"maxheight", "Float", "0"},     {"liftheight", "Float", "100"},
                 {"twistangle", "Float", "0"},   {"lockzoom", "Bool", "0"},       {"locktakeoff", "Bool", "0"},
                 {"locktouchdown", "Bool", "1"}, {"lockmove", "Bool", "0"},       {"lockdirection", "Bool", "0"},
                 {"chasemode", "Bool", "0"},     {"lookatmode", "Bool", "0"},     {"directmode", "Bool", "0"},
                 {"zoom", "Float", "2"},         {"zoomegoview", "Float", "2"},   {"zoomgodview", "Float", "2"},
                 {"margin", "Float", "20"},
             }},
        {L"lion", Base("lion") + Actor() + AnimalNeeds(false) + Animal(true)},
        {L"cub", Base("cub") + Actor() + AnimalNeeds(true) + Animal(false)},
        {L"guest", Base("guest") + Actor() +
                       NeedFrame("[35|37|39|68]",
                                 ListedNeed("toilet", "*") + ListedNeed("drink", "*") + ListedNeed("ride", "0.75") +
                                     ListedNeed("sweetie", "*"),
                                 "1") +
                       Visitor(true)},
        {L"walker", Base("walker") + Actor() + NeedFrame("[35]", ListedNeed("toilet", "*"), "1") + Visitor(false)},
        {L"keeper",
         Base("keeper") + Actor() +
             NeedFrame("[427]", PlacedNeed("care", "0") + Rows{{"experiencelevelcare", "UShort", "0"}}, "1") +
             ObjectList("listworkactor") + CellList("listworkcell") +
             Rows{{"satcleanness", "Float", "1"}, {"salary", "Long", "900"}}},
        {L"tree", Base("tree") +
                      Rows{
                          {"lifecount", "Int64", "0"},
                          {"morphscale", "Float", "1"},
                          {"morphstate", "String", "default"},
                          {"satisfaction", "Float", "0.5"},
                          {"satground", "Float", "1"},
                          {"softground", "Bool", "0"},
                          {"satwaterdepth", "Float", "1"},
                          {"lowwaterdepth", "Bool", "0"},
                          {"satirrigation", "Float", "1"},
                          {"dehydration", "Float", "0"},
                          {"disease", "String", ""},
                          {"satdung", "Float", "0"},
                      }},
        {L"cart", Base("cart") + kMoveVectors + NeedFrame("[]", {}, "") +
                      Rows{
                          {"movestate", "Long", "0"},
                          {"nextmovestate", "Long", "0"},
                          {"covereddistance", "Float", "0"},
                          {"arclength", "Float", "0"},
                          {"rotatecenter", "Vec3", kVec0},
                          {"homeid", "ULong", "0"},
                          {"mountedvelocity", "Float", "0"},
                          {"mountedvelocitytranslation", "Vec3", kVec0},
                          {"mountedacceleration", "Float", "0"},
                          {"maxmountedvelocity", "Float", "0"},
                          {"maxmountedacceleration", "Float", "0"},
                      }},
        {L"path",
         Base("path") + Rows{{"waypointlist", "ULongList", "[]"}, {"wayloop", "Bool", "0"}, {"waytype", "Int", "0"}}},
        {L"mark", Base("mark") +
                      Rows{
                          {"waypointtargetanimation", "AnimCode", "0"},
                          {"waypointtargetobjectid", "ULong", "0"},
                          {"waypointtargetmusic", "WString", ""},
                          {"waypointtargetduration", "Float", "0"},
                          {"waypointtargetkey", "Long", "0"},
                          {"waypointtargetmousegesture", "Vec3", kVec0},
                          {"wayparentid", "ULong", "0"},
                          {"indicationkeyvisualisation", "WString", ""},
                          {"waypointplayerautonavigation", "Bool", "0"},
                          {"waypointplayerautoaction", "Bool", "0"},
                          {"waypointcircleangle", "Int", "-1"},
                          {"waypointcircleradius", "Float", "-1"},
                          {"waypointcirclecenter", "Vec3", "-1,-1,-1"},
                          {"waypointcirclepathsectionlength", "Int", "-1"},
                          {"waypointcirclepathturnratio", "Float", "-1"},
                      }},
        {L"kiosk", Base("kiosk") +
                       Rows{
                           {"open", "Bool", "1"},
                           {"maintenancetotal", "Int64", "0"},
                           {"maintenancemonth", "Long", "0"},
                           {"fee", "Long", "0"},
                           {"income", "Long", "0"},
                           {"incometotal", "Int64", "0"},
                           {"provideitemopenlist", "BoolList", "[0|0|0]"},
                           {"provideitemfeelist", "LongList", "[0|0|0]"},
                           {"provideitemincomelist", "LongList", "[0|0|0]"},
                           {"provideitemincometotallist", "Int64List", "[0|0|0]"},
                       }},
        {L"fencetype", Base("fencetype") + Rows{{"fronttranslation", "Vec3", kVec0},
                                                {"backtranslation", "Vec3", kVec0},
                                                {"fencestepsizelist", "FloatList", "[2|3]"}}},
        {L"hero", Base("hero") + Actor() +
                      Rows{
                          {"questidlist", "ULongList", "[]"},
                          {"questlevel", "ULong", "0"},
                          {"unlockshoplist", "WStringList", "[]"},
                          {"missionlist", "StringList", "[]"},
                          {"maplist", "StringList", "[]"},
                          {"missiondata", "ULongList", "[]"},
                          {"mapdata", "ULongList", "[]"},
                          {"defaultbaseattachmentlist", "WStringList", "[]"},
                      }},
    };
    for (const Case& c : cases)
    {
        // The trace puts the kind in front of every failure below, as the messages themselves name
        // only the variable. The wide name is narrowed character by character, which works for
        // these plain ASCII names.
        SCOPED_TRACE(testing::Message() << "kind " << std::string(c.name, c.name + std::wcslen(c.name)));
        ExpectExactly(Added(c.name), c.expected);
    }
}

TEST_F(AppGameObjectSchemaTest, DrawnSatisfactionsStayWithinHalfAndOne)
{
    // The table starts toilet, eat and drink at 0.8 and sweetie at 0.85: offsets of up to 0.1
    // either way, and seeds that push them over 1 are clamped.
    for (std::uint32_t seed = 1; seed <= 300; ++seed)
    {
        // Fixed seeds make the run repeatable, and a failure names the seed that caused it.
        MTRAND()->Seed(seed);
        // A new object is needed for each seed, because registering again would leave the
        // satisfactions already present as they are.
        GameObjectPtr guest(new GameObject(L"guest", L"test"));
        ASSERT_TRUE(AppGameObject::RegisterVariables(guest.Get()));
        for (const char* name : {"sattoilet", "satdrink", "satsweetie"})
        {
            const float value = *guest->FloatAtByName(name);
            EXPECT_GE(value, 0.5f) << name << " seed " << seed;
            EXPECT_LE(value, 1.0f) << name << " seed " << seed;
        }
    }
    // The draws are the generator's: the same seed gives the same satisfactions, and the first
    // draw goes to the lowest need code (toilet, 35).
    MTRAND()->Seed(7);
    // Repeats the schema's own calculation. The draw divided by 2^32 lies from 0 up to but not
    // including 1, so the offset runs from -0.1 to just under 0.1. A draw of 2^31, for example,
    // gives 0.5 * 0.2 - 0.1 = 0 and leaves 0.8.
    const float expected = 0.8f + static_cast<float>(static_cast<double>(MTRAND()->Next()) / 4294967296.0 * 0.2 - 0.1);
    // The line above used up the first draw, so the generator is set back. Making the object must
    // not draw either, or the toilet need would get a later number.
    MTRAND()->Seed(7);
    GameObjectPtr guest(new GameObject(L"guest", L"test"));
    AppGameObject::RegisterVariables(guest.Get());
    EXPECT_FLOAT_EQ(*guest->FloatAtByName("sattoilet"), std::min(expected, 1.0f));
}

// Checks the capacity and not the size, as the lists start out empty. The comparison is "at least"
// because reserving may give more room than was asked for.
TEST_F(AppGameObjectSchemaTest, ListsThatGrowAtRunTimeHaveTheirRoomReserved)
{
    GameObjectPtr lion(new GameObject(L"lion", L"test"));
    AppGameObject::RegisterVariables(lion.Get());
    GameObjectPtr guest(new GameObject(L"guest", L"test"));
    AppGameObject::RegisterVariables(guest.Get());
    EXPECT_GE(lion->ULongListAt(NEWINTERACTORLIST)->capacity(), 128u);
    EXPECT_GE(lion->IntListAt(NEWCELLLIST)->capacity(), 121u);
    // A list and its values grow together, so both need the same room; the pairs below are checked
    // for the same reason.
    EXPECT_GE(lion->ULongListAtByName("listeat")->capacity(), 16u);
    EXPECT_GE(lion->FloatListAtByName("listeatvalue")->capacity(), 16u);
    EXPECT_GE(lion->IntListAt(LISTWATERSIDE)->capacity(), 32u);
    EXPECT_GE(lion->FloatListAt(LISTWATERSIDEVALUE)->capacity(), 32u);
    EXPECT_GE(guest->IntListAt(LISTWAYSIDE)->capacity(), 8u);
    EXPECT_GE(guest->FloatListAt(LISTWAYSIDEVALUE)->capacity(), 8u);
}

TEST_F(AppGameObjectSchemaTest, FencePartsAreSortedBySizeAndAMissingOneIsDropped)
{
    GameObjectPtr fence(new GameObject(L"fencetype", L"test"));
    EXPECT_TRUE(AppGameObject::RegisterVariables(fence.Get()));
    // The type names long before short. The schema has rewritten the list in order of size, so
    // that each name stands at the same index as its step size.
    EXPECT_EQ(*fence->StringListAt(FENCEPARTLIST), (std::vector<std::string>{"short", "long"}));
    // The step size is the first number of the part's size: 2 from "2, 0, 1" and 3 from "3, 0, 1".
    EXPECT_EQ(*fence->FloatListAt(FENCESTEPSIZELIST), (std::vector<float>{2.0f, 3.0f}));
    EXPECT_EQ(CountLines(L"Fence does not exist fence/gone"), 1);
    // The shorter text matches any message about a fence, so this shows that the two good parts
    // were not reported.
    EXPECT_EQ(CountLines(L"Fence"), 1);
}

TEST_F(AppGameObjectSchemaTest, BrokenFencePartsAreLoggedAndSkipped)
{
    // No size, a size of zero length, a part listing its own definition, two naming each other.
    folder.Write("init/fence/nosize.ini", "price = 1\n");
    // The other numbers are not zero, but the first one is the length along the fence, so this
    // part has none.
    folder.Write("init/fence/flat.ini", "size = 0, 1, 2\n");
    // A part may itself carry a part list, which is how a definition can lead back to itself,
    // directly here or by way of another as with ping and pong.
    folder.Write("init/fence/loop.ini", "size = 4, 0, 0\nfencepartlist = loop, short\n");
    folder.Write("init/fence/ping.ini", "size = 5, 0, 0\nfencepartlist = pong\n");
    folder.Write("init/fence/pong.ini", "size = 6, 0, 0\nfencepartlist = ping\n");
    folder.Write("init/test/odd.ini", "fencepartlist = nosize, flat, loop, ping, short\n");
    // SetUp has already loaded the folder, so the store must read it again to see the new files.
    ReloadStore();
    // The data store's own objects run the schema too, as they do in the game.
    GameObjectHooks hooks = GameObjectHooks::Get();
    // With the schema as a hook, it also runs for the part definitions that the store makes, and
    // these go through their own part lists. Without it the loops would never be entered.
    hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
    GameObjectHooks::Install(hooks);

    // The hook runs the schema while the object is made, so there is no call of RegisterVariables
    // here.
    GameObjectPtr odd(new GameObject(L"odd", L"test"));
    // Both parts without a usable size are gone. Those in a loop stay, since only the way back is
    // cut, and the rest is in order of size: 2, 4, 5.
    EXPECT_EQ(*odd->StringListAt(FENCEPARTLIST), (std::vector<std::string>{"short", "loop", "ping"}));
    EXPECT_EQ(*odd->FloatListAt(FENCESTEPSIZELIST), (std::vector<float>{2.0f, 4.0f, 5.0f}));
    EXPECT_EQ(CountLines(L"Fence has no size specified fence/nosize"), 1);
    EXPECT_EQ(CountLines(L"Invalid dimension specified: 0,1,2 (at fence/flat"), 1);
    // How often a loop is met depends on how often the definitions are visited, so at least one
    // message is asked for and not an exact number.
    EXPECT_GE(CountLines(L"Fence part list loops back to fence/loop"), 1);
    EXPECT_GE(CountLines(L"Fence part list loops back to fence/ping"), 1);
}

TEST_F(AppGameObjectSchemaTest, InfluenceRadiusIsSnappedToTheMiddleOfATerrainCell)
{
    folder.Write("init/test/heater.ini", "maxinfluenceradius = 250\n");
    // The default lies above the maximum, so the maximum of 450 has to win.
    folder.Write("init/test/capped.ini", "maxinfluenceradius = 450\ndefaultinfluenceradius = 900\n");
    folder.Write("init/test/home.ini", "maxinfluenceradius = 250\nkind = staffhome\n");
    ReloadStore();
    // Returns the object and not the number, because the staff home is checked for its rectangle
    // as well. The schema is called by hand, as these hooks do not include it.
    const auto radius = [](const wchar_t* name)
    {
        GameObjectPtr object(new GameObject(name, L"test"));
        AppGameObject::RegisterVariables(object.Get());
        return object;
    };
    // Without a terrain (objects made in the menus) there is no cell to snap to.
    EXPECT_FLOAT_EQ(*radius(L"heater")->FloatAt(INFLUENCERADIUS), 250.0f);
    EXPECT_FLOAT_EQ(*radius(L"capped")->FloatAt(INFLUENCERADIUS), 450.0f);

    // The fixture terrain replaces the data store while it reads its settings.
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 4, 200.0f), nullptr);
    ReloadStore();
    // With cells 200 wide, 250 falls into the cell from 200 to 400, whose middle is 300. In the
    // same way 450 falls between 400 and 600 and becomes 500.
    EXPECT_FLOAT_EQ(*radius(L"heater")->FloatAt(INFLUENCERADIUS), 300.0f);
    EXPECT_FLOAT_EQ(*radius(L"capped")->FloatAt(INFLUENCERADIUS), 500.0f);
    const GameObjectPtr home = radius(L"home");
    EXPECT_FLOAT_EQ(*home->FloatAt(INFLUENCERADIUS), 300.0f);
    // The staff home also gets a rectangle, with sides of twice the snapped radius: 2 * 300 = 600.
    EXPECT_FLOAT_EQ(*home->FloatAt(INFLUENCERECTWIDTH), 600.0f);
    EXPECT_FLOAT_EQ(*home->FloatAt(INFLUENCERECTHEIGHT), 600.0f);
    // No other test here makes a terrain and TearDown does not remove one, so it has to be dropped
    // at this point.
    testsupport::DropFixtureTerrain();
}

TEST_F(AppGameObjectSchemaTest, MouseKeyComesFromItsKeyName)
{
    folder.Write("init/test/bell.ini", "mousekeyname = Space\n");
    folder.Write("init/test/mute.ini", "mousekeyname = none\n");
    folder.Write("init/test/odd.ini", "mousekeyname = nosuchkey\n");
    ReloadStore();
    // Space has the character code 32. The name "none" and an unknown name both give 0, and only
    // the log tells them apart.
    const std::pair<const wchar_t*, std::int32_t> cases[] = {{L"bell", 32}, {L"mute", 0}, {L"odd", 0}};
    for (const auto& [name, code] : cases)
    {
        GameObjectPtr object(new GameObject(name, L"test"));
        // An unknown key name does not count as a failure: the variable is added with 0 and the
        // result stays true.
        EXPECT_TRUE(AppGameObject::RegisterVariables(object.Get()));
        EXPECT_EQ(*object->LongAt(MOUSEKEY), code);
    }
    EXPECT_EQ(CountLines(L"Invalid key (nosuchkey) defined @ object odd"), 1);
    // One message in total shows that "none" was accepted without a complaint.
    EXPECT_EQ(CountLines(L"Invalid key"), 1);
}

TEST_F(AppGameObjectSchemaTest, ExistingVariablesAreKeptLoggedAndMakeTheResultFalse)
{
    EXPECT_FALSE(AppGameObject::RegisterVariables(nullptr));

    // The schema adds "cast" to every object, so a type that already sets it is bound to clash.
    folder.Write("init/test/dressed.ini", "cast = rock.nif\n");
    ReloadStore();
    GameObjectPtr dressed(new GameObject(L"dressed", L"test"));
    // Drops what loading and making the object may have logged, leaving only the messages of the
    // registration.
    Lines().clear();
    EXPECT_FALSE(AppGameObject::RegisterVariables(dressed.Get()));
    // The value from the type's data wins over the schema's empty default.
    EXPECT_EQ(*dressed->StringAt(CAST), "rock.nif");
    EXPECT_EQ(CountLines(L"variable cast already exists at game object dressed!"), 1);
    // Registration went on past it.
    EXPECT_TRUE(dressed->HasWString(OBJECTNAME));

    // A second run meets every variable again, and changes none.
    GameObjectPtr lion(new GameObject(L"lion", L"test"));
    ASSERT_TRUE(AppGameObject::RegisterVariables(lion.Get()));
    const VariableSet first = Snapshot(*lion);
    Lines().clear();
    // Every name is taken by now, so nothing can be added and the result is false.
    EXPECT_FALSE(AppGameObject::RegisterVariables(lion.Get()));
    EXPECT_EQ(Snapshot(*lion).size(), first.size());
    // The grown lion's value from the first run is still there.
    EXPECT_EQ(*lion->FloatAtByName("satmilk"), 1.0f);
    EXPECT_EQ(CountLines(L"variable needlist already exists at game object lion!"), 1);
}

// A type file may declare a key differently from what the schema expects. The schema looks for the
// variable in the map it knows and treats one of another type as absent.
TEST_F(AppGameObjectSchemaTest, TypeDataOfTheWrongShapeIsIgnored)
{
    // Typed other than the schema reads them: no influence, no fence parts, no salary; a texture
    // list that lacks the default texture takes it.
    folder.Write("init/datatypes.ini",
                 "maxinfluenceradius = long\nfencepartlist = string\nbasesalary = float\n"
                 "sourcenodenamearray = string_vector\nprovideitemlist = string_vector\nvendor = bool\n"
                 "defaulttexture = string\ntexturelist = string_vector\nskilllist = string_vector\n");
    // This object has the three wrongly typed keys, and also a texture list without its default
    // texture and two skills.
    folder.Write("init/test/odd.ini", "maxinfluenceradius = 250\nfencepartlist = long\nbasesalary = 5\n"
                                      "defaulttexture = b.dds\ntexturelist = a.dds\nskilllist = x, y\n");
    folder.Write("init/test/second.ini", "defaulttexture = b.dds\ntexturelist = a.dds, b.dds\n");
    folder.Write("init/test/alone.ini", "defaulttexture = b.dds\n");
    ReloadStore();
    // In the first row the default is already in the list and is not added twice. In the second
    // there is no list, so one is made with the default as its only entry.
    const std::pair<const wchar_t*, std::vector<std::string>> textures[] = {{L"second", {"a.dds", "b.dds"}},
                                                                            {L"alone", {"b.dds"}}};
    for (const auto& [name, list] : textures)
    {
        GameObjectPtr object(new GameObject(name, L"test"));
        EXPECT_TRUE(AppGameObject::RegisterVariables(object.Get()));
        EXPECT_EQ(*object->StringListAt(TEXTURELIST), list);
        // The index points at the default texture, which is the last entry in both rows: 1 for the
        // list of two and 0 for the list of one.
        EXPECT_EQ(*object->LongAt(TEXTUREINDEX), static_cast<std::int32_t>(list.size()) - 1);
    }
    GameObjectPtr odd(new GameObject(L"odd", L"test"));
    // Wrongly typed data is passed over and does not make the result false.
    EXPECT_TRUE(AppGameObject::RegisterVariables(odd.Get()));
    EXPECT_FALSE(odd->HasFloat(INFLUENCERADIUS));
    EXPECT_FALSE(odd->HasFloatList(FENCESTEPSIZELIST));
    EXPECT_FALSE(odd->HasLong(SALARY));
    // The default is added at the end, so "a.dds" keeps its index 0 and "b.dds" gets 1.
    EXPECT_EQ(*odd->StringListAt(TEXTURELIST), (std::vector<std::string>{"a.dds", "b.dds"}));
    EXPECT_EQ(*odd->LongAt(TEXTUREINDEX), 1);
    // Progress and the active flag are kept in lists beside the skills, with one entry for each of
    // the two.
    EXPECT_EQ(*odd->FloatListAt(SKILLPROGRESSLIST), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(*odd->BoolListAt(SKILLACTIVELIST), (std::vector<bool>{false, false}));

    // Empty arrays: no first name to take, no items to keep accounts for.
    GameObjectPtr bare(new GameObject(L"rock", L"test"));
    // The variables are added by hand before the schema runs, as a simple way to get lists that
    // exist but are empty.
    bare->AddStringList("sourcenodenamearray", std::vector<std::string>());
    bare->AddStringList("provideitemlist", std::vector<std::string>());
    // Without the vendor flag the item lists checked below would not be added at all.
    bare->AddBool("vendor", true);
    EXPECT_TRUE(AppGameObject::RegisterVariables(bare.Get()));
    // The source node name is normally the first of the array. For an empty array the variable
    // still exists, with an empty text.
    EXPECT_EQ(*bare->StringAt(SOURCENODENAME), "");
    EXPECT_TRUE(bare->BoolListAt(PROVIDEITEMOPENLIST)->empty());
    EXPECT_TRUE(bare->Int64ListAt(PROVIDEITEMINCOMETOTALLIST)->empty());
}

// Needs no data folder or store, only the two code tables, so it does without the fixture and
// fills and releases them itself.
TEST(AppGameObjectNeedsTest, CodesNamesAndFlags)
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    struct Case
    {
        NeedCode code;
        bool consumption;
        bool flagged;
        const char* word;
    };
    // Several rows sit on either side of a change: 15 and 16, 32 and 33, 53 and 54, 68 and 69. In
    // these rows a consumption need is flagged as well, while 33, 35 and 38 show that a flagged
    // need is not always one of consumption.
    const Case cases[] = {
        {1, false, true, "run"}, {15, false, false, ""},          {16, true, true, "water"},
        {32, true, true, ""},    {33, false, true, "cleanother"}, {35, false, true, "toilet"},
        {36, true, true, "eat"}, {37, true, true, "drink"},       {38, false, true, ""},
        {53, false, true, ""},   {54, true, true, "milk"},        {68, true, true, "sweetie"},
        {69, false, false, ""},  {427, false, false, "care"},     {-1, false, false, ""},
        {502, false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsConsumptionNeed(c.code), c.consumption);
        EXPECT_EQ(IsNeedCodeFlagged(c.code), c.flagged);
        // An empty word means that the row checks the two flags only, and makes no statement about
        // the need's name.
        if (*c.word)
        {
            const std::string word = c.word;
            // For code 36 the names are "sateat", "listeat", "listeatvalue", "listeatpos" and
            // "poseat". They have to agree with the variables that the schema adds under
            // ListedNeed and PlacedNeed.
            EXPECT_EQ(GetNeedSatName(c.code), "sat" + word);
            EXPECT_EQ(GetNeedListName(c.code), "list" + word);
            EXPECT_EQ(GetNeedListValueName(c.code), "list" + word + "value");
            EXPECT_EQ(GetNeedListPosName(c.code), "list" + word + "pos");
            EXPECT_EQ(GetNeedPosName(c.code), "pos" + word);
        }
    }
    // A code without a name gives the bare prefix and does not fail.
    EXPECT_EQ(GetNeedSatName(-1), "sat");
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}
