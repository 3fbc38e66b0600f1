// Creating game objects over a small data folder: what creation decides from the type, the
// avatar and object-set rules, and the standard equipment.
#include "FakeAudioDevice.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What the game's schema would give every object and the type data cannot (the data store has
// no int, 64-bit or wide-string types).
bool TestSchema(GameObject& object)
{
    // Each key is added only where it is missing, so a value the object already carries is not set
    // back to 0. The painted case later reads this index to learn which diffuse triple was drawn.
    if (!object.HasInt(DIFFUSECOLORINDEX))
    {
        object.AddInt("diffusecolorindex", 0);
    }
    if (!object.HasInt64(LIFECOUNT))
    {
        object.AddInt64("lifecount", 0);
    }
    // An empty list rather than no list: the orphan case dereferences it to show that no child was
    // made.
    if (!object.HasULongList(CHILDIDLIST))
    {
        object.AddULongList("childidlist", {});
    }
    // A camera's walking mode and locks, started as the game's schema starts them.
    if (object.TestBool(CAMERA) && !object.HasBool(GRAVITYMODE))
    {
        // GRAVITYMODE alone stands for the group of four, which are added together or not at all.
        object.AddBool("gravitymode", false);
        object.AddBool("lockzoom", false);
        object.AddBool("lockmove", false);
        object.AddBool("locktouchdown", true);
    }
    return true;
}

// A concrete application with empty steps. It exists to carry the mode flags that turn the local
// game into a client or a location service; tests that don't install it run as local play.
class CreateTestApplication : public BaseApplication
{
public:
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void UpdateFrame() override {}
};

// The hooks installed in SetUp() read these two when they are called, so a test can change the
// answer after installation. SetUp() puts both back, because globals outlive the fixture.
std::uint32_t g_previewId = 0;
bool g_setLoads = false;

class AppGameObjectCreateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Several tests prove a skipped entry by its log message. Debug output therefore goes into
        // the temporary folder, where DebugLog() finds it as log/debug.log.
        ERROR()->debugEnabled = true;
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        AddAppGameObjectHooks(hooks);
        // Assigned after both Add calls, so nothing they put into the table can replace the test's
        // schema.
        hooks.registerVariables = &TestSchema;
        GameObjectHooks::Install(hooks);
        AppGameObjectHooks layer;
        // Three keys are known, and cola alone has a fee. Any other key, such as item\bogus, gets
        // fee 0 and the answer false, which the vendor case expects to see logged.
        layer.findFacility = [](const std::string& key, std::int32_t& fee)
        {
            fee = key == "item\\cola" ? 3 : 0;
            return key == "item\\cola" || key == "item\\fries" || key == "item\\cap";
        };
        // Only the cap has a type name. Cola is thus known to the table yet cannot be made, which
        // is how CreateItems() comes to return 0 for it.
        layer.facilityName = [](const std::string& key) { return key == "item\\cap" ? std::wstring(L"cap") : L""; };
        layer.buildObjectId = [] { return g_previewId; };
        // The id list is filled even when the load reports failure, so the result alone decides
        // whether the set object survives.
        layer.loadObjectSet = [](std::vector<std::uint32_t>& ids, const std::wstring&, const std::wstring&)
        {
            ids = {7u};
            return g_setLoads;
        };
        AppGameObjectHooks::Install(layer);
        g_previewId = 0;
        g_setLoads = false;

        // A value in the type files below needs its key's type listed here. The int, 64-bit and
        // unsigned-list keys come from TestSchema() instead.
        folder.Write("init/datatypes.ini",
                     "animal = bool\ncamera = bool\nrandomtexture = bool\ntexturelist = string_vector\n"
                     "defaulttexture = string\ntextureindex = long\nrandommorphstate = bool\n"
                     "graphicarray = string_vector\nmorphstate = string\ndefaultpitch = float\npitch = float\n"
                     "mindistance = float\nmaxdistance = float\nviewheight = float\ndefaultzoom = float\n"
                     "skilllist = string_vector\ndefaultskilllist = string_vector\nskillactivelist = bool_vector\n"
                     "skillprogresslist = float_vector\nskillsalarylist = long_vector\nbasesalary = long\n"
                     "staff = bool\nsalary = long\nfee = long\ndefaultfee = long\nvendor = bool\n"
                     "provideitemlist = string_vector\nprovideitemfeelist = long_vector\n"
                     "provideitemopenlist = bool_vector\nupgradelist = string_vector\n"
                     "upgradeopenlist = bool_vector\ndefaultupgradeopenlist = bool_vector\navatar = bool\n"
                     "slidemode = bool\nuserid = ulong\nobjectset = bool\nobjectsetname = string\n"
                     "colorfortexset0 = color4\ncolorfortexset1 = color4\ncolorfortexset2 = color4\n"
                     "initcolorfortexset1 = color4\ninitcolorfortexset2 = color4\n"
                     "diffusecolorvector = float_vector\ndefaultchild = string\n"
                     "defaultattachmentlist = string_vector\ninventory = bool\n"
                     "defaultinventorylist = string_vector\ndefaultmoney = long\nmoney = long\n"
                     "defaultheight = float\ndefaultdirection = float\nadditionalitemlist = string_vector\n"
                     "defaultgravitymode = bool\ndefaultlockzoom = bool\ndefaultlocktouchdown = bool\n");
        // The starting index 5 is neither of the two possible results, -1 and 0, so an object left
        // undrawn would show up as an extra value in the tally.
        folder.Write("init/test/texone.ini", "randomtexture = 1\ntexturelist = a\ntextureindex = 5\n");
        // Here 9 lies outside the three list positions 0 to 2, for the same reason. In texfixed
        // the same 9 is the expected result, since a lone texture with a default is not drawn.
        folder.Write("init/test/texthree.ini",
                     "randomtexture = 1\ntexturelist = a, b, c\ndefaulttexture = a\ntextureindex = 9\n");
        folder.Write("init/test/texfixed.ini", "randomtexture = 1\ntexturelist = a\ndefaulttexture = a\n"
                                               "textureindex = 9\n");
        // The starting state "x" has no second character, so the tally's at(1) cannot read a digit
        // from a state that was not replaced.
        folder.Write("init/test/morph.ini", "randommorphstate = 1\ngraphicarray = m0, m1, m2\nmorphstate = x\n");
        folder.Write("init/test/cam.ini", "camera = 1\ndefaultpitch = 30\nmindistance = 100\nmaxdistance = 500\n"
                                          "viewheight = 50\ndefaultzoom = 3\n");
        folder.Write("init/test/walkcam.ini",
                     "camera = 1\ndefaultgravitymode = 1\ndefaultlockzoom = 1\ndefaultlocktouchdown = 0\n");
        // The lists disagree on purpose: the defaults come in another order than the skills, "fly"
        // is no listed skill, and the progress list has two entries for three skills. Salary and
        // money start at 0, so whatever creation writes there is visible.
        folder.Write("init/test/keeper.ini",
                     "staff = 1\nskilllist = dig, feed, clean\ndefaultskilllist = clean, fly, dig\n"
                     "skillactivelist = 0, 0, 0\nskillprogresslist = 0, 0\nskillsalarylist = 10, 20, 40\n"
                     "basesalary = 100\nsalary = 0\ndefaultmoney = 250\nmoney = 0\n");
        // Three items face two fees, and three upgrades face one default and five open flags.
        // Creation has to cope with lists that are too short and too long.
        folder.Write("init/test/vendor.ini",
                     "vendor = 1\nfee = 0\ndefaultfee = 7\nprovideitemlist = item\\cola, item\\bogus, item\\fries\n"
                     "provideitemfeelist = 9, 9\nprovideitemopenlist = 1, 1, 1\n"
                     "upgradelist = u1, u2, u3\ndefaultupgradeopenlist = 1\nupgradeopenlist = 0, 0, 0, 0, 0\n");
        folder.Write("init/test/placed.ini", "defaultheight = 30\ndefaultdirection = 90\n");
        folder.Write("init/test/avatar.ini", "avatar = 1\nslidemode = 0\nuserid = 0\n");
        folder.Write("init/test/zooset.ini", "objectset = 1\nobjectsetname = parade\n");
        // Set 2 has an initial colour but no colour of its own to receive it. The diffuse vector
        // has seven floats, which make two whole triples and one left over.
        folder.Write("init/test/painted.ini",
                     "colorfortexset0 = 0, 0, 0, 0.5\ncolorfortexset1 = 0, 0, 0, 1\n"
                     "initcolorfortexset1 = 0.2, 0.3, 0.4, 1\ninitcolorfortexset2 = 1, 1, 1, 1\n"
                     "diffusecolorvector = 1, 0, 0, 0, 1, 0, 0.5\n");
        folder.Write("init/test/parent.ini", "defaultchild = test\\kid\n");
        folder.Write("init/test/orphan.ini", "defaultchild = kid\n");
        folder.Write("init/test/kid.ini", "animal = 1\n");
        // A bare name, a full path and a missing type stand together in the attachment list. The
        // hat appears in both lists, so it must be made once for each of them.
        folder.Write("init/test/rider.ini",
                     "defaultattachmentlist = saddle, test\\hat, test\\nothing\ndefaultinventorylist = "
                     "test\\hat, test\\ghost\ninventory = 1\n");
        folder.Write("init/test/horse.ini", "defaultattachmentlist = saddle\n");
        folder.Write("init/test/saddle.ini", "animal = 0\n");
        folder.Write("init/test/hat.ini", "animal = 0\n");
        folder.Write("init/item/cap.ini", "additionalitemlist = test\\hat, test\\ghost\n");
        // The folders are named before Init(). A failure there ends SetUp() and gtest skips the
        // test body, so no test runs on a half-loaded store.
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        // Indexed before the first object is made; the avatar test asks the manager for the
        // objects carrying this flag.
        GAMEOBJECTMANAGER()->AddIndexFlag(AVATAR);
        // A fixed seed makes the random draws repeat from run to run, so the tolerances below give
        // the same verdict each time.
        MTRAND()->Seed(1234);
    }
    // The game layer's hooks go first and the base hooks last, so the base hooks are still
    // installed while the singletons are destroyed.
    void TearDown() override
    {
        AppGameObjectHooks::Reset();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    // The result of CreateObject() is dropped on purpose: a refused creation shows as a null
    // handle. The height 5 and direction -1 are requests that a type's own defaults may replace,
    // and childId is the id wanted for the default child.
    GameObjectPtr Create(const wchar_t* name, bool activate = false, std::uint32_t childId = 0)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, L"test", NiPoint3(250.0f, 350.0f, 5.0f), -1.0f, activate, 77, 0,
                                    childId);
        return object;
    }

    // Reads the whole file anew at each call, so it holds the messages of everything the test has
    // created so far. If the file cannot be opened the text is empty, and the searches for
    // messages fail.
    std::string DebugLog() const
    {
        std::ifstream file(folder.Path() / "log" / "debug.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // gtest builds a new fixture for each test, so each gets its own folder. As a member it is
    // destroyed after TearDown(), when the singletons are already gone.
    testsupport::TempFolder folder;
};

// Draws of the value over many creations, by value.
template <class Read> std::map<std::int64_t, int> Tally(AppGameObjectCreateTest& test, const wchar_t* name, Read read)
{
    (void)test;
    // Only values that were drawn get an entry. The map's size is therefore the number of distinct
    // results, and at() throws for an expected value that never came.
    std::map<std::int64_t, int> counts;
    for (int i = 0; i < 2000; ++i)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, L"test", NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, false, 0, 0, 0);
        ++counts[read(object)];
        // Removing each object keeps the manager from growing by 2000 objects per tally.
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
    }
    return counts;
}
} // namespace

