// The map selections on the test GUI: the list built from a scan, the header read from level
// files, the detail area of saved and unavailable levels, the start with the player's start
// values, the credits repeat and the campaign's choice of the first unsolved mission. The level
// access is a table of the test's own behind the screens' hooks.
#include "ScreenTest.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/XMLDocument.h"
#include "game/screens/GuiCampaignMenu.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiMapSelection.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlStartCredits.h"

#include <map>
#include <optional>

namespace
{
// What the level access answers, and what it was asked.
struct FakeLevels
{
    // Handed out as it stands by the scan hook, in this order, which is also the order of the
    // rows. Tests change the kind or item index of a record after adding it.
    std::vector<MapScanRecord> scan;
    // An empty name is a gap in the campaign's list and not a mission.
    std::vector<std::wstring> missions;
    // Keyed by file name with its extension and used for free maps and missions alike. A name that
    // is missing makes the lookup fail, which is not the same as bits of 0.
    std::map<std::wstring, std::uint32_t> bits;
    // A mission that is missing here gets an empty path, so its header cannot be read.
    std::map<std::wstring, std::wstring> missionPaths;
    bool contentBackEnd = false;
    // Title and description by item index. An index that is missing stands for an item the back
    // end does not know.
    std::map<std::int32_t, std::pair<std::wstring, std::wstring>> items;
    int startResult = LevelStartResult::kStarted;
    struct Start
    {
        std::wstring fileName;
        std::wstring folder;
        LevelSettingsRecord record;
    };
    // One entry for each start asked for, whether or not it succeeds, so a test can tell a refused
    // start from a failed one.
    std::vector<Start> starts;
};

// The hooks have no captures that could carry the table, so they read it through this pointer.
// SetUp sets it before it installs them.
FakeLevels* g_levels = nullptr;

ScreensHooks FakeLevelHooks()
{
    ScreensHooks hooks;
    hooks.scanMaps = [](std::vector<MapScanRecord>& out)
    {
        out = g_levels->scan;
        // An empty scan is reported as a failure, as is an empty mission list below.
        return !out.empty();
    };
    hooks.getMissionList = [](std::vector<std::wstring>& out)
    {
        out = g_levels->missions;
        return !out.empty();
    };
    // One lookup serves both the free maps and the missions. On a miss it returns false and leaves
    // the caller's bits untouched.
    const auto findBits = [](const std::wstring& name, std::uint32_t& bits)
    {
        const auto found = g_levels->bits.find(name);
        if (found == g_levels->bits.end())
        {
            return false;
        }
        bits = found->second;
        return true;
    };
    hooks.findFreeMapBits = findBits;
    hooks.findMissionBits = findBits;
    hooks.startMap =
        [](const std::wstring& name, const std::wstring& folder, std::int32_t, const LevelSettingsRecord& record)
    {
        // The start is recorded before the result is returned, so a start that is set to fail is
        // counted as well.
        g_levels->starts.push_back({name, folder, record});
        return g_levels->startResult;
    };
    hooks.startMission = [](const std::wstring& name, const LevelSettingsRecord& record)
    {
        // Missions have no folder; the empty string keeps the record in the same shape as that of
        // a free map.
        g_levels->starts.push_back({name, std::wstring(), record});
        return g_levels->startResult;
    };
    hooks.findMapPath = [](const std::wstring& name)
    {
        const auto found = g_levels->missionPaths.find(name);
        return found == g_levels->missionPaths.end() ? std::wstring() : found->second;
    };
    hooks.readLevelSettings = [](XMLDocument& document, LevelSettingsRecord& record)
    {
        // Returning without Leave is right here, as Leave is called just when the block was
        // entered.
        if (!document.Enter("locationsettings", true))
        {
            return false;
        }
        bool flag = false;
        // The result counts only if the variable was read, so a missing one is false and cannot
        // take over what flag held before. Disposalenabled is not read here although WriteLevel
        // writes it, so that field keeps whatever the record had.
        record.unlimitedCreditLine = document.GetBool("unlimitedcreditline", flag, true) && flag;
        record.unlockedFacilities = document.GetBool("unlockedfacilities", flag, true) && flag;
        document.Leave();
        return true;
    };
    hooks.hasContentBackEnd = [] { return g_levels->contentBackEnd; };
    hooks.findContentItem = [](std::int32_t index, std::wstring& title, std::wstring& description)
    {
        const auto found = g_levels->items.find(index);
        if (found == g_levels->items.end())
        {
            return false;
        }
        title = found->second.first;
        description = found->second.second;
        return true;
    };
    return hooks;
}

class MapTestApplication : public TestApplication
{
public:
    bool IsEditorDialogOpen() override { return editorDialog; }
    // Replaces the folder list kept by the base class, which lets the screen look for level
    // pictures below the temporary data folder.
    void SetInitFolders(std::vector<std::wstring> folders) { m_initFolders = std::move(folders); }
    // Off unless a test turns it on; an open editor dialog lets a level start that is not
    // available.
    bool editorDialog = false;
};

// The header blocks of a level file; an unset field is left out.
struct LevelHeader
{
    // The defaults make a header that the screen accepts, so a test changes just the field it is
    // about. They are also the source of the 256 tiles, 25000 credits and park level 3 expected
    // below.
    std::string edition = "qm1";
    std::optional<std::int32_t> version = 69;
    std::optional<std::int32_t> tiles = 256;
    std::optional<std::int64_t> deposit = 25000;
    // The park level is taken from the last month, so with 12 months it is written in block 11.
    // With 0 months there is no block, and it stands directly under monthdata.
    std::optional<std::uint32_t> months = 1;
    std::optional<std::int32_t> parkLevel = 3;
    bool unlimitedCredit = false;
    bool unlockedFacilities = true;
};

class MapSelectionTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The application made by the base fixture is destroyed before the new one is constructed,
        // so that the two do not exist at the same time.
        application.reset();
        auto own = std::make_unique<MapTestApplication>();
        // Kept beside the owning pointer, which holds the base type, so that tests can reach the
        // editor flag.
        mapApplication = own.get();
        mapApplication->SetInitFolders({ProgramPathOf("data")});
        application = std::move(own);
        g_levels = &levels;
        ScreensHooks::Install(FakeLevelHooks());
        // The same 0.02 by which Ticks moves the clock, so that one pass there makes one tick.
        EVENTSYSTEM()->SetTickInterval(0.02f);
        // Forest has a name and a description here and the other maps have neither. The size 0x0
        // has its own text, because that is the size of a level whose header could not be read.
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                       L"forest\tmapname\tThe Forest\n"
                                       L"forest\tmapdescription\tTrees everywhere\n"
                                       L"mapsize256x256\tglobal\tLarge\n"
                                       L"mapsize0x0\tglobal\tUnknown size\n"
                                       L"UnlimitedCreditLine\tmapselection\tUnlimited credit\n"
                                       L"linkedugcitemid\tmapselection\tMade from\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        LANGUAGE()->SelectFolder(L"mapselection");
        WriteIconSizes();
        // Loading the icons needs the sizes written just before. The layout is written last, but
        // still ahead of any Init, which reads it.
        ASSERT_TRUE(GuiLoadGameIcons());
        WriteLayout();
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        g_levels = nullptr;
        ScreenTest::TearDown();
    }

    // The two parameters each take away something the screen needs: the picture that marks the
    // selected row, and the vector form of the option labels. The defaults give a layout that
    // loads.
    void WriteLayout(bool withHighlight = true, const std::string& settingType = "Text_Vector")
    {
        // The rows ending in _Vector are laid out 1 by 2, one element for each option: index 0 is
        // the unlimited credit line and index 1 the unlocked facilities. The four button and
        // picture vectors have to keep that same order, as the tests index all of them alike.
        std::string table = "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|VecUVOffsetX|"
                            "VecUVOffsetY\n"
                            "ScrollableContainer|maplist|||0.05|0.1|0.4|0.6\n"
                            "ScrollableContainer|mapdescription|||0.5|0.5|0.4|0.2\n"
                            "Picture|containerback||rowback|0.05|0.1|0.4|0.06\n"
                            "Text|mapname|||0.07|0.11|0.3|0.04\n"
                            "Picture|solved||icon|0.4|0.1|0.03|0.04\n"
                            "Picture|locked||icon|0.4|0.1|0.03|0.04\n"
                            "Picture|unlocked||icon|0.4|0.1|0.03|0.04\n"
                            "Picture|ostrendolevel||icon|0.36|0.1|0.03|0.04\n"
                            "Picture|locallevel||icon|0.36|0.1|0.03|0.04\n"
                            "Picture|steamlevel||icon|0.36|0.1|0.03|0.04\n"
                            "Button|back||button|0.05|0.9|0.1|0.05\n"
                            "Button|continue||button|0.8|0.9|0.1|0.05\n"
                            "Picture|scroll_maplist_top||arrow|0.45|0.1|0.02|0.02\n"
                            "Picture|scroll_maplist_bottom||arrow|0.45|0.68|0.02|0.02\n"
                            "Picture|scroll_maplist_back||track|0.45|0.12|0.02|0.56\n"
                            "Picture|scroll_maplist_thumb||thumb|0.45|0.12|0.02|0.05\n"
                            "Picture|scroll_mapdescription_top||arrow|0.9|0.5|0.02|0.02\n"
                            "Picture|scroll_mapdescription_bottom||arrow|0.9|0.68|0.02|0.02\n"
                            "Picture|scroll_mapdescription_back||track|0.9|0.52|0.02|0.16\n"
                            "Picture|scroll_mapdescription_thumb||thumb|0.9|0.52|0.02|0.05\n"
                            "Text|size|||0.5|0.45|0.2|0.04\n"
                            "Picture|editormode||icon|0.5|0.05|0.1|0.04\n"
                            "Picture|mapshot||shot|0.5|0.1|0.4|0.3\n"
                            "Text|creditsvalue|||0.6|0.75|0.1|0.04\n"
                            "Text|credits|||0.5|0.75|0.1|0.04\n"
                            "Button|increase_credits||button|0.72|0.75|0.03|0.04\n"
                            "Button|decrease_credits||button|0.76|0.75|0.03|0.04\n"
                            "Button|decrease_level||button|0.72|0.8|0.03|0.04\n"
                            "Button|increase_level||button|0.76|0.8|0.03|0.04\n"
                            "Picture|levelfull||bar|0.5|0.8|0.2|0.04\n"
                            "Picture|levelempty||bar|0.5|0.8|0.2|0.04\n" +
                            settingType +
                            "|setting|||0.5|0.85|0.2|0.03|1|2|0|0.04\n"
                            "Button_Vector|disable||button|0.72|0.85|0.03|0.03|1|2|0|0.04\n"
                            "Button_Vector|enable||button|0.76|0.85|0.03|0.03|1|2|0|0.04\n"
                            "Picture_Vector|enable_dis||icon|0.8|0.85|0.03|0.03|1|2|0|0.04\n"
                            "Picture_Vector|disable_dis||icon|0.84|0.85|0.03|0.03|1|2|0|0.04\n";
        if (withHighlight)
        {
            table += "Picture|containerselected||highlight|0.05|0.1|0.4|0.06\n";
        }
        WriteTable("menu/mapselection.txt", table);
        // Each texture named in the table needs a file here, so a new texture name in the layout
        // has to be added to this list too.
        for (const char* picture : {"rowback", "icon", "button", "arrow", "track", "thumb", "shot", "bar", "highlight"})
        {
            AddPicture(std::string("cast/menu/mapselection/") + picture + ".tga");
        }
    }

    // A level file below the temporary folder; its program path.
    std::wstring WriteLevel(const std::string& relative, const LevelHeader& header)
    {
        const std::wstring path = Touch(relative);
        XMLDocument document;
        EXPECT_TRUE(document.Open(path, XMLDocument::kCreate));
        document.SetString("game", header.edition);
        // An optional that is not set writes no variable at all, which is how the tests make a
        // header with a missing field instead of a zero one.
        if (header.version)
        {
            document.SetLong("version", *header.version);
        }
        document.Enter("ground");
        document.SetLong("heightscale", 1);
        if (header.tiles)
        {
            document.SetLong("numtiles", *header.tiles);
        }
        document.Leave();
        if (header.deposit)
        {
            document.Enter("ecosim");
            document.SetInt64("deposit", *header.deposit);
            document.Leave();
        }
        if (header.months)
        {
            document.Enter("monthdata");
            document.SetULong("monthdatasize", *header.months);
            // Without months the park level goes directly into the monthdata block, where the
            // screen has to look for it when the count is 0.
            if (*header.months == 0 && header.parkLevel)
            {
                document.SetInt("parklevel", *header.parkLevel);
            }
            if (*header.months > 0)
            {
                // Just the last month gets a block: a count of 12 writes "11" and nothing for the
                // months before, so reading any other month would not find the park level.
                document.Enter(std::to_string(*header.months - 1));
                // Keeps the month's block in place with something in it even when the park level
                // is left out.
                document.SetLong("visitors", 10);
                if (header.parkLevel)
                {
                    document.SetInt("parklevel", *header.parkLevel);
                }
                document.Leave();
            }
            document.Leave();
        }
        document.Enter("locationsettings");
        document.SetBool("unlimitedcreditline", header.unlimitedCredit);
        document.SetBool("unlockedfacilities", header.unlockedFacilities);
        document.SetBool("disposalenabled", true);
        document.Leave();
        EXPECT_TRUE(document.Close());
        return path;
    }

    // A free map of the game's own set in the temporary "levels" folder.
    void AddFreeMap(const std::string& name, std::uint32_t bits, const LevelHeader& header = {})
    {
        WriteLevel("levels/" + name + ".loc", header);
        MapScanRecord record;
        // Widens the name one character at a time, which is enough for the plain ASCII names used
        // here.
        record.fileName = std::wstring(name.begin(), name.end()) + L".loc";
        record.folder = ProgramPathOf("levels");
        levels.scan.push_back(record);
        // The key has to be the file name with its extension, since that is what the screen asks
        // with. Adding the same name again replaces the bits, which the loops rely on after they
        // clear the scan.
        levels.bits[record.fileName] = bits;
    }

    // Fetches the shared screen, so a loop that changes the scan calls this again to get a list
    // built anew. Such loops hide the screen first.
    GuiMapSelection* ShowFreePlay()
    {
        GuiMapSelection* screen = GUIMAPSELECTION();
        screen->Init(true);
        screen->Show();
        return screen;
    }

    static gui::Button* ButtonOf(gui::Container* screen, const wchar_t* name)
    {
        // Null both when nothing has that name and when what was found is not a button.
        return dynamic_cast<gui::Button*>(screen->FindChild(name, gui::GuiTypeButton, false, false));
    }

    // A click as the toolkit delivers it: the click before the release.
    static void Click(gui::Component* button)
    {
        // The credits buttons need the whole sequence: the press starts the repeat and the release
        // ends it. A quick click like this one comes out as a single step.
        button->FireEvent(gui::GuiEventMousePressL);
        button->FireEvent(gui::GuiEventClicked);
        button->FireEvent(gui::GuiEventMouseReleaseL);
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock is a member and runs on between calls, so the event system does not see
            // time go backwards when a test calls this several times.
            clock += 0.02f;
            EVENTSYSTEM()->Update(clock);
        }
    }

    // Lives as long as the fixture, so every test starts with empty tables and with starts that
    // succeed.
    FakeLevels levels;
    MapTestApplication* mapApplication = nullptr;
    float clock = 0.0f;
};
} // namespace

