/*
 * Exercises the focus system singleton against a temporary cast folder, a small flat grid and
 * in-memory game objects. Each test puts ids, a cell or a texture into the system, runs one update
 * step, then reads the resulting lists, layers, colours or arrow back through getters. The fixture
 * builds graphic data, log hooks and terrain before it first asks for the singleton, and tears the
 * singleton down before the objects and data it reads. A settings store is started separately by
 * the tests that need one, because it swaps the process-wide game object hooks. The last test runs
 * adding and clearing against drawing on a second thread.
 */
#include "FixtureTerrain.h"
#include "GraphicObjectFixture.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObjectFactory.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// Shared by the debug and the error hook, which are given a plain function and so have no test
// object to write to. It outlives a single test, which is why SetUp empties it.
std::vector<std::wstring> g_focusLog;

void RecordFocusLine(std::wstring line)
{
    g_focusLog.push_back(std::move(line));
}

// Lines that are the text or quote it.
int FocusLogCount(const std::wstring& text)
{
    // A line counts once however often it holds the text. An empty text would be found in every
    // line, so callers pass a distinctive part of the message.
    return static_cast<int>(std::count_if(g_focusLog.begin(), g_focusLog.end(),
                                          [&](const std::wstring& line)
                                          { return line == text || line.find(text) != std::wstring::npos; }));
}

// The colour keys are declared although kFocusSettings sets none of them, so that a test can
// append a colour line to the settings without touching the types.
constexpr const char* kFocusTypes = "objectsperlength = float\nspeedfactor = float\nheightoffset = float\n"
                                    "layerheightoffset = float\nselectioncolor = vec3float\n"
                                    "highlightcolor = vec3float\nbuildvalidcolor = color3\n"
                                    "buildcollisioncolor = color3\n";
// Holds the four floats and no colours: the smallest settings with which the tests expect
// ReadIniData to succeed. Tests build variants by appending lines or by leaving out speedfactor.
constexpr const char* kFocusSettings = "objectsperlength = 0.002\nspeedfactor = 500\nheightoffset = 80\n"
                                       "layerheightoffset = 12\n";

// The graphic data of the object fixture with the focus textures and the arrow, a data store with
// a "focus" object, a 10 x 10 terrain of 100-unit cells and the object manager.
class FocusSystemTest : public GraphicObjectFixture
{
protected:
    // Files and labels are written before Start so that the graphic data finds them. No "mlocked"
    // texture is written here, which gives the texture test a name that fails to load.
    void SetUp() override
    {
        GraphicObjectFixture::SetUp();
        Write("cast1/cursor/mfree_q.dds", "DDS ");
        Write("cast1/cursor/mselected_q.dds", "DDS ");
        Write("cast1/cursor/mselected.dds", "DDS ");
        Write("cast1/arrow.nif", ThingSceneBytes());
        WriteLabels({{L"model", L"thing"}, {L".", L"arrow"}, {L".", L"warning"}});
        graphicData = Start(false);
        // Debug and error lines go to the same log, so a test counts a message without caring
        // which of the two channels carried it.
        ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordFocusLine));
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordFocusLine));
        ERROR()->debugEnabled = true;
        // Emptied after the graphic data has started, so that lines logged by an earlier test or
        // during the start don't enter a test's count.
        g_focusLog.clear();
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 10, 100.0f), nullptr);
        focus = FOCUSSYSTEM();
    }
    // The focus system goes first, while the objects, the data, the hooks and the terrain it works
    // with still exist. The base fixture, which was set up first, is torn down last.
    void TearDown() override
    {
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<DataImpl>();
        // Harmless for a test that started no store: the member was filled at construction, so
        // this puts back the hooks that were installed then.
        GameObjectHooks::Install(m_savedHooks);
        GraphicHooks::Reset();
        ERROR()->SetDebugHook(nullptr);
        ERROR()->SetErrorHook(nullptr);
        ERROR()->debugEnabled = false;
        testsupport::DropFixtureTerrain();
        GraphicObjectFixture::TearDown();
    }

    // A data store whose "focus" object holds these lines (none: no object).
    void StartStore(const std::string& settings)
    {
        temp.Write("store/init/datatypes.ini", kFocusTypes);
        // A test may call this several times in one temporary folder. Without the removal, an
        // empty settings string would still find the focus.ini of the call before.
        std::filesystem::remove(temp.Path() / "store/init/focus.ini");
        if (!settings.empty())
        {
            temp.Write("store/init/focus.ini", settings);
        }
        // Takes whatever is installed now as the state to return to. A caller must therefore
        // reinstall m_savedHooks before calling again, or the store's own hooks would be saved as
        // the originals.
        m_savedHooks = GameObjectHooks::Get();
        GameObjectHooks withStore = m_savedHooks;
        AddDataStoreHooks(withStore);
        GameObjectHooks::Install(withStore);
        // Drops a store left from an earlier call, so that DATA() on the next line builds a new
        // one that reads the files just written.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath() + L"\\store");
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // A failed ASSERT leaves this helper but not the calling test, which runs on with a store
        // that did not start.
        ASSERT_TRUE(store->Init());
    }

    // Registers the object with the manager but does not focus it; the test still has to pass the
    // same id to AddFocusObject. The check is an EXPECT because an ASSERT can't be used in a
    // function that returns a value.
    GameObjectPtr MakeFocused(std::uint32_t id, const NiPoint3& translation, const NiPoint3& dimension)
    {
        GameObjectPtr object(new GameObject(L"radiator", L"building"));
        object->SetId(id);
        object->AddVec3("translation", translation);
        object->AddVec3("dimension", dimension);
        EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
        return object;
    }

    // Borrowed from the singleton. DeleteSingleton leaves this pointer dangling, so a test that
    // deletes the system must fetch it again with FOCUSSYSTEM() before the next use.
    CFocusSystemImpl* focus = nullptr;
    // Filled at construction, before a test can change the hooks, so TearDown has something valid
    // to restore even if StartStore was not called.
    GameObjectHooks m_savedHooks = GameObjectHooks::Get();
};
} // namespace