// The tolerances are more than five standard deviations wide. For an even choice over 2000 draws
// the deviation is sqrt(2000 * 0.5 * 0.5), about 22, against an allowance of 120; for one in three
// it is about 21 against 110.
TEST_F(AppGameObjectCreateTest, RandomTextureAndMorphStateFollowTheirDistributions)
{
    const auto texture = [](const GameObjectPtr& object) { return *object->LongAt(TEXTUREINDEX); };
    // One texture and no default: the type's own texture (-1) or the listed one, about half each.
    const auto one = Tally(*this, L"texone", texture);
    EXPECT_EQ(one.size(), 2u);
    EXPECT_NEAR(one.at(-1), 1000, 120);
    EXPECT_NEAR(one.at(0), 1000, 120);
    // With a default texture: the listed ones only, evenly; a single one stays as the data gave it.
    const auto three = Tally(*this, L"texthree", texture);
    EXPECT_EQ(three.size(), 3u);
    for (const auto& [index, count] : three)
    {
        EXPECT_TRUE(index >= 0 && index <= 2) << index;
        EXPECT_NEAR(count, 667, 110) << index;
    }
    EXPECT_EQ(*Create(L"texfixed")->LongAt(TEXTUREINDEX), 9);

    // Index 0 comes twice as often as each other state.
    const auto morph =
        Tally(*this, L"morph",
              [](const GameObjectPtr& object) -> std::int64_t { return object->StringAt(MORPHSTATE)->at(1) - '0'; });
    // Weights of 2, 1 and 1 over 2000 draws give 1000, 500 and 500.
    EXPECT_NEAR(morph.at(0), 1000, 120);
    EXPECT_NEAR(morph.at(1), 500, 100);
    EXPECT_NEAR(morph.at(2), 500, 100);
}