TEST_F(MapSelectionTest, TheListShowsOneRowPerLevelWithBackgroundsOnEvenRowsAndKindIcons)
{
    for (const char* name : {"forest", "desert", "arctic", "jungle", "savanna"})
    {
        AddFreeMap(name, LevelAccessBits::kAvailable);
    }
    // The kinds are set by position after all maps are added: index 1 is desert and index 3 is
    // jungle. The other three keep the default, the game's own set.
    levels.scan[1].kind = LevelKind::kLocal;
    levels.scan[3].kind = LevelKind::kWorkshop;
    GuiMapSelection* screen = ShowFreePlay();
    ASSERT_TRUE(screen->loaded);

    const auto& rows = screen->GetRows();
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Rows 0, 2 and 4 carry a texture, and rows 1 and 3 have none.
        EXPECT_EQ(TextureOf(rows[i]->background).empty(), i % 2 == 1) << "even rows copy the row background";
        EXPECT_EQ(rows[i]->ownSetIcon->visible, screen->GetEntries()[i].kind == LevelKind::kOwnSet);
        EXPECT_EQ(rows[i]->localIcon->visible, screen->GetEntries()[i].kind == LevelKind::kLocal);
        EXPECT_EQ(rows[i]->workshopIcon->visible, screen->GetEntries()[i].kind == LevelKind::kWorkshop);
        EXPECT_EQ(rows[i]->highlight->visible, i == 0) << "the first row is selected at show";
    }
    EXPECT_EQ(rows[0]->nameText->text, L"The Forest") << "own maps show their language name";
    // Desert is local and has no name in the text table, so its row shows the file name without
    // the extension.
    EXPECT_EQ(rows[1]->nameText->text, L"desert");
    // The label is built from the tile count: 256 looks up mapsize256x256, which the table
    // translates as Large.
    EXPECT_EQ(screen->GetSizeText()->text, L"Large");
    EXPECT_EQ(screen->GetDescriptionText()->text, L"Trees everywhere");
    EXPECT_EQ(screen->GetCreditsText()->text, L"25000");
    EXPECT_FALSE(screen->GetContinueButton()->IsDisabled());
}

