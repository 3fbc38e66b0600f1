/*
 * Checks how folder names and GUI relations are looked up, first from built-in defaults and then
 * with a folder.ini laid over them. Each InitFolders call starts again from the defaults, so the
 * tests call it before they look anything up.
 */
#include "base/Application/ObjectFolders.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

TEST(ObjectFolders, DefaultsWithoutFile)
{
    testsupport::TempFolder temp;
    EXPECT_FALSE(InitFolders({temp.ProgramPath() + L"\\init"}));
    EXPECT_EQ(GetFolder("deco"), L"decoration");
    EXPECT_EQ(GetFolder("RideDevices"), L"ride");
    EXPECT_EQ(GetFolder("default"), L".");
    // An unknown kind comes back as it was given, with its capitals.
    EXPECT_EQ(GetFolder("Zebra"), L"Zebra");
    // Starts as true so that the check below proves the call writes false.
    bool found = true;
    EXPECT_EQ(GetGuiRelation(L"800x600", found), L"800x600");
    EXPECT_FALSE(found);
}

TEST(ObjectFolders, FileOfTheFirstFolderThatHasOneOverridesDefaults)
{
    testsupport::TempFolder temp;
    // Only "second" has the file, so the search must pass over "first". Lines before a section
    // header set folders, those under [guirelation] set relations, and the deco line under [other]
    // must change nothing. Keys match in either case and values come back in lower case.
    temp.Write("second/folder.ini", "Animal=Beasts\nNewKind=Things\n[guirelation]\n1280X720=Wide\n"
                                    "[other]\ndeco=ignored\n");
    ASSERT_TRUE(InitFolders({temp.ProgramPath() + L"\\first", temp.ProgramPath() + L"\\second"}));
    EXPECT_EQ(GetFolder("animal"), L"beasts");
    EXPECT_EQ(GetFolder("newkind"), L"things");
    EXPECT_EQ(GetFolder("deco"), L"decoration");
    bool found = false;
    EXPECT_EQ(GetGuiRelation(L"1280x720", found), L"wide");
    EXPECT_TRUE(found);

    // A later call restores the defaults the file had replaced and drops what it had added.
    InitFolders({temp.ProgramPath() + L"\\first"});
    EXPECT_EQ(GetFolder("animal"), L"animal");
    EXPECT_EQ(GetFolder("NewKind"), L"NewKind");
    EXPECT_EQ(GetGuiRelation(L"1280x720", found), L"1280x720");
    EXPECT_FALSE(found);
}
