/*
 * Runs the data store over small folder trees and checks the whole life of a data object: the
 * catalogue made at the start, the parameters read and merged from imports, the shared game
 * objects built from them, and the save back to disk. Most tests write their files first and then
 * call StartStore, because the catalogue is built by Init. Tests that need several data folders
 * drop the singleton and set the folders themselves before Init. Log lines are part of what is
 * checked, so ClearLogs marks the point from which they count.
 */
#include "DataStoreFixture.h"
#include "SafeWriteCalls.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/utils/Singleton.h"

#include <cerrno>
#include <filesystem>
#include <set>

namespace
{
using Params = DataImpl::ParameterMap;

// Returns a copy of the selected map, so a result stays valid when the next call selects another
// object. An object that cannot be selected gives an empty map, which looks the same as an object
// without parameters.
Params Parameters(DataImpl* store, const std::wstring& folder, const std::wstring& name)
{
    if (!store->SelectObjectParameters(folder, name))
    {
        return {};
    }
    return *store->GetSelectedParameters();
}
} // namespace

using DataStoreTest = DataStoreFixture;

TEST_F(DataStoreTest, CataloguesFoldersAndObjectsInLowerCase)
{
    // This file lies directly in the data folder and is catalogued under "."; outside.ini below
    // lies one level higher, in the program folder, and is found under "..".
    WriteData("root.ini", "a=1\n");
    WriteData("Animal/Big/Lion.INI", "speed=2\n");
    WriteData("Animal/bear.ini", "");
    WriteData("Animal/ANT.ini", "");
    WriteData("Animal/cat.ini", "");
    WriteData("Animal/readme.txt", "not data");
    std::filesystem::create_directories(folder.Path() / "init" / "empty" / "inner");
    folder.Write("outside.ini", "b=2\n");
    DataImpl* store = StartStore();

    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    // Names are in lower case and joined by backslashes, whatever the disk uses. Folders without a
    // data file are listed as well, and so is each level of a nested one.
    EXPECT_EQ(folders, (std::set<std::wstring>{L".", L"..", L"animal", L"animal\\big", L"empty", L"empty\\inner"}));
    EXPECT_TRUE(store->SelectObject(L"animal\\big", L"lion"));
    EXPECT_TRUE(store->SelectObject(L".", L"root"));
    EXPECT_EQ(DefaultFolderName(), L".");
    EXPECT_EQ(store->GetObjectCount(DefaultFolderName()), 1u);
    EXPECT_TRUE(store->SelectObject(L"..", L"outside"));
    EXPECT_FALSE(store->SelectObject(L"animal", L"readme"));
    EXPECT_EQ(store->GetObjectCount(L"empty"), 0u);

    // Only ant, bear and cat count: readme.txt is not an ini file, and the lion belongs to the
    // folder below. The index follows the sorted names, not the order of writing.
    ASSERT_EQ(store->GetObjectCount(L"animal"), 3u);
    EXPECT_EQ(store->GetObjectName(0, L"animal"), L"ant");
    EXPECT_EQ(store->GetObjectName(1, L"animal"), L"bear");
    EXPECT_EQ(store->GetObjectName(2, L"animal"), L"cat");
    EXPECT_EQ(store->GetObjectName(0, L"animal"), L"ant"); // walking back restarts
    ClearLogs();
    // With three objects the last index is 2, so 3 is the first one out of range; it gives an
    // empty name and one error line.
    EXPECT_EQ(store->GetObjectName(3, L"animal"), L"");
    EXPECT_EQ(CountErrors(L"Index ist außerhalb des Bereichs!"), 1);
    // The folder name is compared as given here, so the capital letter makes it unknown.
    // SelectObjectParameters, in contrast, takes names in any case.
    EXPECT_EQ(store->GetObjectName(0, L"Animal"), L"");
    EXPECT_EQ(CountDebug(L"Folder \"Animal\" does not exist."), 1);
    EXPECT_GT(store->GetNewestFileTime(), 0);
}

TEST_F(DataStoreTest, ParametersAreLowerCasedAndTheFirstDataFolderWins)
{
    WriteData("datatypes.ini", "Speed=FLOAT\nname=string\n");
    WriteData("animal/lion.ini", "Speed = 2\nName=Hello\nTags=A,,B\nflag\n");
    folder.Write("second/animal/lion.ini", "speed=99\n");
    folder.Write("second/animal/tiger.ini", "speed=5\n");
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddObjectFolder(folder.ProgramPath() + L"\\second"); // absolute
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());

    EXPECT_EQ(store->GetParameterType("speed"), "float");
    const Params lion = Parameters(store, L"Animal", L"LION");
    // The empty field between the two commas stays as an empty value, and a line without "="
    // becomes a key with one empty value. The speed is 2 and not 99, because the whole lion comes
    // from the first folder.
    EXPECT_EQ(lion, (Params{{"flag", {""}}, {"name", {"hello"}}, {"speed", {"2"}}, {"tags", {"a", "", "b"}}}));
    EXPECT_EQ(Parameters(store, L"animal", L"tiger"), (Params{{"speed", {"5"}}}));
    // A missing type does not keep the parameter out: "tags" is in the map above and only a debug
    // line tells of it.
    EXPECT_EQ(CountDebug(L"parameter \"tags\" in \"lion.ini\" has no defined data type in \"datatypes.ini\"."), 1);
}