TEST_F(MapSelectionTest, NamesWithAnOriginFollowTheContentBackEnd)
{
    struct Case
    {
        std::int32_t kind;
        bool backEnd;
        bool itemKnown;
        std::wstring itemTitle;
        std::wstring shown;
    };
    // With a back end, a local level loses the part up to the @. A workshop level shows its item's
    // title, or the shortened name if that title is empty. If the item is unknown, or there is no
    // back end, the full file name stays.
    const Case cases[] = {
        {LevelKind::kLocal, true, false, L"", L"zoo"},
        {LevelKind::kLocal, false, false, L"", L"maker@zoo"},
        {LevelKind::kWorkshop, true, true, L"Grand Zoo", L"Grand Zoo"},
        {LevelKind::kWorkshop, true, true, L"", L"zoo"},
        {LevelKind::kWorkshop, true, false, L"", L"maker@zoo"},
        {LevelKind::kWorkshop, false, true, L"Grand Zoo", L"maker@zoo"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.kind << " " << test.backEnd << " " << test.itemKnown);
        levels.scan.clear();
        levels.items.clear();
        AddFreeMap("maker@zoo", 0);
        levels.scan[0].kind = test.kind;
        // The number by which the screen asks for the item; it has to match the key used in
        // levels.items below.
        levels.scan[0].itemIndex = 7;
        levels.contentBackEnd = test.backEnd;
        if (test.itemKnown)
        {
            levels.items[7] = {test.itemTitle, L"About the zoo"};
        }
        GuiMapSelection* screen = ShowFreePlay();
        ASSERT_EQ(screen->GetRows().size(), 1u);
        EXPECT_EQ(screen->GetRows()[0]->nameText->text, test.shown);
        screen->Hide();
    }
}