TEST_F(FocusSystemTest, AddingIdsFollowsTheListRules)
{
    using Lists = std::vector<std::vector<std::uint32_t>>; // main, second, area 0, 1, 2
    // One call of AddFocusObject. The flags are a bit mask that may name several lists at once;
    // the area index matters when the area flag is set.
    struct Step
    {
        std::uint32_t id;
        std::uint32_t flags;
        std::uint32_t area;
    };
    // The lists are those expected after the last step, and first is the id GetFirstFocusObject
    // should give, with 0 standing for nothing focused.
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        Lists lists;
        std::uint32_t first;
    };
    const std::uint32_t main = CFocusSystemImpl::kMainList;
    const std::uint32_t second = CFocusSystemImpl::kSecondList;
    const std::uint32_t area = CFocusSystemImpl::kAreaList;
    // The first object is found by list order, not by time: with 9 put in area 0 and then 4 in the
    // second list, the answer is 4. The main flag can also block the second list: 5 sent to both
    // at once lands in both, but 5 already in the main list and sent to both again stays out of
    // the second.
    const Case cases[] = {
        {"nothing", {}, {{}, {}, {}, {}, {}}, 0},
        {"id 0 is never stored", {{0, main | second | area, 0}}, {{}, {}, {}, {}, {}}, 0},
        {"flags 1 | 2 with the id in the main list leave the second list",
         {{5, main, 0}, {5, main | second, 0}},
         {{5}, {}, {}, {}, {}},
         5},
        {"both lists at once", {{5, main | second, 0}}, {{5}, {5}, {}, {}, {}}, 5},
        {"an area id moves between area lists", {{7, area, 0}, {7, area, 1}}, {{}, {}, {}, {7}, {}}, 7},
        {"the same area list again changes nothing",
         {{7, area, 1}, {8, area, 1}, {7, area, 1}},
         {{}, {}, {}, {7, 8}, {}},
         7},
        {"area index 3 changes nothing", {{7, area, 0}, {7, area, 3}}, {{}, {}, {7}, {}, {}}, 7},
        {"only area list 2 filled", {{9, area, 2}}, {{}, {}, {}, {}, {9}}, 9},
        {"the second list before the areas", {{9, area, 0}, {4, second, 0}}, {{}, {4}, {9}, {}, {}}, 4},
        {"a list of ids skips 0 and goes on after a repeat",
         {{3, main, 0}, {0, main, 0}, {3, main, 0}, {6, main, 0}},
         {{3, 6}, {}, {}, {}, {}},
         3},
    };
    for (const Case& test : cases)
    {
        // The cases share one system, so ids of the case before would otherwise show up in this
        // one's lists.
        focus->ClearFocus();
        // The wording of the case picks the call under test: a name starting with "a list" goes
        // through AddFocusObjects, which takes one set of flags and one area for the whole batch.
        // Only the first step's flags and area are used then, so the steps of such a case must
        // agree.
        if (std::string(test.what).starts_with("a list"))
        {
            std::vector<std::uint32_t> ids;
            for (const Step& step : test.steps)
            {
                ids.push_back(step.id);
            }
            focus->AddFocusObjects(ids, test.steps[0].flags, test.steps[0].area);
        }
        else
        {
            for (const Step& step : test.steps)
            {
                focus->AddFocusObject(step.id, step.flags, step.area);
            }
        }
        // Gathered in the order of the expected value, so one comparison covers all five lists and
        // also catches an id that landed in a list it should not be in.
        const Lists lists = {focus->GetMainList(), focus->GetSecondList(), focus->GetAreaList(0), focus->GetAreaList(1),
                             focus->GetAreaList(2)};
        EXPECT_EQ(lists, test.lists) << test.what;
        EXPECT_EQ(focus->GetFirstFocusObject(), test.first) << test.what;
    }
}