// Each type file gives the "default" keys and, beside most of them, a live value that differs. A
// default that was not carried over would leave the live value standing and fail the check.
TEST_F(AppGameObjectCreateTest, TypeDefaultsBecomeTheObjectsState)
{
    // Camera: pitch 30 degrees, offset behind by the maximum distance, raised along the pitch.
    const GameObjectPtr camera = Create(L"cam");
    const float pitch = 30.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(*camera->FloatAt(PITCH), pitch, 1e-5f);
    EXPECT_FLOAT_EQ(camera->Vec3At(OFFSET)->x, -500.0f);
    // The height uses the span between the two distances, 500 - 100 = 400. With a pitch of 30
    // degrees, tan(-pitch) is about -0.577, so z is about -230.9 + 50 = -180.9.
    EXPECT_NEAR(camera->Vec3At(OFFSET)->z, 400.0f * std::tan(-pitch) + 50.0f, 1e-3f);
    EXPECT_NEAR(camera->Vec3At(HEADING)->y, pitch, 1e-5f);
    EXPECT_FLOAT_EQ(*camera->FloatAt(ZOOM), 3.0f);
    EXPECT_FLOAT_EQ(*camera->FloatAt(ZOOMEGOVIEW), 2.0f) << "no default: unchanged";
    // The walking mode and the locks start from the type's "default" keys where it has them, else
    // as the variable schema starts them (flying, touch-down locked).
    const GameObjectPtr walker = Create(L"walkcam");
    // Each row holds the expected value for the plain camera and for the walking one. The walking
    // type reverses three of the schema's starting values; LOCKMOVE has no default key in it and
    // serves as the control.
    const struct
    {
        KeyId key;
        bool cam;
        bool walkcam;
    } starts[] = {
        {GRAVITYMODE, false, true}, {LOCKZOOM, false, true}, {LOCKTOUCHDOWN, true, false}, {LOCKMOVE, false, false}};
    for (const auto& start : starts)
    {
        EXPECT_EQ(camera->TestBool(start.key), start.cam) << start.key;
        EXPECT_EQ(walker->TestBool(start.key), start.walkcam) << start.key;
    }

    // Skills: known defaults active; the progress list is one short, so "clean" gets no progress.
    const GameObjectPtr keeper = Create(L"keeper");
    // The defaults are matched by name, not by position: "dig" is skill 0 and "clean" is skill 2,
    // while "fly" matches nothing. "feed" is not a default and stays off.
    EXPECT_EQ(*keeper->BoolListAt(SKILLACTIVELIST), (std::vector<bool>{true, false, true}));
    // Skill 0 gets full progress. Skill 2 lies past the end of the two-entry list, which is not
    // extended; the index is logged instead.
    EXPECT_EQ(*keeper->FloatListAt(SKILLPROGRESSLIST), (std::vector<float>{1.0f, 0.0f}));
    // The base salary plus the pay of the active skills; the 20 for "feed" is left out because it
    // is inactive.
    EXPECT_EQ(*keeper->LongAt(SALARY), 100 + 10 + 40) << "the salary counts the skills set just before";
    EXPECT_EQ(*keeper->LongAt(MONEY), 250);

    // Vendor: fee, provided items (an unknown one and one past the fee list logged), upgrades.
    const GameObjectPtr vendor = Create(L"vendor");
    EXPECT_EQ(*vendor->LongAt(FEE), 7);
    // Cola's 9 is replaced by the table's fee of 3. The unknown item at index 1 keeps its 9, and
    // fries at index 2 have no slot, so that index is logged.
    EXPECT_EQ(*vendor->LongListAt(PROVIDEITEMFEELIST), (std::vector<std::int32_t>{3, 9}));
    EXPECT_EQ(*vendor->BoolListAt(PROVIDEITEMOPENLIST), (std::vector<bool>{true, true, false}))
        << "only the first opens; the unknown entry keeps its bit";
    // The list is cut from five entries to the three upgrades. The one default opens the first,
    // and upgrades without a default stay closed.
    EXPECT_EQ(*vendor->BoolListAt(UPGRADEOPENLIST), (std::vector<bool>{true, false, false}));
    // Read once, after both the keeper and the vendor exist. The messages end in the type's name,
    // which tells their entries apart; the number in brackets is a list index, the text an entry.
    const std::string log = DebugLog();
    EXPECT_NE(log.find("Invalid entry (item\\bogus) in provideitemlist of vendor"), std::string::npos) << log;
    EXPECT_NE(log.find("Invalid entry (2) in provideitemfeelist of vendor"), std::string::npos) << log;
    EXPECT_NE(log.find("Invalid entry (2) in skillprogresslist of keeper"), std::string::npos) << log;

    // Height and direction from the type replace the requested ones.
    const GameObjectPtr placed = Create(L"placed");
    // The requested height was 5 and the requested direction -1; the type's 90 degrees arrive as
    // half of pi.
    EXPECT_FLOAT_EQ(placed->Vec3At(TRANSLATION)->z, 30.0f);
    EXPECT_NEAR(placed->Vec3At(ROTATION)->z, 3.14159265f / 2.0f, 1e-5f);

    // Colours: the initial colour of set 1 (set 2 has no target), a diffuse triple into set 0.
    const GameObjectPtr painted = Create(L"painted");
    EXPECT_FLOAT_EQ(painted->Color4At(COLORFORTEXSET1)->g, 0.3f);
    EXPECT_FALSE(painted->HasColor4(COLORFORTEXSET2));
    // The index is drawn at random, so the test accepts either triple and then checks the colour
    // against the one drawn: index 0 is (1, 0, 0), index 1 is (0, 1, 0).
    const std::int32_t diffuse = *painted->IntAt(DIFFUSECOLORINDEX);
    ASSERT_TRUE(diffuse == 0 || diffuse == 1) << "two whole triples; the stray float is no third";
    const Color4f colour = *painted->Color4At(COLORFORTEXSET0);
    EXPECT_FLOAT_EQ(colour.r, diffuse == 0 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(colour.g, diffuse == 0 ? 0.0f : 1.0f);
    // A triple has no alpha, so the 0.5 from the type's own colour must survive.
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
}

TEST_F(AppGameObjectCreateTest, OneAvatarBesideThePlacedPreview)
{
    // Set before the avatar is made, because creation copies the current user's id into it; the
    // type file's own value is 0.
    USERMANAGER()->SetCurrentUserId(42);
    const GameObjectPtr first = Create(L"avatar");
    ASSERT_TRUE(first);
    EXPECT_TRUE(*first->BoolAt(SLIDEMODE));
    EXPECT_EQ(*first->ULongAt(USERID), 42u);

    // A second avatar while the build tool holds no avatar preview is refused.
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    // g_previewId is still 0 here. The unchanged count shows that the refused object does not stay
    // behind in the manager.
    EXPECT_FALSE(Create(L"avatar"));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    EXPECT_NE(DebugLog().find("Only one Avatar at time allowed"), std::string::npos);

    // The preview counts as the one: the placed avatar beside it is allowed, a third is not.
    GAMEOBJECTMANAGER()->RemoveObject(first->GetId());
    const GameObjectPtr preview = Create(L"avatar");
    ASSERT_TRUE(preview);
    // The preview's id is known only once it exists, so it is created as the sole avatar first and
    // declared the preview afterwards.
    g_previewId = preview->GetId();
    // The returned handle is dropped at once, yet the next creation is refused: the manager itself
    // keeps the placed avatar alive.
    EXPECT_TRUE(Create(L"avatar"));
    EXPECT_FALSE(Create(L"avatar"));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetFlaggedObjects(AVATAR).size(), 2u);
}