TEST_F(MapSelectionTest, TheHeaderIsReadFromTheLevelFileOrLeftUnread)
{
    struct Case
    {
        const char* what;
        LevelHeader header;
        bool read;
        std::uint32_t tiles;
        std::int32_t parkLevel;
        std::wstring sizeText;
    };
    // Version 3 may lack numtiles and is still read, with a tile count of 0. Version 4 may not:
    // there the missing value makes the whole header count as unread.
    LevelHeader version3;
    version3.version = 3;
    version3.tiles.reset();
    LevelHeader version4;
    version4.tiles.reset();
    LevelHeader twelveMonths;
    twelveMonths.months = 12;
    twelveMonths.parkLevel = 4;
    LevelHeader noMonths;
    noMonths.months = 0;
    noMonths.parkLevel = 2;
    LevelHeader noParkLevel;
    noParkLevel.parkLevel.reset();
    LevelHeader otherEdition;
    otherEdition.edition = "zt2";
    LevelHeader noVersion;
    noVersion.version.reset();
    // A header that is not read leaves the defaults, 0 tiles and park level 1. A header that is
    // read but has no park level gives 0 instead, so the two cases can be told apart.
    const Case cases[] = {
        {"version 3 without numtiles", version3, true, 0, 3, L"Unknown size"},
        {"version 4 without numtiles", version4, false, 0, 1, L"Unknown size"},
        {"twelve months", twelveMonths, true, 256, 4, L"Large"},
        {"month count 0", noMonths, true, 256, 2, L"Large"},
        {"no park level", noParkLevel, true, 256, 0, L"Large"},
        {"another edition", otherEdition, false, 0, 1, L"Unknown size"},
        {"no version", noVersion, false, 0, 1, L"Unknown size"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Each case writes the same forest.loc again, so the old record has to go or the list
        // would hold the level twice.
        levels.scan.clear();
        AddFreeMap("forest", LevelAccessBits::kAvailable, test.header);
        GuiMapSelection* screen = ShowFreePlay();
        const auto& entry = screen->GetEntries().at(0);
        EXPECT_EQ(entry.headerRead, test.read);
        EXPECT_EQ(entry.tileCount, test.tiles);
        EXPECT_EQ(entry.startParkLevel, test.parkLevel);
        EXPECT_EQ(entry.startCredits, test.read ? 25000 : 0);
        // The file sets the unlocked facilities but not the unlimited credit line, so exactly that
        // one flag is expected. An unread header sets no flag at all.
        EXPECT_EQ(entry.optionFlags, test.read ? GuiBaseMapSelection::kOptionUnlockedFacilities : 0u);
        EXPECT_EQ(screen->GetSizeText()->text, test.sizeText);
        // Each park level fills a fifth of the bar: level 4 gives 0.8, and level 0 leaves it
        // empty.
        EXPECT_FLOAT_EQ(screen->GetLevelBar()->fillFraction, test.parkLevel * 0.2f);
        screen->Hide();
    }
}

TEST_F(MapSelectionTest, FilesThatAreNoLevelKeepTheDefaultsAndNoPicture)
{
    AddFreeMap("forest", LevelAccessBits::kAvailable);
    temp.Write("levels/broken.loc", "this is not a document");
    MapScanRecord broken;
    broken.fileName = L"broken.loc";
    broken.folder = ProgramPathOf("levels");
    levels.scan.push_back(broken);
    // Same folder, but no file of this name is written, so opening it fails where broken.loc fails
    // on its content. Both must end in the same defaults.
    MapScanRecord missing = broken;
    missing.fileName = L"missing.loc";
    levels.scan.push_back(missing);
    // Named after the level without its extension, and placed in the levelshots folder below the
    // data folder that SetUp gave the application.
    AddPicture("data/levelshots/forest.png", 128, 96);

    GuiMapSelection* screen = ShowFreePlay();
    EXPECT_TRUE(screen->GetMapShot()->visible) << "the shot of the data folder's levelshots";
    EXPECT_NE(TextureOf(screen->GetMapShot()).find(L"forest.png"), std::wstring::npos);
    for (std::uint32_t row : {1u, 2u})
    {
        SCOPED_TRACE(row);
        // Pressing a row selects it and refreshes the detail area. The forest's picture was
        // showing before, so it has to be taken down here.
        screen->OnEntryPressed(screen->GetRows()[row]);
        const auto& entry = screen->GetEntries()[row];
        EXPECT_FALSE(entry.headerRead);
        EXPECT_EQ(entry.startCredits, 0);
        EXPECT_EQ(entry.startParkLevel, 1);
        EXPECT_FALSE(screen->GetMapShot()->visible) << "a level without a picture shows none";
        EXPECT_FALSE(screen->ReadMapInfo(row)) << "an unread header is tried again";
    }
    // An index past the end of the list is refused instead of being read.
    EXPECT_FALSE(screen->ReadMapInfo(99));
}

TEST_F(MapSelectionTest, ALevelWithoutADescriptionShowsNoneOfTheLevelBefore)
{
    AddFreeMap("forest", LevelAccessBits::kAvailable);
    // This level has no description text, while the forest selected first has one; without
    // clearing, the forest's text would stay in the detail area.
    AddFreeMap("maker@zoo", 0);
    levels.scan[1].kind = LevelKind::kLocal;
    GuiMapSelection* screen = ShowFreePlay();
    EXPECT_EQ(screen->GetDescriptionText()->text, L"Trees everywhere");
    screen->OnEntryPressed(screen->GetRows()[1]);
    EXPECT_EQ(screen->GetDescriptionText()->text, L"");
}

TEST_F(MapSelectionTest, ShowingTheSameLevelAgainKeepsItsPicture)
{
    AddFreeMap("forest", LevelAccessBits::kAvailable);
    AddPicture("data/levelshots/forest.png", 128, 96);
    GuiMapSelection* screen = ShowFreePlay();
    ASSERT_TRUE(screen->GetMapShot()->visible);
    // The name is kept for looking the texture up in the pool later, when the picture itself may
    // no longer hold it.
    const std::wstring shot = TextureOf(screen->GetMapShot());

    // Every change of the shown level loads its picture again: the pool hands back the texture
    // the picture already holds, which must stay alive.
    screen->GetDisableButtons()[0]->FireEvent(gui::GuiEventClicked);
    screen->OnEntryPressed(screen->GetRows()[0]);
    gui::GuiTexture* pooled = gui::GUITEXTUREMANAGER()->FindByName(shot);
    ASSERT_NE(pooled, nullptr) << "the shown picture left the pool";
    // The same texture object is expected, not a second copy loaded from the file.
    EXPECT_EQ(screen->GetMapShot()->texture, pooled);
    EXPECT_TRUE(screen->GetMapShot()->visible);
    screen->Hide();
    // With the picture's hold gone, nothing else may keep the texture in the pool; otherwise each
    // level shown would leave its picture behind.
    EXPECT_EQ(gui::GUITEXTUREMANAGER()->FindByName(shot), nullptr) << "hiding releases it";
}

TEST_F(MapSelectionTest, ASavedLevelShowsItsOptionsAsPicturesAndFixesTheStartValues)
{
    // Saved but not available. Its options and start values belong to the saved game, so they are
    // shown but can no longer be changed.
    AddFreeMap("forest", LevelAccessBits::kSaved);
    AddFreeMap("desert", 0);
    GuiMapSelection* screen = ShowFreePlay();
    ASSERT_TRUE(screen->loaded);

    EXPECT_FALSE(screen->GetContinueButton()->IsDisabled()) << "a saved level continues though unavailable";
    for (gui::Button* button : screen->GetEnableButtons())
    {
        EXPECT_FALSE(button->visible);
    }
    for (gui::Button* button : screen->GetDisableButtons())
    {
        EXPECT_FALSE(button->visible);
    }
    // Unlocked facilities is set in the file, the credit line is not.
    EXPECT_FALSE(screen->GetEnablePictures()[0]->visible);
    EXPECT_TRUE(screen->GetDisablePictures()[0]->visible);
    EXPECT_TRUE(screen->GetEnablePictures()[1]->visible);
    EXPECT_FALSE(screen->GetDisablePictures()[1]->visible);
    // The level buttons stay on the screen but are disabled, while the buttons of the credits
    // control are hidden.
    EXPECT_TRUE(screen->GetIncreaseLevelButton()->IsDisabled());
    EXPECT_TRUE(screen->GetDecreaseLevelButton()->IsDisabled());
    EXPECT_FALSE(screen->GetCreditsSpin()->GetIncreaseButton()->visible);

    // The unavailable, unsaved one: nothing starts it but an open editor dialog.
    screen->OnEntryPressed(screen->GetRows()[1]);
    EXPECT_TRUE(screen->GetContinueButton()->IsDisabled());
    // One of the two buttons has to show and the other not: for a level that is not saved the
    // options can be switched again.
    EXPECT_FALSE(screen->GetEnableButtons()[1]->visible == screen->GetDisableButtons()[1]->visible);
    // A double click is a second way to start a level and has to obey the same rule as the
    // continue button, so no start may be recorded.
    screen->GetRows()[1]->FireEvent(gui::GuiEventMouseDoubleClickL);
    EXPECT_TRUE(levels.starts.empty());
    // The flag is asked for at the time of the double click, so the screen does not have to be
    // shown again.
    mapApplication->editorDialog = true;
    screen->GetRows()[1]->FireEvent(gui::GuiEventMouseDoubleClickL);
    ASSERT_EQ(levels.starts.size(), 1u);
    EXPECT_EQ(levels.starts[0].fileName, L"desert.loc");
}

TEST_F(MapSelectionTest, OptionsFlipAndPressingTheRowAgainUndoesOnlyTheStartValues)
{
    AddFreeMap("forest", LevelAccessBits::kAvailable);
    GuiMapSelection* screen = ShowFreePlay();
    ASSERT_TRUE(screen->loaded);
    // Option 0 is off: its disable button shows, and a click on it sets the option.
    ASSERT_TRUE(screen->GetDisableButtons()[0]->visible);
    screen->GetDisableButtons()[0]->FireEvent(gui::GuiEventClicked);
    EXPECT_TRUE(screen->GetEnableButtons()[0]->visible);
    EXPECT_FALSE(screen->GetDisableButtons()[0]->visible);
    // Option 1 was on from the file, so its enable button is the visible one and a click clears
    // it. Together the two clicks swap the flags, leaving the unlimited credit line alone.
    screen->GetEnableButtons()[1]->FireEvent(gui::GuiEventClicked);
    EXPECT_EQ(screen->GetEntries()[0].optionFlags, GuiBaseMapSelection::kOptionUnlimitedCreditLine);

    // One step up each: park level 3 becomes 4, and 25000 credits become 26000.
    screen->IncreaseStartLevel();
    Click(screen->GetCreditsSpin()->GetIncreaseButton());
    EXPECT_EQ(screen->GetEntries()[0].startParkLevel, 4);
    EXPECT_EQ(screen->GetEntries()[0].startCredits, 26000);

    // Pressing the selected row again restores the start values of the level file. The options
    // keep the player's choice, and the exact comparison below shows that no changed flag is left
    // either.
    screen->OnEntryPressed(screen->GetRows()[0]);
    const auto& entry = screen->GetEntries()[0];
    EXPECT_EQ(entry.startParkLevel, 3);
    EXPECT_EQ(entry.startCredits, 25000);
    EXPECT_EQ(entry.optionFlags, GuiBaseMapSelection::kOptionUnlimitedCreditLine);
    EXPECT_TRUE(screen->GetRows()[0]->highlight->visible);
}

TEST_F(MapSelectionTest, StartLevelStaysBetweenOneAndFiveAndAnUntouchedLevelPassesNoValues)
{
    LevelHeader top;
    top.parkLevel = 5;
    AddFreeMap("forest", LevelAccessBits::kAvailable, top);
    GuiMapSelection* screen = ShowFreePlay();
    EXPECT_FLOAT_EQ(screen->GetLevelBar()->fillFraction, 1.0f);
    // Already at the top, so nothing changes, and the level must not be marked as changed by the
    // player either.
    screen->IncreaseStartLevel();
    EXPECT_EQ(screen->GetEntries()[0].startParkLevel, 5);
    EXPECT_EQ(screen->GetEntries()[0].optionFlags & GuiBaseMapSelection::kParkLevelChanged, 0u);
    // Four steps lead from 5 down to 1; the other two must have no effect.
    for (int i = 0; i < 6; ++i)
    {
        screen->DecreaseStartLevel();
    }
    EXPECT_EQ(screen->GetEntries()[0].startParkLevel, 1);
    // Brings the level back to the file's 5 and clears the changed flag, so the start below counts
    // as untouched.
    screen->OnEntryPressed(screen->GetRows()[0]);
    EXPECT_EQ(screen->GetEntries()[0].optionFlags & GuiBaseMapSelection::kParkLevelChanged, 0u);

    screen->GetContinueButton()->FireEvent(gui::GuiEventClicked);
    ASSERT_EQ(levels.starts.size(), 1u);
    const LevelSettingsRecord& record = levels.starts[0].record;
    EXPECT_EQ(levels.starts[0].folder, ProgramPathOf("levels"));
    // Without the has-flags the values stay at -1, which leaves the deposit and park level of the
    // level file in force.
    EXPECT_FALSE(record.hasCredits);
    EXPECT_FALSE(record.hasParkLevel);
    EXPECT_EQ(record.credits, -1);
    EXPECT_EQ(record.parkLevel, -1);
    EXPECT_TRUE(record.unlockedFacilities);
    EXPECT_TRUE(record.disposalEnabled);
    EXPECT_FALSE(screen->IsShown() || screen->IsShowing()) << "a started level hides the screen";

    // Changed values go with their has-flags.
    screen->Show();
    // The level is back at 5 and the credits at 25000, so one step down each gives 4 and 24000.
    screen->DecreaseStartLevel();
    Click(screen->GetCreditsSpin()->GetDecreaseButton());
    screen->GetContinueButton()->FireEvent(gui::GuiEventClicked);
    ASSERT_EQ(levels.starts.size(), 2u);
    EXPECT_TRUE(levels.starts[1].record.hasParkLevel);
    EXPECT_EQ(levels.starts[1].record.parkLevel, 4);
    EXPECT_TRUE(levels.starts[1].record.hasCredits);
    EXPECT_EQ(levels.starts[1].record.credits, 24000);
}

TEST_F(MapSelectionTest, CreditStepsStopAtZeroAndAHundredThousand)
{
    struct Case
    {
        std::int64_t start;
        bool increase;
        std::int64_t result;
    };
    // A step is 1000 and the result is held between 0 and 100000. 99500 would become 100500 and
    // stops at 100000; 800 would fall below 0. A file may start above the limit: 150000 drops to
    // 100000 even when increased.
    const Case cases[] = {{99500, true, 100000}, {800, false, 0}, {150000, true, 100000}, {0, false, 0}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.start);
        levels.scan.clear();
        LevelHeader header;
        header.deposit = test.start;
        AddFreeMap("forest", LevelAccessBits::kAvailable, header);
        GuiMapSelection* screen = ShowFreePlay();
        gui::SpinControlStartCredits* spin = screen->GetCreditsSpin();
        Click(test.increase ? spin->GetIncreaseButton() : spin->GetDecreaseButton());
        const auto& entry = screen->GetEntries()[0];
        EXPECT_EQ(entry.startCredits, test.result);
        // The flag follows the value and not the click: decreasing from 0 stays at 0 and does not
        // count as a change.
        EXPECT_EQ((entry.optionFlags & GuiBaseMapSelection::kCreditsChanged) != 0, test.result != test.start);
        EXPECT_EQ(screen->GetCreditsText()->text, std::to_wstring(test.result));
        screen->Hide();
    }
}