TEST_F(FocusSystemTest, ResizingRebuildsEveryLayerAndKeepsTheFocusTexture)
{
    focus->ResizeLayers(2);
    EXPECT_EQ(focus->GetAreaLayer(), nullptr) << "nothing to resize before the layers exist";

    // The texture is set between creating and resizing, so the rebuild has something to carry over
    // to the new focus layer.
    ASSERT_TRUE(focus->CreateLayers(1));
    focus->SetFocusTexture(L"mfree", true);
    focus->ResizeLayers(3);
    ASSERT_NE(focus->GetFocusLayer(), nullptr);
    // The triangle room grows with the square of the size: 3 gives 3 x 3 = 9 times the room of
    // size 1, which is 1024 for the focus layer and 2048 for the area layers.
    EXPECT_EQ(focus->GetFocusLayer()->GetTriangleRoom(), 9 * 1024);
    EXPECT_EQ(focus->GetMainAreaLayer()->GetTriangleRoom(), 9 * 2048);
    EXPECT_EQ(focus->GetDebugAreaLayer()->GetTriangleRoom(), 9 * 2048);
    // The rebuilt layers are new objects, so their colours have to be set again: green for the
    // area layer, white for the main area layer.
    EXPECT_EQ(focus->GetAreaLayer()->GetColor(), NiColor(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(focus->GetMainAreaLayer()->GetColor(), NiColor(1.0f, 1.0f, 1.0f));
    // The name is unchanged, so a later call with it would not bring the texture back.
    EXPECT_TRUE(focus->GetFocusLayer()->HasTexture());
    EXPECT_EQ(focus->GetFocusLayer()->GetTexture(), EntryTexture(L"mfree_q", L"cursor"));
    // Exactly one use means that the rebuild neither dropped the texture nor took a second hold on
    // it that would not be given back.
    EXPECT_EQ(UseCount(L"mfree_q", L"cursor"), 1u);
}

TEST_F(FocusSystemTest, TheFocusTextureIsLoadedOnceAndAnEmptyNameGivesItBack)
{
    ASSERT_TRUE(focus->CreateLayers(1));
    focus->SetFocusTexture(L"mfree", true);
    // The flag true asks for the rectangular variant, whose name carries the "_q" ending.
    EXPECT_EQ(focus->GetFocusTextureName(), L"mfree_q");
    EXPECT_EQ(UseCount(L"mfree_q", L"cursor"), 1u);
    ASSERT_TRUE(focus->GetFocusLayer()->HasTexture());
    EXPECT_EQ(focus->GetFocusLayer()->GetTexture(), EntryTexture(L"mfree_q", L"cursor"));
    EXPECT_TRUE(focus->GetFocusLayer()->layerDirty);
    focus->SetFocusTexture(L"mfree", true);
    // A name that already ends in "_q" is not extended again, so this equals the current name and
    // loads nothing; the use count stays at 1.
    focus->SetFocusTexture(L"mfree_q", true);
    EXPECT_EQ(UseCount(L"mfree_q", L"cursor"), 1u);

    // Another texture gives the first one back.
    focus->SetFocusTexture(L"mselected", false);
    // With false the name is taken as it is, so this is the file without the ending, and the
    // system counts as not rectangular.
    EXPECT_EQ(focus->GetFocusTextureName(), L"mselected");
    EXPECT_FALSE(focus->IsFocusRectangular());
    EXPECT_EQ(UseCount(L"mfree_q", L"cursor"), 0u);

    focus->SetFocusTexture(L"", true);
    // The empty name stays empty even with the rectangular flag; "_q" alone would be looked up as
    // a texture.
    EXPECT_TRUE(focus->GetFocusTextureName().empty());
    EXPECT_FALSE(focus->GetFocusLayer()->HasTexture());
    EXPECT_EQ(UseCount(L"mselected", L"cursor"), 0u);

    // A texture that cannot be loaded is named once and not tried again.
    focus->SetFocusTexture(L"mlocked", true);
    focus->SetFocusTexture(L"mlocked", true);
    EXPECT_EQ(FocusLogCount(L"SetFocusTexture (mlocked_q/cursor) failed"), 1);
    // The name is kept although the load failed. That is what lets the second call be seen as a
    // repeat, so the message is logged once.
    EXPECT_EQ(focus->GetFocusTextureName(), L"mlocked_q");
    EXPECT_FALSE(focus->GetFocusLayer()->HasTexture());
}

TEST_F(FocusSystemTest, ACellIsSelectedWithTheSelectedTextureAndClearedOnce)
{
    ASSERT_TRUE(focus->CreateLayers(1));
    focus->SelectCell(23);
    EXPECT_TRUE(focus->IsCellSelected());
    EXPECT_EQ(focus->GetFocusTextureName(), L"mselected_q");
    // The centre is the position of grid point 23 and the half size is half of a 100-unit cell,
    // hence 50.
    EXPECT_EQ(focus->GetSelectionCentre(), TERRAIN()->GetGridPointPosition(23));
    EXPECT_FLOAT_EQ(focus->GetSelectionHalfX(), 50.0f);
    // With nothing focused the layer lies on the cell.
    focus->UpdateFocusLayer(nullptr, 0.0f);
    ProjectedTextureLayer* layer = focus->GetFocusLayer();
    EXPECT_FALSE(layer->layerDirty);
    // The radius must reach the corners of the square cell: sqrt(50² + 50²), about 70.7. The scale
    // is 0.5 / 50 = 0.01, so that the texture spans the cell exactly once.
    EXPECT_FLOAT_EQ(layer->GetRadius(), std::sqrt(2.0f) * 50.0f);
    EXPECT_FLOAT_EQ(layer->GetUScale(), 0.01f);

    // A negative index deselects and also removes the texture that the selection had set.
    focus->SelectCell(-1);
    EXPECT_FALSE(focus->IsCellSelected());
    EXPECT_TRUE(focus->GetFocusTextureName().empty());
    // Sets a texture that belongs to no cell. Clearing the selection a second time must not take
    // it away, since nothing is selected by now.
    focus->SetFocusTexture(L"mfree", true);
    focus->ClearSelectedCell(); // no cell: the texture stays
    EXPECT_EQ(focus->GetFocusTextureName(), L"mfree_q");
}

TEST_F(FocusSystemTest, TheLayerFollowsTheFocusedObjectWithASquareFootprintOfAtLeast75)
{
    ASSERT_TRUE(focus->CreateLayers(1));
    // The dimension is used as half extents. The values 30 and 40 make a 3-4-5 triangle, so the
    // half diagonal is exactly 50.
    MakeFocused(11, NiPoint3(300.0f, 400.0f, 20.0f), NiPoint3(30.0f, 40.0f, 10.0f));
    focus->AddFocusObject(11, CFocusSystemImpl::kMainList, 0);
    struct Case
    {
        bool rectangular;
        float radius;
        float u;
        float v;
    };
    // Rectangular: the radius is sqrt(30² + 40²) = 50 and each axis has its own scale, 0.5 / 30
    // and 0.5 / 40. Otherwise the footprint is square: the larger extent, 40, is below the
    // minimum, so 75 serves as radius and for both scales.
    for (const Case test :
         {Case{true, 50.0f, 0.5f / 30.0f, 0.5f / 40.0f}, Case{false, 75.0f, 0.5f / 75.0f, 0.5f / 75.0f}})
    {
        focus->SetFocusTexture(L"mfree", test.rectangular);
        focus->UpdateFocusLayer(nullptr, 0.0f);
        const ProjectedTextureLayer* layer = focus->GetFocusLayer();
        EXPECT_FLOAT_EQ(layer->GetRadius(), test.radius) << test.rectangular;
        EXPECT_FLOAT_EQ(layer->GetUScale(), test.u) << test.rectangular;
        EXPECT_FLOAT_EQ(layer->GetVScale(), test.v) << test.rectangular;
        EXPECT_EQ(layer->GetCentre(), NiPoint3(300.0f, 400.0f, 20.0f));
        // The projecting camera sits 25000 units above the centre, so its height is 20 + 25000 and
        // follows the object's own height.
        EXPECT_EQ(layer->GetCamera()->GetTranslate(), NiPoint3(300.0f, 400.0f, 25020.0f));
        EXPECT_FALSE(layer->clampBelowCentre) << "not an actor below water";
    }
}

TEST_F(FocusSystemTest, SettingsAndColoursComeFromTheFocusObject)
{
    struct Case
    {
        const char* what;
        std::string settings;
        bool read;
        NiColor selection;
        NiColor highlight;
        NiColor valid;
    };
    // These are the colours of a system that has read nothing, so a failed read is expected to
    // leave exactly them.
    const NiColor blue(0.0f, 0.0f, 1.0f);
    const NiColor green(0.0f, 1.0f, 0.0f);
    const NiColor pale(0.4f, 0.4f, 1.0f);
    // The order of precedence shows in the third case: selectioncolor first sets the highlight to
    // (1, 0.5, 0), then highlightcolor replaces it with black while the selection keeps its value.
    // A missing speedfactor makes the read report failure.
    const Case cases[] = {
        {"the four floats alone", kFocusSettings, true, blue, green, pale},
        {"selectioncolor sets three colours", std::string(kFocusSettings) + "selectioncolor = 1,0.5,0\n", true,
         NiColor(1.0f, 0.5f, 0.0f), NiColor(1.0f, 0.5f, 0.0f), pale},
        {"highlightcolor after it wins",
         std::string(kFocusSettings) + "selectioncolor = 1,0.5,0\nhighlightcolor = 0,0,0\nbuildvalidcolor = 0,1,0\n",
         true, NiColor(1.0f, 0.5f, 0.0f), NiColor(0.0f, 0.0f, 0.0f), green},
        {"no speedfactor", "objectsperlength = 0.002\nheightoffset = 80\nlayerheightoffset = 12\n", false, blue, green,
         pale},
        {"no focus object", "", false, blue, green, pale},
    };
    for (const Case& test : cases)
    {
        // A new system for each case, because colours read in one case would stay and hide a
        // missing default in the next.
        DeleteSingleton<CFocusSystemImpl>();
        focus = FOCUSSYSTEM();
        StartStore(test.settings);
        EXPECT_EQ(focus->ReadIniData(), test.read) << test.what;
        EXPECT_EQ(focus->GetSelectionColor(), test.selection) << test.what;
        EXPECT_EQ(focus->GetHighlightColor(), test.highlight) << test.what;
        EXPECT_EQ(focus->GetBuildValidColor(), test.valid) << test.what;
        // Must happen before the next round: StartStore saves the installed hooks, and would
        // otherwise save the ones it had added itself.
        GameObjectHooks::Install(m_savedHooks);
    }
    // Read: the floats are kept; the first ClearFocus puts the saved selection colour back.
    DeleteSingleton<CFocusSystemImpl>();
    focus = FOCUSSYSTEM();
    StartStore(kFocusSettings);
    ASSERT_TRUE(focus->ReadIniData());
    EXPECT_FLOAT_EQ(focus->GetSpeedFactor(), 500.0f);
    EXPECT_FLOAT_EQ(focus->GetLayerHeightOffset(), 12.0f);
    focus->ClearFocus();
    // With these same settings the first case above found blue right after the read, so the change
    // to pale comes from ClearFocus.
    EXPECT_EQ(focus->GetSelectionColor(), pale);
}

TEST_F(FocusSystemTest, InitializeNeedsTheArrowAndTheSettings)
{
    // The speedfactor line is left out. The arrow is available, so the start gets past it and
    // stops at the settings, before a layer is created.
    StartStore("objectsperlength = 0.002\nheightoffset = 80\nlayerheightoffset = 12\n");
    EXPECT_FALSE(focus->Initialize());
    EXPECT_EQ(FocusLogCount(L"CFocusSystemImpl: ReadIniData() failed!"), 1);
    EXPECT_EQ(focus->GetFocusLayer(), nullptr);
    GameObjectHooks::Install(m_savedHooks);

    // The same system is started again after its failure, now with complete settings; a failed
    // start must not block a later one.
    StartStore(kFocusSettings);
    ASSERT_TRUE(focus->Initialize());
    ASSERT_NE(focus->GetArrow(), nullptr);
    ASSERT_NE(focus->GetFocusLayer(), nullptr);
    // The value comes from layerheightoffset in the settings, which shows that the layers are
    // created after the read.
    EXPECT_FLOAT_EQ(focus->GetFocusLayer()->GetHeightOffset(), 12.0f);
    EXPECT_EQ(focus->GetFocusLayer()->GetTriangleRoom(), 1024);
    EXPECT_EQ(focus->GetAreaLayer()->GetTriangleRoom(), 2048);
    // The total covers more than one layer, so it has to exceed the geometry of the focus layer
    // alone.
    EXPECT_GT(focus->GetMemoryUsage(), focus->GetFocusLayer()->GetGeometryBytes());
    focus->ResizeLayers(2);
    EXPECT_EQ(focus->GetAreaLayer()->GetTriangleRoom(), 4 * 2048);
    EXPECT_EQ(focus->GetAreaLayer()->GetColor(), NiColor(0.0f, 1.0f, 0.0f));
    focus->ReleaseGraphics();
    EXPECT_EQ(focus->GetArrow(), nullptr);
    EXPECT_EQ(focus->GetAreaLayer(), nullptr);

    // Without the arrow the start fails before the settings are read.
    graphicData->RemoveFolder(L".");
    DeleteSingleton<CFocusSystemImpl>();
    focus = FOCUSSYSTEM();
    EXPECT_FALSE(focus->Initialize());
    EXPECT_EQ(FocusLogCount(L"CFocusSystemImpl: InitializeFocusArrow() failed!"), 1);
}

TEST_F(FocusSystemTest, TheArrowBobsAndTurnsAboveTheFocusedObject)
{
    GraphicObjectPtr arrow = CreateGraphicObjectOfKind(kGraphicDataScene, L".", L"arrow");
    ASSERT_NE(arrow, nullptr);
    // Gives the system its arrow directly, so neither Initialize nor a settings store is needed
    // here.
    focus->SetArrow(arrow);
    focus->AnimateArrow(1.0f); // nothing focused: the arrow stays
    EXPECT_EQ(arrow->translation, NiPoint3(0.0f, 0.0f, 0.0f));
    MakeFocused(12, NiPoint3(100.0f, 200.0f, 10.0f), NiPoint3(5.0f, 5.0f, 30.0f));
    focus->AddFocusObject(12, CFocusSystemImpl::kMainList, 0);
    for (const float t : {0.0f, 0.5f, 2.0f})
    {
        // The flag is set by AnimateArrow and not cleared by it. Resetting it shows that the flag
        // seen below was raised by this call.
        arrow->updateFlags = 0;
        focus->AnimateArrow(t);
        // Object height, plus a swing of 0 to 66, plus 2.33 times the object's vertical dimension.
        // At t = 0 that is 10 + 33 + 69.9 = 112.9, and the arrow moves between 79.9 and 145.9.
        const float height = 10.0f + (std::sin(5.0f * t) + 1.0f) * 33.0f + 30.0f * 2.33f;
        EXPECT_FLOAT_EQ(arrow->translation.x, 100.0f);
        EXPECT_FLOAT_EQ(arrow->translation.z, height) << t;
        EXPECT_FLOAT_EQ(arrow->angles.z, 2.0f * t) << t;
        EXPECT_NE(arrow->updateFlags & GraphicObject::kUpdateTransform, 0u) << t;
    }
    arrow->updateFlags = 0;
    // The same time as the last round gives the same position and angle, so no transform update
    // may be asked for.
    focus->AnimateArrow(2.0f);
    EXPECT_EQ(arrow->updateFlags & GraphicObject::kUpdateTransform, 0u) << "no change, no update";
    // An id that names no object leaves the arrow.
    focus->ClearFocus();
    focus->AddFocusObject(999, CFocusSystemImpl::kMainList, 0);
    focus->AnimateArrow(3.0f);
    // Still the angle from t = 2; had the arrow been animated at t = 3, it would be 6.
    EXPECT_FLOAT_EQ(arrow->angles.z, 4.0f);
}

TEST_F(FocusSystemTest, InfluenceCentresSnapToCellsAndStayOnTheTerrain)
{
    // 10 x 10 grid points, cells of 100: the terrain spans 0 to 900.
    struct Case
    {
        PathPosition position;
        float radius;
        bool withOffset;
        NiPoint3 offset;
        NiPoint3 center;
    };
    const float nan = std::nanf("");
    // A huge radius is held at 1e9 units before it becomes an integer: 50 + 100 x 1e7 cells.
    const float kHugeReach = static_cast<float>(std::int64_t{1000000050});
    // The position snaps to the middle of its cell, so 299 and 201 both give 250. An offset is
    // added after the snap, and its height is dropped. For 850 with radius 300 the reach is 300 +
    // 50 = 350, and 850 + 350 passes the edge, so the centre moves to 899 - 350 = 549. At the low
    // end, 50 - 350 is below 0, so the centre becomes 350.
    const Case cases[] = {
        {{250, 250, 0}, 100.0f, false, {}, {250.0f, 250.0f, 0.0f}},
        {{299, 201, 0}, 100.0f, false, {}, {250.0f, 250.0f, 0.0f}},
        {{250, 250, 0}, 100.0f, true, {30.0f, -20.0f, 5.0f}, {280.0f, 230.0f, 0.0f}},
        // The area (radius rounded down to cells, plus half a cell) is moved inside: 899 - 350.
        {{850, 850, 0}, 300.0f, false, {}, {549.0f, 549.0f, 0.0f}},
        {{10, 10, 0}, 300.0f, false, {}, {350.0f, 350.0f, 0.0f}},
        {{899, 0, 0}, 0.0f, false, {}, {849.0f, 50.0f, 0.0f}},
        // A radius or offset that is no number counts as none; a huge radius is held.
        {{250, 250, 0}, nan, false, {}, {250.0f, 250.0f, 0.0f}},
        {{250, 250, 0}, 100.0f, true, {nan, 10.0f, 0.0f}, {250.0f, 250.0f, 0.0f}},
        {{250, 250, 0}, 1.0e30f, false, {}, {kHugeReach, kHugeReach, 0.0f}},
    };
    // In the case with a NaN in x, the valid y offset of 10 is ignored as well: one bad component
    // discards the whole offset.
    for (const Case& test : cases)
    {
        GameObjectPtr object(new GameObject(L"radiator", L"building"));
        object->AddPosition("position", test.position);
        object->AddFloat("influenceradius", test.radius);
        // Without the flag the property is absent rather than zero, which covers objects that
        // carry no offset at all.
        if (test.withOffset)
        {
            object->AddVec3("influenceoffset", test.offset);
        }
        EXPECT_EQ(GetSnappedInfluenceCenter(object), test.center) << test.position.x << ", " << test.position.y;
    }
    // A null object is accepted and yields the origin.
    EXPECT_EQ(GetSnappedInfluenceCenter(nullptr), NiPoint3(0.0f, 0.0f, 0.0f));
}

TEST_F(FocusSystemTest, TheAreaLayersShowTheFocusedObjectAndItsKindred)
{
    ASSERT_TRUE(focus->CreateLayers(1));
    // The objects stand two cells apart in one row, at x 250, 450, 650 and 850. A null emitter
    // leaves the property out altogether instead of adding an empty list.
    const auto make = [](std::uint32_t id, std::int32_t x, const char* emitter)
    {
        GameObjectPtr object(new GameObject(L"sprinkler", L"building"));
        object->SetId(id);
        object->AddString("kind", "sprinkler");
        object->AddPosition("position", PathPosition{x, 250, 0});
        object->AddFloat("influenceradius", 100.0f);
        object->AddVec3("translation", NiPoint3(static_cast<float>(x), 250.0f, 0.0f));
        if (emitter)
        {
            object->AddStringList("emittertarget", {emitter});
        }
        EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
        return object;
    };
    make(21, 250, "rose");
    make(22, 450, "rose");
    make(23, 650, "tulip"); // another blossom: not kindred here
    make(24, 850, nullptr);
    // Stands in for the lookup by kind. It also returns 99, which was not registered, to check
    // that an id without an object is skipped. TearDown resets these hooks.
    GraphicHooks hooks;
    hooks.collectObjectIdsByKind = [](std::vector<std::uint32_t>& out, const std::wstring&, const std::string& kind)
    {
        if (kind == "sprinkler")
        {
            out.insert(out.end(), {21, 22, 23, 24, 99});
        }
    };
    GraphicHooks::Install(hooks);
    focus->AddFocusObject(21, CFocusSystemImpl::kMainList, 0);
    focus->UpdateAreaVisualisation();
    focus->UpdateMainAreaVisualisation();
    EXPECT_EQ(focus->GetAreaLayer()->GetShapes().size(), 3u) << "itself, 22 and 24; 23 differs, 99 is none";
    // The main area layer shows the focused object alone, whatever the number of kindred ones.
    ASSERT_EQ(focus->GetMainAreaLayer()->GetShapes().size(), 1u);
    const LayerRect& own = focus->GetMainAreaLayer()->GetShapes()[0];
    EXPECT_EQ(own.centre, NiPoint3(250.0f, 250.0f, 0.0f));
    EXPECT_FLOAT_EQ(own.halfWidth, 150.0f); // (50 + 100) x 2 wide
    EXPECT_EQ(focus->GetMainAreaLayer()->GetCentre(), NiPoint3(250.0f, 250.0f, 0.0f));

    // Nothing moved: the timers' next refill rebuilds neither layer; one kindred object that
    // moves rebuilds the area layer alone.
    focus->GetAreaLayer()->Refresh();
    // Refresh clears the dirty mark, so a mark seen after the next update must come from that
    // update.
    focus->GetMainAreaLayer()->Refresh();
    focus->UpdateAreaVisualisation();
    focus->UpdateMainAreaVisualisation();
    EXPECT_FALSE(focus->GetAreaLayer()->IsDirty());
    EXPECT_FALSE(focus->GetMainAreaLayer()->IsDirty());
    // Refers to the object held by the manager, so changing its position here is what the next
    // update sees. Moving 22 from 450 to 550 shifts its rectangle by one cell.
    GameObjectPtr moved;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->GetObject(22, moved));
    *moved->PositionAtByName("position") = PathPosition{550, 250, 0};
    focus->UpdateAreaVisualisation();
    focus->UpdateMainAreaVisualisation();
    EXPECT_TRUE(focus->GetAreaLayer()->IsDirty());
    EXPECT_FALSE(focus->GetMainAreaLayer()->IsDirty());

    // Only while the visualisation runs are its layers drawn; stopping clears the flag. A start
    // reads the ground anew, unchanged rectangles or not.
    focus->GetAreaLayer()->Refresh();
    EXPECT_FALSE(focus->IsAreaVisualisationActive());
    focus->StartAreaVisualisation();
    focus->UpdateAreaVisualisation();
    focus->UpdateMainAreaVisualisation();
    EXPECT_TRUE(focus->GetAreaLayer()->IsDirty());
    EXPECT_TRUE(focus->GetMainAreaLayer()->IsDirty());
    EXPECT_TRUE(focus->IsAreaVisualisationActive());
    focus->StopAreaVisualisation();
    EXPECT_FALSE(focus->IsAreaVisualisationActive());

    // The developer's view marks every cell the terraform highlight lit.
    TERRAIN()->GetGroundGrid().Surfaces().At(12).highlight = 1.0f;
    // A highlight of 0.5 counts like a full 1: a cell is listed when it is lit at all, not by
    // strength.
    TERRAIN()->GetGroundGrid().Surfaces().At(40).highlight = 0.5f;
    focus->UpdateDebugAreaVisualisation();
    EXPECT_EQ(focus->GetDebugAreaLayer()->GetCells(), (std::vector<std::uint32_t>{12, 40}));

    // A new ground of the same cell size gives the same rectangles other cells (a wider grid):
    // its attachment makes the next refill read them anew.
    focus->GetMainAreaLayer()->Refresh();
    const std::vector<std::uint32_t> oldCells = focus->GetMainAreaLayer()->GetCells();
    // A copy, because the refill further down may replace the shapes that a reference would point
    // into.
    const LayerRect held = focus->GetMainAreaLayer()->GetShapes().at(0);
    testsupport::DropFixtureTerrain();
    ASSERT_NE(testsupport::MakeFixtureTerrain(2, 10, 100.0f), nullptr);
    focus->AttachAreaEffects(nullptr);
    focus->UpdateMainAreaVisualisation();
    // A reference layer built on the new ground with the same rectangle. AddRect takes full sizes,
    // so the stored half sizes are doubled.
    TerrainAreaLayer fresh(8, 0.0f);
    fresh.AddRect(held.centre, held.halfWidth * 2.0f, held.halfHeight * 2.0f);
    // Guards the comparison that follows: if both grids gave the same cells, a layer that was not
    // refilled would pass too.
    ASSERT_NE(fresh.GetCells(), oldCells);
    EXPECT_EQ(focus->GetMainAreaLayer()->GetCells(), fresh.GetCells());
}

TEST_F(FocusSystemTest, TheListsCanBeClearedWhileAnotherThreadDraws)
{
    // The AI tick's object removal clears the focus while the render thread reads the lists and
    // draws the layers: the system's lock keeps each reader's view whole.
    ASSERT_TRUE(focus->CreateLayers(1));
    std::atomic<bool> stop{false};
    std::atomic<std::uint32_t> torn{0};
    // From here until the join no ASSERT may be used: returning early would destroy a thread that
    // is still joinable, which ends the process.
    std::thread drawer(
        [&]
        {
            while (!stop)
            {
                focus->Render(nullptr);
                std::set<std::uint32_t> ids;
                focus->CollectFocusObjects(ids);
                // Ids are added in pairs (n, n + 1000) under one call each: a whole view holds both.
                for (const std::uint32_t id : ids)
                {
                    // Ids below 1000 are the lower halves of the pairs. One without its partner
                    // means that the collection ran in the middle of an add or a clear.
                    if (id < 1000 && ids.count(id + 1000) == 0)
                    {
                        ++torn;
                    }
                }
            }
        });
    for (std::uint32_t round = 0; round < 2000; ++round)
    {
        // Ids run from 1 to 500 and partners from 1001 to 1500, so the two ranges can't be
        // confused.
        const std::uint32_t id = 1 + round % 500;
        // Both ids go in with one call, which must appear as a single step to the reader. Two
        // separate calls would allow a half pair to be seen quite legitimately.
        focus->AddFocusObjects({id, id + 1000}, CFocusSystemImpl::kMainList | CFocusSystemImpl::kAreaList, round % 3);
        // Clearing every seventh round lets up to seven pairs build up in between, so the reader
        // meets filled lists as well as empty ones.
        if (round % 7 == 0)
        {
            focus->ClearFocus();
            focus->StopAreaVisualisation();
        }
    }
    // The drawer loops until it sees this, so setting it after the join would wait forever.
    stop = true;
    drawer.join();
    EXPECT_EQ(torn.load(), 0u);
}