TEST_F(DataStoreTest, ImportsInheritOneLevel)
{
    WriteData("animal/biganimal.ini", "speed=1\nsize=3\n");
    WriteData("animal/lion.ini", "import=biganimal\nspeed=2\n");
    WriteData("animal/slashed.ini", "import=other/base\n");
    WriteData("animal/backslashed.ini", "import=Other\\Base\n");
    WriteData("other/base.ini", "colour=red\n");
    // a -> b -> c: a takes b's own parameters only, whichever is used first.
    WriteData("chain/a.ini", "import=b\nown=a\n");
    WriteData("chain/b.ini", "import=c\nfromb=1\n");
    WriteData("chain/c.ini", "fromc=1\n");
    WriteData("chain/self.ini", "import=self\nx=1\n");
    WriteData("chain/lost.ini", "import=nowhere\nx=1\n");
    WriteData("cycle/p.ini", "import=q\np=1\n");
    WriteData("cycle/q.ini", "import=p\nq=1\n");
    DataImpl* store = StartStore();

    // The lion's own speed 2 wins over the imported 1, size is filled in from the import, and the
    // import entry itself stays in the map.
    EXPECT_EQ(Parameters(store, L"animal", L"lion"),
              (Params{{"import", {"biganimal"}}, {"size", {"3"}}, {"speed", {"2"}}}));
    // An import may name another folder, with either slash and in any letter case; without a
    // folder it is looked for beside the importing file.
    EXPECT_EQ(Parameters(store, L"animal", L"slashed").count("colour"), 1u);
    EXPECT_EQ(Parameters(store, L"animal", L"backslashed").count("colour"), 1u);

    // Asking for b first means it has already taken "fromc" from c when a imports it. The result
    // for a must still lack "fromc", or it would depend on the order of use.
    EXPECT_EQ(Parameters(store, L"chain", L"b"), (Params{{"fromb", {"1"}}, {"fromc", {"1"}}, {"import", {"c"}}}));
    ClearLogs();
    const Params a = Parameters(store, L"chain", L"a");
    EXPECT_EQ(a, (Params{{"fromb", {"1"}}, {"import", {"b"}}, {"own", {"a"}}}));
    EXPECT_EQ(CountDebug(L"multiple import entries found in b, c!"), 1);

    // An object that imports itself gains nothing and must not send the loader round in circles.
    EXPECT_EQ(Parameters(store, L"chain", L"self"), (Params{{"import", {"self"}}, {"x", {"1"}}}));
    ClearLogs();
    EXPECT_EQ(Parameters(store, L"chain", L"lost"), (Params{{"import", {"nowhere"}}, {"x", {"1"}}}));
    EXPECT_EQ(CountDebug(L"import \"nowhere\" not found"), 1);

    // Each of the two takes the other's own parameters and keeps its own import entry: p has
    // import q, and q has import p. One level of import is also what ends the cycle.
    EXPECT_EQ(Parameters(store, L"cycle", L"p"), (Params{{"import", {"q"}}, {"p", {"1"}}, {"q", {"1"}}}));
    EXPECT_EQ(Parameters(store, L"cycle", L"q"), (Params{{"import", {"p"}}, {"p", {"1"}}, {"q", {"1"}}}));
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(DataStoreTest, DamagedAndMissingFilesLoadTheRest)
{
    WriteData("datatypes.ini", "speed=float\n");
    // The explicit length carries the zero bytes into the file; without it the string would end at
    // the first one.
    WriteData("broken/packed.ini", std::string("COMP\x05\x00\x00\x00garbage", 16));
    // The 18 bytes are 7 for "speed=3", the zero and 10 for the rest. Reading stops at the zero,
    // so "trailing" never becomes a parameter.
    WriteData("broken/binary.ini", std::string("speed=3\0trailing=1", 18));
    WriteData("broken/good.ini", "speed=4\n");
    DataImpl* store = StartStore();

    EXPECT_FALSE(store->SelectObjectParameters(L"broken", L"packed"));
    EXPECT_EQ(Parameters(store, L"broken", L"binary"), (Params{{"speed", {"3"}}}));
    EXPECT_EQ(Parameters(store, L"broken", L"good"), (Params{{"speed", {"4"}}}));
    // A file that does not exist loads nothing, and leaves an empty entry behind.
    EXPECT_FALSE(store->SelectObjectParameters(L"broken", L"missing"));
    // The same question now succeeds, so a true result does not prove that a file was read.
    EXPECT_TRUE(store->SelectObjectParameters(L"broken", L"missing"));
    EXPECT_TRUE(store->GetSelectedParameters()->empty());
}

TEST_F(DataStoreTest, DataTypesFileRules)
{
    WriteData("datatypes.ini", "Speed=FLOAT\nsize=long,ignored\n");
    folder.Write("more/datatypes.ini", "speed=double\n");
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddTypeFolder(L"init");
    store->AddTypeFolder(L"more");
    store->AddTypeFolder(L"nothere"); // no type file: no types, no failure
    store->AddObjectFolder(L"init");
    ASSERT_TRUE(store->Init());
    // This is the reverse of the rule for objects, where the first folder wins.
    EXPECT_EQ(store->GetParameterType("speed"), "double"); // later files win
    // Only the first value of a type line is used; the text after the comma is dropped.
    EXPECT_EQ(store->GetParameterType("size"), "long");
    EXPECT_EQ(store->GetParameterType("unknown"), "");
    // The type comes before the parameter name. A known name is refused even with another type,
    // and its type stays as it was.
    EXPECT_FALSE(store->RegisterParameterType("float", "speed"));
    EXPECT_EQ(CountDebug(L"parameter \"speed\" already exists."), 1);
    EXPECT_TRUE(store->RegisterParameterType("bool", "fresh"));
    EXPECT_EQ(store->GetParameterType("fresh"), "bool");

    // A type file that is there but cannot be read stops the start.
    std::filesystem::create_directories(folder.Path() / "locked" / "datatypes.ini");
    DeleteSingleton<DataImpl>();
    DATA()->SetProgramFolder(folder.ProgramPath());
    DATA()->AddTypeFolder(L"locked");
    DATA()->AddObjectFolder(L"init");
    ClearLogs();
    // The path exists but is a folder, so opening it as a file fails without any change of access
    // rights. A path with nothing there, as with "nothere" above, is no failure.
    EXPECT_FALSE(DATA()->Init());
    EXPECT_EQ(CountErrors(L"kann nicht geöffnet werden"), 1);

    // No folders at all: reported, the start goes on.
    DeleteSingleton<DataImpl>();
    ClearLogs();
    EXPECT_TRUE(DATA()->Init());
    EXPECT_EQ(CountErrors(L"Kein Pfad angegeben"), 2);
}

TEST_F(DataStoreTest, GameObjectsAreMadeOnFirstRequestAndShared)
{
    WriteData("datatypes.ini", "speed=float\n");
    WriteData("animal/lion.ini", "speed=2.5\n");
    DataImpl* store = StartStore();

    GameObjectPtr first;
    // The object's name comes before its folder here, while SelectObjectParameters takes the
    // folder first.
    ASSERT_TRUE(store->GetObject(first, L"Lion", L"Animal"));
    EXPECT_EQ(first->GetName(), L"lion");
    EXPECT_EQ(first->GetId(), 0u);
    EXPECT_FLOAT_EQ(*first->FloatAtByName("speed"), 2.5f);
    GameObjectPtr second;
    ASSERT_TRUE(store->GetObject(second, L"lion", L"animal"));
    // Both requests, though spelled differently, lead to one object, so a change made through one
    // pointer is seen through the other.
    EXPECT_EQ(first.Get(), second.Get());
    GameObjectPtr none;
    EXPECT_FALSE(store->GetObject(none, L"tiger", L"animal"));
    EXPECT_FALSE(none);

    // A reload replaces the shared object; holders of the old one keep it.
    WriteData("animal/lion.ini", "speed=7\n");
    ASSERT_TRUE(store->LoadObjectFile(L"lion", L"animal"));
    GameObjectPtr third;
    ASSERT_TRUE(store->GetObject(third, L"lion", L"animal"));
    EXPECT_NE(third.Get(), first.Get());
    EXPECT_FLOAT_EQ(*third->FloatAtByName("speed"), 7.0f);
    EXPECT_FLOAT_EQ(*first->FloatAtByName("speed"), 2.5f);
    // No file exists for the tiger, so there is nothing to load.
    EXPECT_FALSE(store->LoadObjectFile(L"tiger", L"animal"));
}

TEST_F(DataStoreTest, GameObjectsBuiltElsewhereTakeTheirDataParameters)
{
    WriteData("datatypes.ini", "speed=float\nlegs=long\n");
    WriteData("animal/lion.ini", "speed=3\nlegs=4\n");
    // The returned pointer is not needed: the constructor below is given no store and takes its
    // parameters from the one started here.
    StartStore();
    GameObjectPtr lion(new GameObject(L"lion", L"animal"));
    EXPECT_FLOAT_EQ(*lion->FloatAtByName("speed"), 3.0f);
    EXPECT_EQ(*lion->LongAtByName("legs"), 4);
    ClearLogs();
    // An object without data is still built; the debug line is the only sign.
    GameObjectPtr nothing(new GameObject(L"unicorn", L"animal"));
    EXPECT_EQ(CountDebug(L"Could not initialize game object unicorn of folder animal"), 1);
}

TEST_F(DataStoreTest, SavingWritesSortedLinesAndKeepsABackup)
{
    WriteData("datatypes.ini", "speed=float\n");
    WriteData("animal/base.ini", "size=3\nspeed=1\n");
    WriteData("animal/lion.ini", "import=base\nspeed=2\nname=\"Old Oak\"\nempty\n");
    DataImpl* store = StartStore();

    ASSERT_TRUE(store->SaveObjectFile(L"lion", L"init", L"animal"));
    // The merged map is what gets written, so size, which came from the import, now stands in the
    // lion's own file. Lines are sorted by name, end in CR LF, and hold the lower-cased values
    // without their quotes.
    EXPECT_EQ(folder.Read("init/animal/lion.ini"),
              "empty = \r\nimport = base\r\nname = old oak\r\nsize = 3\r\nspeed = 2\r\n");
    // The backup holds the old text byte for byte, not a rewritten form of it.
    EXPECT_EQ(folder.Read("init/animal/lion.ini.bak"), "import=base\nspeed=2\nname=\"Old Oak\"\nempty\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "init/animal/lion.ini.new"));

    // Saving again replaces the backup by the previous file.
    ASSERT_TRUE(store->SaveObjectFile(L"lion", L"init", L"animal"));
    // The second save writes the same text as the first, so the replaced file and the new one are
    // equal.
    EXPECT_EQ(folder.Read("init/animal/lion.ini.bak"), folder.Read("init/animal/lion.ini"));

    // Reading the saved file back gives the same parameters (blanks inside values are lost).
    ASSERT_TRUE(store->LoadObjectFile(L"lion", L"animal"));
    EXPECT_EQ(Parameters(store, L"animal", L"lion"),
              (Params{{"empty", {""}}, {"import", {"base"}}, {"name", {"oldoak"}}, {"size", {"3"}}, {"speed", {"2"}}}));
}

TEST_F(DataStoreTest, AFailedSaveLeavesTheFileAndItsBackup)
{
    WriteData("animal/lion.ini", "speed=2\n");
    WriteData("animal/lion.ini.bak", "old backup\n");
    DataImpl* store = StartStore();
    ASSERT_TRUE(store->SelectObjectParameters(L"animal", L"lion"));

    // The new text cannot be put on disk.
    ClearLogs();
    {
        // The block ends the interception before the files are checked and before the next save.
        testsupport::SafeWriteCalls calls;
        calls.FailNext("sync file", EIO);
        EXPECT_FALSE(store->SaveObjectFile(L"lion", L"init", L"animal"));
    }
    EXPECT_EQ(CountErrors(L"kann nicht zum Schreiben geöffnet werden"), 1);
    EXPECT_EQ(folder.Read("init/animal/lion.ini"), "speed=2\n");
    EXPECT_EQ(folder.Read("init/animal/lion.ini.bak"), "old backup\n");
    // Two entries are the lion and its backup, so the failed save left no half-written copy
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "init/animal"), {}), 2);

    ClearLogs();
    // The tiger has neither a file nor loaded parameters. The save must refuse rather than create
    // an empty file.
    EXPECT_FALSE(store->SaveObjectFile(L"tiger", L"init", L"animal"));
    EXPECT_EQ(CountErrors(L"kann nicht gespeichert werden, da keine Daten existieren"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "init/animal/tiger.ini"));
}

TEST_F(DataStoreTest, AFolderLinkedIntoItselfEndsTheScan)
{
    WriteData("animal/lion.ini", "speed=2\n");
    // The link makes animal/loop/loop/... a path without end, so only a limit on the depth can
    // stop the scan.
    std::filesystem::create_directory_symlink(folder.Path() / "init" / "animal",
                                              folder.Path() / "init" / "animal" / "loop");
    DataImpl* store = StartStore();
    EXPECT_TRUE(store->SelectObject(L"animal", L"lion"));
    // Links are followed, so the lion is also catalogued below the link.
    EXPECT_TRUE(store->SelectObject(L"animal\\loop", L"lion"));
    // One line is logged for the whole scan, and the start itself still succeeds.
    EXPECT_EQ(CountErrors(L"is nested too deeply"), 1);
}
