// The variable schema over the bundled data: the types written to exercise it give the
// variables their kinds call for, and the run-time state among them goes into saved games.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/objects/AppGameObject.h"

#include "tests/support/BundledSchemaFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
class BundledSchemaTest : public BundledSchemaFixture
{
protected:
    static GameObjectPtr Make(const wchar_t* name, const wchar_t* folder)
    {
        return GameObjectPtr(new GameObject(name, folder));
    }
};

std::vector<std::wstring>& SchemaDebugLines()
{
    static std::vector<std::wstring> lines;
    return lines;
}

void RecordSchemaDebugLine(std::wstring line)
{
    SchemaDebugLines().push_back(std::move(line));
}
} // namespace

TEST_F(BundledSchemaTest, AnimalsVisitorsAndStaffGetTheirNeeds)
{
    const GameObjectPtr lion = Make(L"lion", L"animal");
    const GameObjectPtr cub = Make(L"lion_cub", L"animal");
    // The adult is past its suckling time and mates; the cub's food starts full, its milk does not.
    EXPECT_EQ(*lion->NeedCodeListAt(NEEDLIST), (std::vector<NeedCode>{10, 16, 21, 34}));
    EXPECT_FLOAT_EQ(*lion->FloatAtByName("satflesh"), 0.5f);
    EXPECT_EQ(*cub->NeedCodeListAt(NEEDLIST), (std::vector<NeedCode>{8, 10, 16, 21, 54}));
    EXPECT_FLOAT_EQ(*cub->FloatAtByName("satflesh"), 1.0f);
    EXPECT_FLOAT_EQ(*cub->FloatAtByName("satmilk"), 0.5f);
    EXPECT_FLOAT_EQ(*cub->FloatAtByName("satwater"), 0.6f);
    EXPECT_TRUE(cub->HasULongListByName("listplayactor"));
    EXPECT_TRUE(cub->HasULongListByName("listmilkactor"));

    const GameObjectPtr visitor = Make(L"visitor", L"visitor");
    EXPECT_EQ(*visitor->NeedCodeListAt(NEEDLIST), (std::vector<NeedCode>{35, 36, 37, 39}));
    EXPECT_TRUE(visitor->HasULongList(LISTRIDEACTOR));
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATISFACTION), 1.0f);
    EXPECT_TRUE(*visitor->BoolAt(NEWTHISMONTH));

    const GameObjectPtr keeper = Make(L"keeper", L"staff");
    EXPECT_EQ(*keeper->LongAt(SALARY), 1200);
    EXPECT_TRUE(keeper->HasUShort(EXPERIENCELEVELCARE));
    EXPECT_TRUE(keeper->HasULongList(LISTWORKACTOR));
    // The catalogue's keeper is the same worker at the catalogue's price, not a bare figure.
    const GameObjectPtr hired = Make(L"zookeeper", L"maintenance");
    EXPECT_EQ(*hired->StringListAt(CONTROLLER), *keeper->StringListAt(CONTROLLER));
    EXPECT_EQ(*hired->StringListAt(SKILLLIST), *keeper->StringListAt(SKILLLIST));
    EXPECT_EQ(*hired->LongAt(PRICE), 600);
    EXPECT_TRUE(hired->HasULongList(LISTWORKACTOR));
}