TEST_F(MapSelectionTest, AHeldCreditsButtonRepeatsUntilReleasedOrHidden)
{
    LevelHeader header;
    // Starting from 0 leaves the credits equal to the sum of the steps made.
    header.deposit = 0;
    AddFreeMap("forest", LevelAccessBits::kAvailable, header);
    GuiMapSelection* screen = ShowFreePlay();
    gui::Component* increase = screen->GetCreditsSpin()->GetIncreaseButton();
    // Reads the entry anew at each call, since the repeat changes it between the checks.
    const auto credits = [&] { return screen->GetEntries()[0].startCredits; };

    increase->FireEvent(gui::GuiEventMousePressL);
    EXPECT_TRUE(screen->IsCreditsRepeatRunning());
    // One step per 12 ticks: 1000 for the first ten, 10000 from then on.
    Ticks(12 * 10);
    // Ten steps of 1000. The press itself adds nothing, or there would be 11000 here.
    EXPECT_EQ(credits(), 10000);
    Ticks(12);
    // The eleventh step is the first of the large ones: 10000 plus 10000.
    EXPECT_EQ(credits(), 20000);
    // The release steps with the size the repeat has reached, so 20000 becomes 30000 and not
    // 21000.
    increase->FireEvent(gui::GuiEventClicked);
    increase->FireEvent(gui::GuiEventMouseReleaseL);
    EXPECT_EQ(credits(), 30000) << "the release adds one more step";
    EXPECT_FALSE(screen->IsCreditsRepeatRunning());
    // Long enough for two more steps, had the repeat still been running.
    Ticks(24);
    EXPECT_EQ(credits(), 30000);

    increase->FireEvent(gui::GuiEventMousePressL);
    // No release reaches the button in this case, so hiding has to stop the repeat by itself, and
    // without adding the step that a release would.
    screen->Hide();
    EXPECT_FALSE(screen->IsCreditsRepeatRunning()) << "hiding stops the repeat";
    Ticks(24);
    EXPECT_EQ(credits(), 30000);
}

