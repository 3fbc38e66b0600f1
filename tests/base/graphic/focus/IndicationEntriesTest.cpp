// The indication entries read from the data folder "indication": one per data object, in folder
// order, with an overlay only for a sprite with an overlay picture; no folder gives none. Then the
// bundled folder holds every indication the staff and the keeper show.
#include "BundledDataFolder.h"
#include "TempFolder.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace indicationentries
{
// Each test puts ini files into the temporary folder or takes the bundled one, has StartStore read
// them into the DataImpl singleton, and loads a local IndicationSystem from that store. The store
// and the object hooks are global, so they are set up and cleared around each test.
class IndicationEntriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(testsupport::ProgramLifetimeFolder());
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
    }
    void TearDown() override
    {
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
    }
    // Deletes any earlier store first, so that DATA() hands out a fresh one, and names the folders
    // before Init reads them. A failed ASSERT leaves only this helper; the calling test is marked
    // as failed but runs on.
    void StartStore(const std::wstring& programFolder)
    {
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(programFolder);
        // The same folder serves objects and types: datatypes.ini lies directly in init, the data
        // objects in folders below it.
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }
    // Reduces the entries to name and overlay flag in their stored order, so one comparison checks
    // content, order and count together.
    static std::vector<std::pair<std::wstring, bool>> Entries(const IndicationSystem& indications)
    {
        std::vector<std::pair<std::wstring, bool>> out;
        for (const IndicationSystem::IndicationEntry& entry : indications.GetEntries())
        {
            out.emplace_back(entry.name, entry.overlay);
        }
        return out;
    }

    testsupport::TempFolder folder;
};

// An overlay needs sprite = 1 and a picture name. The name may come from
// indicationobjectoverlayname alone, or from indicationobjectname when indicationobjectoverlay is
// 1.
TEST_F(IndicationEntriesTest, OneEntryPerDataObjectOverlayOnlyForASpriteWithAnOverlayPicture)
{
    folder.Write("init/datatypes.ini", "sprite = bool\nindicationobjectname = string\n"
                                       "indicationobjectoverlay = bool\nindicationobjectoverlayname = string\n");
    folder.Write("init/indication/happy.ini", "// shown by its name\n");
    // No overlay flag here: the overlay's own picture name is enough.
    folder.Write("init/indication/blended.ini", "sprite = 1\nindicationobjectoverlayname = blended_o\n");
    folder.Write("init/indication/named.ini",
                 "sprite = 1\nindicationobjectname = named\nindicationobjectoverlay = 1\n");
    // Flag and name are both there, but without sprite the entry stays plain.
    folder.Write("init/indication/notasprite.ini", "indicationobjectname = plain\nindicationobjectoverlay = 1\n");
    // Sprite and flag without any picture name give no overlay either.
    folder.Write("init/indication/nopicture.ini", "sprite = 1\nindicationobjectoverlay = 1\n");
    StartStore(folder.ProgramPath());
    IndicationSystem indications;
    indications.LoadSettings(L"indication", L"indicationobject");
    indications.LoadEntries();
    const std::vector<std::pair<std::wstring, bool>> expected = {
        {L"blended", true}, {L"happy", false}, {L"named", true}, {L"nopicture", false}, {L"notasprite", false}};
    EXPECT_EQ(Entries(indications), expected);
    // The files were written as happy, blended, named and so on; index 1 shows that the order
    // comes from the folder and not from the order of writing.
    EXPECT_EQ(indications.FindEntryIndexByName(L"happy"), 1);

    // Without the folder there is nothing to add, and what was read stays.
    indications.LoadSettings(L"nosuchfolder", L"indicationobject");
    indications.LoadEntries();
    EXPECT_EQ(indications.GetEntries().size(), expected.size());
}

// The three texts reach the entry unchanged, and a missing key gives an empty text. hasPictures is
// true as soon as one of the two picture names is set; the folder does not count towards it.
TEST_F(IndicationEntriesTest, EntriesTakeTheirPicturesFromTheData)
{
    folder.Write("init/datatypes.ini", "indicationpicture = string\nindicationalternativepicture = string\n"
                                       "indicationpicturefolder = string\n");
    // The doubled backslashes are C++ escapes: the file holds single ones, and they must come back
    // the same way.
    folder.Write("init/indication/both.ini", "indicationpicture = both_n\nindicationalternativepicture = both_a\n"
                                             "indicationpicturefolder = menu\\icon\\indication\n");
    folder.Write("init/indication/normal.ini", "indicationpicture = normal_n\nindicationpicturefolder = pics\n");
    folder.Write("init/indication/alternative.ini",
                 "indicationalternativepicture = alternative_a\nindicationpicturefolder = pics\n");
    folder.Write("init/indication/nofolder.ini", "indicationpicture = nofolder_n\n");
    folder.Write("init/indication/onlyfolder.ini", "indicationpicturefolder = pics\n");
    StartStore(folder.ProgramPath());
    IndicationSystem indications;
    indications.LoadSettings(L"indication", L"indicationobject");
    indications.LoadEntries();
    const struct
    {
        const wchar_t* name;
        bool hasPictures;
        const wchar_t* folder;
        const wchar_t* normal;
        const wchar_t* alternative;
    } cases[] = {
        {L"both", true, L"menu\\icon\\indication", L"both_n", L"both_a"},
        {L"normal", true, L"pics", L"normal_n", L""},
        {L"alternative", true, L"pics", L"", L"alternative_a"},
        // Named pictures without a folder: the screens find none, as for an entry without any.
        {L"nofolder", true, L"", L"nofolder_n", L""},
        {L"onlyfolder", false, L"pics", L"", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        const int index = indications.FindEntryIndexByName(c.name);
        // Must stop the test before the cast below, which would turn a negative index into a huge
        // one.
        ASSERT_GE(index, 0);
        const IndicationSystem::IndicationEntry& entry = indications.GetEntries()[static_cast<std::size_t>(index)];
        EXPECT_EQ(entry.hasPictures, c.hasPictures);
        EXPECT_EQ(entry.pictureFolder, c.folder);
        EXPECT_EQ(entry.pictureName, c.normal);
        EXPECT_EQ(entry.alternativePictureName, c.alternative);
    }
}

// Reads the real data instead of files written here, so removing or renaming one of these
// indications in the bundled folder fails this test.
TEST_F(IndicationEntriesTest, TheBundledDataHasTheIndicationsOfTheKeeperAndTheButchery)
{
    StartStore(BundledDataFolder());
    IndicationSystem indications;
    indications.LoadSettings(L"indication", L"indicationobject");
    indications.LoadEntries();
    // EXPECT instead of ASSERT in the loop lets one run report every missing name.
    for (const wchar_t* name : {L"happy", L"blockedanimal", L"blockedfeeder", L"emptyflesh", L"flesh", L"closed"})
    {
        EXPECT_GE(indications.FindEntryIndexByName(name), 0) << std::string(name, name + std::wcslen(name));
    }
}
} // namespace indicationentries