TEST_F(BundledSchemaTest, FenceVendorAndWaysGetTheirLists)
{
    // The wall's pieces are listed long first: the schema orders them and gives each its step.
    const GameObjectPtr wall = Make(L"stonewall", L"fence");
    EXPECT_EQ(*wall->StringListAt(FENCEPARTLIST), (std::vector<std::string>{"stonewall_short", "stonewall_long"}));
    EXPECT_EQ(*wall->FloatListAt(FENCESTEPSIZELIST), (std::vector<float>{200.0f, 400.0f}));
    // The wooden fence stretches one part to any length: it has no steps.
    const GameObjectPtr fence = Make(L"woodfence", L"fence");
    EXPECT_FALSE(fence->HasFloatList(FENCESTEPSIZELIST));

    const GameObjectPtr bar = Make(L"snackbar", L"building");
    EXPECT_EQ(*bar->BoolListAt(PROVIDEITEMOPENLIST), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(bar->LongListAt(PROVIDEITEMFEELIST)->size(), 3u);
    EXPECT_EQ(bar->LongListAt(PROVIDEITEMINCOMELIST)->size(), 3u);
    EXPECT_EQ(bar->Int64ListAt(PROVIDEITEMINCOMETOTALLIST)->size(), 3u);
    EXPECT_TRUE(bar->HasLong(FEE));
    EXPECT_TRUE(*bar->BoolAt(OPEN));

    const GameObjectPtr way = Make(L"way", L"special");
    EXPECT_TRUE(way->HasULongList(WAYPOINTLIST));
    EXPECT_TRUE(way->HasInt(WAYTYPE));
    const GameObjectPtr waypoint = Make(L"waypoint", L"special");
    EXPECT_EQ(*waypoint->IntAt(WAYPOINTCIRCLEANGLE), -1);
    EXPECT_EQ(*waypoint->Vec3At(WAYPOINTCIRCLECENTER), Vec3f(-1.0f, -1.0f, -1.0f));
}

// The state the game or the player changes while the park runs is written with the object and read
// back; any key the data types would count as a design value and leave out of the save.
TEST_F(BundledSchemaTest, RunTimeStateIsSavedWithTheObjectAndReadBack)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        KeyId key;
        const char* keyName;
        float value;
    };
    const Case cases[] = {
        {L"toiletblock", L"building", DECAY, "decay", 0.37f},
        {L"fleshfeeder", L"animaldevice", DECAY, "decay", 0.6f},
        {L"keeperhome", L"staffhome", INFLUENCERADIUS, "influenceradius", 1400.0f},
        {L"keeperhome", L"staffhome", INFLUENCERECTWIDTH, "influencerectwidth", 1800.0f},
        {L"keeperhome", L"staffhome", INFLUENCERECTHEIGHT, "influencerectheight", 600.0f},
    };
    const auto roundTrip = [](const GameObject& saved, GameObject& loaded)
    {
        XMLDocument writer;
        ASSERT_TRUE(writer.Open(L"unused", XMLDocument::kCreate));
        ASSERT_TRUE(writer.Enter("object"));
        ASSERT_TRUE(SaveGameObjectVariables(saved, writer));
        writer.Leave();
        const std::string text = writer.Tree().WriteText();
        writer.Abandon();
        XMLDocument reader;
        ASSERT_TRUE(reader.OpenText(text));
        ASSERT_TRUE(reader.Enter("object"));
        ASSERT_TRUE(LoadGameObjectVariables(reader, loaded, kFirstVersionWithPaths));
        reader.Leave();
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keyName);
        EXPECT_FALSE(IsDataParameter(c.keyName));
        const GameObjectPtr saved = Make(c.name, c.folder);
        ASSERT_TRUE(saved->HasFloat(c.key));
        *saved->FloatAt(c.key) = c.value;
        const GameObjectPtr loaded = Make(c.name, c.folder);
        roundTrip(*saved, *loaded);
        EXPECT_EQ(*loaded->FloatAt(c.key), c.value);
    }
    // A heat radiator's area moved by the player.
    EXPECT_FALSE(IsDataParameter("influenceoffset"));
    const GameObjectPtr radiator = Make(L"heatradiator", L"building");
    ASSERT_TRUE(radiator->HasVec3(INFLUENCEOFFSET));
    *radiator->Vec3At(INFLUENCEOFFSET) = Vec3f(200.0f, -100.0f, 0.0f);
    const GameObjectPtr loaded = Make(L"heatradiator", L"building");
    roundTrip(*radiator, *loaded);
    EXPECT_EQ(*loaded->Vec3At(INFLUENCEOFFSET), Vec3f(200.0f, -100.0f, 0.0f));

    // Tints: the player's colour on a building, a flower bed's drawn bloom or its drying, an
    // animal's dirt. Saved games hold a colour in bytes, a channel to within 1/255.
    struct TintCase
    {
        const wchar_t* name;
        const wchar_t* folder;
        KeyId key;
        const char* keyName;
    };
    const Color4f tint(0.8f, 0.2f, 0.4f, 0.5f);
    const TintCase tints[] = {
        {L"kiosk", L"building", COLORFORTEXSET0, "colorfortexset0"},
        {L"kiosk", L"building", COLORFORTEXSET3, "colorfortexset3"},
        {L"tulip", L"plant\\flowers", COLORFORTEXSET0, "colorfortexset0"},
        {L"lion", L"animal", COLORFORTEXSET1, "colorfortexset1"},
        {L"lion", L"animal", COLORFORTEXSET2, "colorfortexset2"},
    };
    for (const TintCase& c : tints)
    {
        SCOPED_TRACE(std::string(c.keyName) + " of " + std::string(c.name, c.name + std::wcslen(c.name)));
        EXPECT_FALSE(IsDataParameter(c.keyName));
        const GameObjectPtr saved = Make(c.name, c.folder);
        ASSERT_TRUE(saved->HasColor4(c.key));
        *saved->Color4At(c.key) = tint;
        const GameObjectPtr back = Make(c.name, c.folder);
        roundTrip(*saved, *back);
        const Color4f& read = *back->Color4At(c.key);
        EXPECT_NEAR(read.r, tint.r, 1.0f / 255.0f);
        EXPECT_NEAR(read.g, tint.g, 1.0f / 255.0f);
        EXPECT_NEAR(read.b, tint.b, 1.0f / 255.0f);
        EXPECT_NEAR(read.a, tint.a, 1.0f / 255.0f);
    }

    // An animal's sex is its own, whatever its type made it.
    EXPECT_FALSE(IsDataParameter("sex"));
    const GameObjectPtr lion = Make(L"lion", L"animal");
    ASSERT_EQ(*lion->ShortAt(SEX), 1);
    *lion->ShortAt(SEX) = 0;
    const GameObjectPtr loadedLion = Make(L"lion", L"animal");
    roundTrip(*lion, *loadedLion);
    EXPECT_EQ(*loadedLion->ShortAt(SEX), 0);
}

// A type that gives a variable the schema makes (run-time state such as the tints or the influence
// radius) keeps its objects from being made whole: the schema meets the type's value and writes
// "variable # already exists". No bundled type does.
TEST_F(BundledSchemaTest, EveryBundledTypeIsMadeWithoutMeetingItsOwnVariables)
{
    testsupport::TempFolder logs;
    SetLogFolder(logs.ProgramPath() + L"\\log\\");
    ErrorImpl* log = ERROR();
    log->debugEnabled = true;
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&RecordSchemaDebugLine));
    SchemaDebugLines().clear();
    DataImpl* store = DATA();
    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    EXPECT_TRUE(folders.count(L"building"));
    for (const std::wstring& folder : folders)
    {
        const std::uint32_t count = store->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // The type file itself is read as an object too: every typed key with its type's name.
            const std::wstring name = store->GetObjectName(i, folder);
            if (name != L"datatypes")
            {
                Make(name.c_str(), folder.c_str());
            }
        }
    }
    log->SetDebugHook(nullptr);
    log->debugEnabled = false;
    for (const std::wstring& line : SchemaDebugLines())
    {
        EXPECT_EQ(line.find(L"already exists"), std::wstring::npos) << std::string(line.begin(), line.end());
    }
}