// Both modes hold avatars of several players, so a second one must be allowed. They differ in the
// attachments: a client makes none itself, while the location service does.
TEST_F(AppGameObjectCreateTest, PeersSkipTheAvatarRuleAndClientsTheAttachments)
{
    USERMANAGER()->SetCurrentUserId(42);
    CreateTestApplication application;
    SetBaseApplication(&application);
    for (const std::uint32_t mode : {kAppModeClient, kAppModeLocationService})
    {
        application.SetAppModeFlags(mode);
        const GameObjectPtr first = Create(L"avatar");
        const GameObjectPtr second = Create(L"avatar");
        ASSERT_TRUE(first && second) << mode;
        // The current user is 42, so 0 shows that the type file's value was left alone.
        EXPECT_EQ(*second->ULongAt(USERID), 0u) << "the user's id is the local game's";
        const GameObjectPtr horse = Create(L"horse");
        // On a client the list key is missing altogether, not just empty, which is why the test
        // asks for its presence.
        EXPECT_EQ(horse->HasWStringList(DEFAULTBASEATTACHMENTLIST), mode != kAppModeClient) << mode;
        // Each mode starts with an empty manager, so the avatars of the first round play no part
        // in the second.
        GAMEOBJECTMANAGER()->Clear();
    }
    // The application is a local of this test, so the global pointer must be cleared before it
    // goes out of scope.
    SetBaseApplication(nullptr);
}

