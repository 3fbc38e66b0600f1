/*
 * Starts the store through StartDataStore with a list of folder names and checks that the one list
 * serves for objects and for types, in the given order, and that a bad type file makes the start
 * fail.
 */
#include "DataStoreFixture.h"

#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Singleton.h"

#include <filesystem>

using DataStartTest = DataStoreFixture;

TEST_F(DataStartTest, EveryDataFolderServesObjectsAndTypesInOrder)
{
    WriteData("datatypes.ini", "speed=float\n");
    WriteData("animal/lion.ini", "speed=1\n");
    folder.Write("extra/datatypes.ini", "size=long\n");
    folder.Write("extra/animal/lion.ini", "speed=9\n");
    folder.Write("extra/animal/tiger.ini", "speed=2\n");
    // The store is a singleton, so the old one must go before DATA() can give a fresh one; the
    // program folder is set before the start because the folder names are relative to it.
    DeleteSingleton<DataImpl>();
    DATA()->SetProgramFolder(folder.ProgramPath());
    ASSERT_TRUE(StartDataStore({L"init", L"extra"}));
    DataImpl* store = DATA();
    EXPECT_EQ(store->GetObjectFolders(), (std::vector<std::wstring>{L"init", L"extra"}));
    EXPECT_EQ(store->GetTypeFolders(), store->GetObjectFolders());
    EXPECT_EQ(store->GetParameterType("size"), "long");
    EXPECT_EQ(store->GetObjectCount(L"animal"), 2u);
    ASSERT_TRUE(store->SelectObjectParameters(L"animal", L"lion"));
    EXPECT_EQ(store->GetSelectedParameters()->at("speed"), DataImpl::ValueList{"1"});

    // An unreadable type file fails the start.
    std::filesystem::create_directories(folder.Path() / "broken" / "datatypes.ini");
    DeleteSingleton<DataImpl>();
    DATA()->SetProgramFolder(folder.ProgramPath());
    EXPECT_FALSE(StartDataStore({L"init", L"broken"}));
}