TEST_F(MapSelectionTest, AFailedStartKeepsTheScreenOpen)
{
    AddFreeMap("forest", LevelAccessBits::kAvailable);
    // A result other than kFailed itself, to show that the screen does not close on such a value
    // either.
    levels.startResult = LevelStartResult::kFailed + 1;
    GuiMapSelection* screen = ShowFreePlay();
    screen->StartSelectedMap();
    // The start was asked for and then failed; the screen did not hold it back.
    EXPECT_EQ(levels.starts.size(), 1u);
    EXPECT_TRUE(screen->IsShown() || screen->IsShowing());
}

TEST_F(MapSelectionTest, TheBackButtonHidesTheScreen)
{
    AddFreeMap("forest", LevelAccessBits::kAvailable);
    GuiMapSelection* screen = ShowFreePlay();
    gui::Button* back = ButtonOf(screen, L"back");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsHotKey(27));
    back->FireEvent(gui::GuiEventClicked);
    EXPECT_FALSE(screen->IsShown() || screen->IsShowing());
}

TEST_F(MapSelectionTest, ALayoutWithoutItsRequiredPartsDoesNotLoad)
{
    struct Case
    {
        const char* what;
        bool highlight;
        const char* settingType;
    };
    // Each case takes away one required part and leaves the rest whole, so a failure points to
    // that part.
    const Case cases[] = {{"no row highlight", false, "Text_Vector"}, {"option labels without a size", true, "Text"}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        WriteLayout(test.highlight, test.settingType);
        // An instance of its own instead of the shared screen, so each case starts from a screen
        // on which no layout has loaded before.
        auto screen = std::make_unique<GuiMapSelection>();
        EXPECT_FALSE(screen->Init(false));
        EXPECT_FALSE(screen->loaded);
        // Showing a screen that failed to load has to do nothing, so callers need not check the
        // result of Init first.
        screen->Show();
        EXPECT_FALSE(screen->IsShown() || screen->IsShowing());
    }
}