// The hook's failure is a late one: the object is already in the manager by then and has to be
// taken out again, which the unchanged count proves. On success the ids from the hook are stored
// in the object's own list.
TEST_F(AppGameObjectCreateTest, AnObjectSetThatCannotLoadTakesItsObjectAlong)
{
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    EXPECT_FALSE(Create(L"zooset"));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    g_setLoads = true;
    const GameObjectPtr set = Create(L"zooset");
    ASSERT_TRUE(set);
    EXPECT_EQ(*set->ULongListAt(OBJECTSETIDLIST), std::vector<std::uint32_t>{7u});
}

TEST_F(AppGameObjectCreateTest, DefaultChildrenAttachmentsAndInventory)
{
    // 9000 is the id asked for the child, not for the parent. Looking that number up in the
    // manager afterwards must give the kid.
    const GameObjectPtr parent = Create(L"parent", false, 9000);
    ASSERT_EQ(parent->ULongListAt(CHILDIDLIST)->size(), 1u);
    const GameObjectPtr kid = GAMEOBJECTMANAGER()->ObjectOrNull(9000);
    ASSERT_TRUE(kid) << "the child takes the id given for it";
    EXPECT_EQ(kid->GetName(), L"kid");
    EXPECT_EQ(*kid->ULongAt(PARENTID), parent->GetId());
    EXPECT_EQ(*kid->Int64At(LIFECOUNT), 1);
    // Without a backslash the child's folder is empty: no such type, logged, no child.
    const GameObjectPtr orphan = Create(L"orphan");
    EXPECT_TRUE(orphan->ULongListAt(CHILDIDLIST)->empty());
    EXPECT_NE(DebugLog().find("Invalid entry (kid) in defaultchild of orphan"), std::string::npos);

    // Attachments: "saddle" is of the owner's folder; each made once, the missing one logged.
    const GameObjectPtr horse = Create(L"horse");
    EXPECT_EQ(*horse->WStringListAt(DEFAULTBASEATTACHMENTLIST), std::vector<std::wstring>{L"test\\saddle"});
    std::vector<std::uint32_t> saddles;
    GAMEOBJECTMANAGER()->CollectObjectIds(saddles, L"saddle", L"test");
    EXPECT_EQ(saddles.size(), 1u);
    // The horse already lists test\saddle among its made attachments, so this second call must add
    // nothing. The id vector is emptied before recounting, so the two counts cannot add up.
    AppGameObject::CreateDefaultAttachments(horse, false);
    saddles.clear();
    GAMEOBJECTMANAGER()->CollectObjectIds(saddles, L"saddle", L"test");
    EXPECT_EQ(saddles.size(), 1u) << "made once";

    // An inventory owner holds its attachments (equipped) and its default inventory.
    const GameObjectPtr rider = Create(L"rider");
    // Attachments are put in before the default inventory, so index 2 is the inventory's own hat,
    // a second object beside the attached one.
    const std::vector<std::uint32_t>& items = Inventory::GetItems(rider->GetId());
    ASSERT_EQ(items.size(), 3u) << "saddle, hat, and the inventory's hat";
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(items[2])->GetName(), L"hat");
    const std::string log = DebugLog();
    EXPECT_NE(log.find("Invalid entry (test\\nothing) in defaultattachmentlist of rider"), std::string::npos);
    EXPECT_NE(log.find("Invalid entry (test\\ghost) in defaultinventorylist of rider"), std::string::npos);
}