TEST_F(MapSelectionTest, TheCampaignSkipsGapsAndSelectsTheFirstUnsolvedMission)
{
    // Six places with two gaps make four rows, so m4 is at index 3 in the rows and the entries,
    // not at index 5 as in this list.
    levels.missions = {L"m1.loc", L"", L"m2.loc", L"m3.loc", L"", L"m4.loc"};
    const std::uint32_t solved = LevelAccessBits::kAvailable | LevelAccessBits::kSolved;
    // M4 has no solved bit and so is the first unsolved mission. It is saved without being
    // available, which still has to let it continue.
    levels.bits = {{L"m1.loc", solved}, {L"m2.loc", solved}, {L"m3.loc", solved}, {L"m4.loc", LevelAccessBits::kSaved}};
    LevelHeader header;
    header.unlimitedCredit = true;
    // Just m4 gets a path. It is the mission that will be selected, and so the one whose header is
    // needed.
    levels.missionPaths[L"m4.loc"] = WriteLevel("levels/m4.loc", header);

    GuiCampaignMenu* campaign = GUICAMPAIGNMENU();
    campaign->Init(true);
    campaign->Show();
    ASSERT_TRUE(campaign->loaded);
    ASSERT_EQ(campaign->GetRows().size(), 4u) << "gaps get no row";
    EXPECT_EQ(campaign->GetSelected(), 3u);
    EXPECT_TRUE(campaign->GetRows()[3]->highlight->visible);
    const auto& mission = campaign->GetEntries()[3];
    EXPECT_EQ(mission.name, L"m4");
    EXPECT_TRUE(mission.folder.empty());
    EXPECT_TRUE(mission.headerRead) << "the mission's file is found in the map folders";
    EXPECT_EQ(mission.tileCount, 256u);
    EXPECT_FALSE(campaign->GetContinueButton()->IsDisabled()) << "saved, though not available";
    EXPECT_TRUE(campaign->GetEnablePictures()[0]->visible);
    // A saved mission fixes its start values in the same way as a saved free map does.
    EXPECT_TRUE(campaign->GetIncreaseLevelButton()->IsDisabled());

    campaign->GetContinueButton()->FireEvent(gui::GuiEventClicked);
    ASSERT_EQ(levels.starts.size(), 1u);
    EXPECT_EQ(levels.starts[0].fileName, L"m4.loc");
    // The option read from the mission's file is passed on, while the untouched credits and park
    // level are not.
    EXPECT_TRUE(levels.starts[0].record.unlimitedCreditLine);
    EXPECT_FALSE(levels.starts[0].record.hasCredits);
    EXPECT_EQ(levels.starts[0].record.parkLevel, -1);

    // Every mission solved: the selection stays where it was.
    levels.bits[L"m4.loc"] = solved;
    // Moves the selection to a row that showing the campaign would not choose by itself. Show then
    // has to fetch the bits again: with the old ones m4 would still be unsolved, and the selection
    // would jump back to index 3.
    campaign->OnEntryPressed(campaign->GetRows()[1]);
    campaign->Hide();
    campaign->Show();
    EXPECT_EQ(campaign->GetSelected(), 1u);
    EXPECT_TRUE(campaign->GetRows()[1]->highlight->visible);
}

TEST_F(MapSelectionTest, AFirstCampaignWithEveryMissionSolvedSelectsNothing)
{
    levels.missions = {L"m1.loc"};
    // The only mission is solved, and nothing has been selected earlier that could be kept, so
    // there is neither a marked row nor a level to continue.
    levels.bits = {{L"m1.loc", LevelAccessBits::kSolved}};
    GuiCampaignMenu* campaign = GUICAMPAIGNMENU();
    campaign->Init(true);
    campaign->Show();
    ASSERT_TRUE(campaign->loaded);
    EXPECT_EQ(campaign->GetSelected(), GuiBaseMapSelection::kNoSelection);
    EXPECT_FALSE(campaign->GetRows()[0]->highlight->visible);
    EXPECT_TRUE(campaign->GetContinueButton()->IsDisabled());
}