TEST_F(AppGameObjectCreateTest, ItemsComeFromTheFacilityTableWithTheirAdditionalItems)
{
    const GameObjectPtr rider = Create(L"rider");
    // The rider already holds its three items, so the checks count from here instead of from zero.
    const std::size_t held = Inventory::GetItems(rider->GetId()).size();
    // The id returned is that of the cap, not of the hat made along with it. The cap comes first
    // in the inventory, at index held, and its hat follows.
    const std::uint32_t cap = AppGameObject::CreateItems(rider, "item\\cap", true, false);
    ASSERT_NE(cap, 0u);
    const std::vector<std::uint32_t>& items = Inventory::GetItems(rider->GetId());
    ASSERT_EQ(items.size(), held + 2) << "the cap and its hat; the ghost is logged";
    EXPECT_EQ(items[held], cap);
    // A reference, not a copy, so the count after the second CreateItems() call sees the list as
    // that call left it.
    const std::vector<std::wstring>& made = *rider->WStringListAt(DEFAULTBASEATTACHMENTLIST);
    EXPECT_EQ(std::count(made.begin(), made.end(), L"item\\cap"), 1);
    AppGameObject::CreateItems(rider, "item\\cap", true, false);
    EXPECT_EQ(std::count(made.begin(), made.end(), L"item\\cap"), 1) << "recorded once";

    // Id 0 stands for "nothing made". The three calls reach it by different ways: no type name, an
    // owner without an inventory, and a null owner.
    EXPECT_EQ(AppGameObject::CreateItems(rider, "item\\cola", true, false), 0u) << "known, but no type name";
    EXPECT_EQ(AppGameObject::CreateItems(Create(L"horse"), "item\\cap", true, false), 0u) << "no inventory";
    EXPECT_EQ(AppGameObject::CreateItems(GameObjectPtr(), "item\\cap", true, false), 0u);
}

TEST_F(AppGameObjectCreateTest, ClearingLinksForgetsOtherObjectsAndPlacesByKind)
{
    // Built straight through the manager under a name without a type file. The values given here
    // all differ from their cleared ones, so a field that was skipped cannot pass as cleared.
    const auto make = [](bool actor)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"piece", L"test", 0);
        object->AddBool("actor", actor);
        object->AddBool("visitor", actor);
        object->AddInt("cell", 5);
        object->AddPosition("position", PathPosition{1, 2, 3});
        object->AddULong("parentid", 9u);
        object->AddULongList("childidlist", {1u});
        object->AddULongList("linkedobjects", {2u});
        object->AddBoolList("linkeddirections", {true});
        object->AddULongList("layeridlist", {3u});
        object->AddULongList("inventorylist", {4u});
        object->AddBool("colliding", true);
        object->AddLong("objectscancenter", 4);
        object->AddULong("interactorid", 7u);
        object->AddUShort("waycurrentwaypoint", 2);
        object->AddPosition("targetpos", PathPosition{5, 6, 7});
        object->AddULongList("listdoor", {8u});
        object->AddULong("listdoorpos", 3u);
        object->AddULongList("listwayside", {9u});
        object->AddInt("lastwaycell", 4);
        return object;
    };
    const GameObjectPtr visitor = make(true);
    AppGameObject::ClearObjectLinks(visitor);
    // "None" is written differently by kind: -1 for cells and the scan centre, 0 for object ids,
    // 0xFFFF for the unsigned waypoint, and an empty vector for lists.
    EXPECT_EQ(*visitor->IntAt(CELL), -1);
    EXPECT_EQ(visitor->PositionAt(POSITION)->cell, -1);
    EXPECT_EQ(visitor->PositionAt(POSITION)->x, 1) << "only the cell says: no position";
    EXPECT_EQ(*visitor->ULongAt(PARENTID), 0u);
    for (KeyId list : {CHILDIDLIST, LINKEDOBJECTS, LAYERIDLIST, LISTDOOR, LISTWAYSIDE})
    {
        EXPECT_TRUE(visitor->ULongListAt(list)->empty()) << list;
    }
    EXPECT_TRUE(visitor->BoolListAt(LINKEDDIRECTIONS)->empty());
    EXPECT_FALSE(*visitor->BoolAt(COLLIDING));
    EXPECT_EQ(*visitor->LongAt(OBJECTSCANCENTER), -1);
    EXPECT_EQ(*visitor->ULongAt(INTERACTORID), 0u);
    EXPECT_EQ(*visitor->UShortAt(WAYCURRENTWAYPOINT), 0xFFFF);
    EXPECT_EQ(visitor->PositionAt(TARGETPOS)->cell, -1);
    EXPECT_EQ(*visitor->ULongAt(LISTDOORPOS), 0u);
    // This key is looked up by name in the registry, where the other keys are used through
    // constants.
    EXPECT_EQ(*visitor->IntAt(KEYREGISTRY()->GetKeyId("lastwaycell")), -1);
    EXPECT_EQ(*visitor->ULongListAt(INVENTORYLIST), std::vector<std::uint32_t>{4u}) << "no INVENTORY flag";

    // Not an actor: its layers, collisions and targets stay; the links and the place go.
    const GameObjectPtr thing = make(false);
    AppGameObject::ClearObjectLinks(thing);
    EXPECT_TRUE(thing->ULongListAt(LINKEDOBJECTS)->empty());
    EXPECT_EQ(*thing->ULongListAt(LAYERIDLIST), std::vector<std::uint32_t>{3u});
    EXPECT_TRUE(*thing->BoolAt(COLLIDING));
    EXPECT_EQ(*thing->ULongListAt(LISTWAYSIDE), std::vector<std::uint32_t>{9u});

    // Null handles do nothing.
    AppGameObject::ClearObjectLinks(GameObjectPtr());
    AppGameObject::CreateDefaultAttachments(GameObjectPtr(), true);
    AppGameObject::CreateDefaultInventory(GameObjectPtr());
    AppGameObject::DestroyDoors(GameObjectPtr());
    EXPECT_FALSE(AppGameObject::IsFacing(GameObjectPtr(), thing));
}

TEST_F(AppGameObjectCreateTest, TemplateObjectsStayOutOfThePark)
{
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    // The mixed case is deliberate: name and folder are found regardless and come back in lower
    // case.
    GameObjectPtr keeper = AppGameObject::CreateGameObject(L"Keeper", L"TEST");
    ASSERT_TRUE(keeper);
    // The type's own values, none of what creation in the park would add (money, skills).
    EXPECT_EQ(*keeper->LongAt(BASESALARY), 100);
    // The type has a default of 250, which the keeper created in the park receives; the template
    // keeps the plain 0.
    EXPECT_EQ(*keeper->LongAt(MONEY), 0);
    // A template is not registered with the manager, so it has no id. Dropping the caller's handle
    // is then enough to release it.
    EXPECT_EQ(keeper->GetId(), 0u);
    EXPECT_EQ(keeper->GetName(), L"keeper");
    EXPECT_EQ(keeper->GetFolder(), L"test");
    EXPECT_EQ(keeper->GetRefCount(), 1) << "the caller's handle is the only reference";
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);

    // A default child or attachment is not made for a template.
    EXPECT_TRUE(AppGameObject::CreateGameObject(L"parent", L"test"));
    EXPECT_TRUE(AppGameObject::CreateGameObject(L"rider", L"test"));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);

    // An unknown type in a known folder, a known type in an unknown folder, and empty names: each
    // must give a null handle.
    for (const auto& [name, folder] :
         {std::pair<const wchar_t*, const wchar_t*>{L"ghost", L"test"}, {L"keeper", L"nofolder"}, {L"", L""}})
    {
        EXPECT_FALSE(AppGameObject::CreateGameObject(name, folder)) << name << L" in " << folder;
    }
}
