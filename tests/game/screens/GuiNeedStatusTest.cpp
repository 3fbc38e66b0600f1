// The need status over its bundled layout and test hooks: the icons with their item fallbacks,
// which need it finds (feeding from the avatar or elsewhere, sympathy, the first healing shaman,
// the kept states), and the watch that shows it while feeding and hides it afterwards.
#include "ScreenTest.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiNeedStatus.h"
#include "game/screens/ScreensHooks.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// Who interacts with whom, by id.
std::map<std::uint32_t, std::uint32_t>* g_interactors = nullptr;
// Read by the avatar hook each time it is called, so the hook can be installed before the avatar
// exists. SetUp fills it in last and TearDown puts it back to 0.
std::uint32_t g_needAvatar = 0;

// Played by the avatar while it feeds. The lion must also play an animation that serves the need,
// so the feeding cases set both.
constexpr AnimCode kFeed = 119;
// Played by a shaman. In the outdoor cases it makes the panel report need 500 on the shaman's
// patient, not on the shaman.
constexpr AnimCode kHeal = 302;

// Builds a small world for the panel: need tables, item data, icons, texts and an avatar. The
// tests then steer it through three inputs: the application state, the animation codes and the
// interactor map.
class GuiNeedStatusTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The hook keeps a pointer to the member, not a copy, so a test can assign a new map at
        // any time and the next lookup sees it.
        g_interactors = &interactors;
        NeedCodes::InitializeTables();
        // The same length as the step Ticks adds to the clock, so the two values should be changed
        // together.
        EVENTSYSTEM()->SetTickInterval(0.02f);
        ScreensHooks hooks;
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = GAMEOBJECTMANAGER()->ObjectOrNull(g_needAvatar); };
        hooks.getInteractorId = [](const GameObjectPtr& object)
        {
            const auto found = g_interactors->find(object->GetId());
            // An id without an entry yields 0, which stands for interacting with nobody.
            return found != g_interactors->end() ? found->second : 0u;
        };
        ScreensHooks::Install(hooks);
        // One item of each fallback folder per need it offers; "leaves" has no icon file, so
        // the food need 30 takes the next one.
        temp.Write("init/datatypes.ini", "offerflesh = float\nofferdung = float\nofferfoliage = float\n"
                                         "offercleanmane = float\nofferpiaffepirouetteleft = float\n");
        temp.Write("init/item/food/leaves.ini", "offerfoliage = 1\n");
        temp.Write("init/item/food/meat.ini", "offerflesh = 1\nofferdung = 1\nofferfoliage = 1\n");
        temp.Write("init/item/care/comb.ini", "offercleanmane = 1\n");
        temp.Write("init/item/train/whip.ini", "offerpiaffepirouetteleft = 1\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // The type and item files above must be on disk before this call, since the store is set
        // up from these folders.
        ASSERT_TRUE(store->Init());
        WriteIconSizes();
        ASSERT_TRUE(GuiLoadGameIcons());
        // Pictures are made for these four icons only. Leaves is left out on purpose: it offers
        // foliage too, but without a picture need 30 has to move on to meat.
        for (const char* icon : {"need/sympathy", "item/food/meat", "item/care/comb", "item/train/whip"})
        {
            AddPicture(std::string("cast/menu/icon/") + icon + ".tga");
        }
        WriteBundledLayout("needstatus");
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                       L"flesh\tneed\tMeat\n"
                                       L"sympathy\tneed\tSympathy\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        avatar = Make(L"keeper", L"avatar");
        g_needAvatar = avatar;
    }
    void TearDown() override
    {
        // The panel goes first because it can still hold an animal, and the object manager and
        // hooks it works with are taken down after it.
        DeleteSingleton<GuiNeedStatus>();
        GuiReleaseGameIcons();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        NeedCodes::ReleaseTables();
        // Cleared only after the hooks are reset, because the interactor hook dereferences this
        // pointer without a check.
        g_interactors = nullptr;
        g_needAvatar = 0;
        ScreenTest::TearDown();
    }

    // Returns the id instead of the pointer, so tests keep no reference of their own and look the
    // object up again through Object.
    static std::uint32_t Make(const wchar_t* name, const wchar_t* folder)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
        // Animate writes straight through the pointer to this attribute, so an object needs it
        // before its animation can be set.
        object->AddAnimCode("animation", 0);
        return object->GetId();
    }
    static GameObjectPtr Object(std::uint32_t id) { return GAMEOBJECTMANAGER()->ObjectOrNull(id); }
    static void Animate(std::uint32_t id, AnimCode animation) { *Object(id)->AnimCodeAt(ANIMATION) = animation; }
    // An animation that serves the need.
    static AnimCode Serving(NeedCode need)
    {
        // Takes the lowest code from 1 to 699 that maps to the need, which requires the need
        // tables from SetUp. If none matches, the test is marked as failed but runs on with 0, the
        // code used here for an idle object.
        for (AnimCode code = 1; code < 700; ++code)
        {
            if (NeedCodes::GetNeedOfAnimation(code) == need)
            {
                return code;
            }
        }
        ADD_FAILURE() << "no animation serves need " << need;
        return 0;
    }
    void EnterState(const char* state)
    {
        application->RequestState(state, true);
        // The qualified call runs the state machine's own update and bypasses any override in the
        // application, so the requested state is entered without running a whole application
        // frame.
        application->StringStateMachine::Update();
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock is a member and keeps growing across calls, so time never jumps back
            // within a test. Ticks(5) moves it on by about 0.1 seconds.
            clock += 0.02f;
            EVENTSYSTEM()->Update(clock);
        }
    }
    // A panel that is still on its way to being shown counts as up, so the tests need not wait for
    // it to finish appearing.
    static bool Up(const GuiNeedStatus* panel) { return panel->IsShown() || panel->IsShowing(); }
    GuiNeedStatus* Loaded()
    {
        GuiNeedStatus* panel = GUINEEDSTATUS();
        // With false the layout is loaded at once; the feeding test passes true to have it
        // deferred until a need is served.
        EXPECT_TRUE(panel->Init(false));
        return panel;
    }

    // Each entry is one direction only. A mutual pair needs two, such as avatar to lion and lion
    // to avatar.
    std::map<std::uint32_t, std::uint32_t> interactors;
    std::uint32_t avatar = 0;
    float clock = 0.0f;
};
} // namespace

TEST_F(GuiNeedStatusTest, IconsComeFromTheNeedFolderOrTheFirstItemOfTheFallbackFolderThatOffersIt)
{
    const struct
    {
        NeedCode need;
        const char* icon; // empty: the default icon and the log line
    } cases[] = {
        {400, "need/sympathy"},
        {21, "item/food/meat"},
        {29, ""}, // offered, but dung has no food fallback
        {30, "item/food/meat"},
        {202, "item/care/comb"},
        {261, ""}, // offered, but not a trainable feat
        {16, ""},  // no item offers water
    };
    GuiNeedStatus* panel = Loaded();
    ASSERT_TRUE(panel->loaded);
    // Must be read before the first SetNeed, while the picture still shows what the layout gave
    // it.
    const std::wstring defaultIcon = TextureOf(panel->GetIconPicture());
    const GameObjectPtr animal = Object(Make(L"lion", L"animals"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.need);
        // The console lines add up over the cases, so each case compares with its own starting
        // count. Need 29 raises it from 0 to 1, and need 261 later from 1 to 2.
        const std::size_t before = ConsoleLinesWith(L"Need Picture not found");
        panel->SetNeed(c.need, animal);
        const std::wstring shown = TextureOf(panel->GetIconPicture());
        if (*c.icon)
        {
            const std::string icon = std::string("menu\\icon\\") + c.icon;
            std::wstring wide(icon.begin(), icon.end());
            for (wchar_t& ch : wide)
            {
                // The table uses forward slashes and the texture names backslashes.
                // "item/food/meat" becomes "menu\icon\item\food\meat", which is searched for as a
                // part, so the leading folders and the extension do not matter.
                ch = ch == L'/' ? L'\\' : ch;
            }
            EXPECT_NE(shown.find(wide), std::wstring::npos) << std::string(shown.begin(), shown.end());
            EXPECT_EQ(ConsoleLinesWith(L"Need Picture not found"), before);
        }
        else
        {
            EXPECT_EQ(shown, defaultIcon);
            EXPECT_EQ(ConsoleLinesWith(L"Need Picture not found"), before + 1);
        }
        // The need is taken over even when no icon was found for it.
        EXPECT_EQ(panel->GetNeed(), c.need);
    }
    EXPECT_EQ(DebugLinesWith(L"Need Picture not found"), 0u) << "a console line, not a debug line";
    panel->SetNeed(21, animal);
    EXPECT_EQ(panel->GetNameText()->text, L"Meat");
}

TEST_F(GuiNeedStatusTest, TheNeedFoundDependsOnWhomTheAnimalServesAndOnTheState)
{
    const std::uint32_t lion = Make(L"lion", L"animals");
    const std::uint32_t trough = Make(L"trough", L"buildings");
    Make(L"shaman", L"npc");
    Make(L"shaman", L"npc");
    // "First" is the manager's collection order.
    std::vector<std::uint32_t> shamans;
    GAMEOBJECTMANAGER()->CollectObjectIds(shamans, L"shaman", L"npc");
    ASSERT_EQ(shamans.size(), 2u);
    const std::uint32_t shaman1 = shamans[0];
    const std::uint32_t shaman2 = shamans[1];
    const std::uint32_t patient1 = Make(L"zebra", L"animals");
    const std::uint32_t patient2 = Make(L"horse", L"animals");
    const struct
    {
        const char* what;
        const char* state;
        AnimCode avatarAnimation;
        AnimCode lionAnimation;
        // 0 stands for the avatar here, which makes the pair mutual.
        std::uint32_t lionInteractor;
        AnimCode shamanAnimation[2];
        // Set to the opposite of the expected result where the call has to show or hide the panel.
        // In the kept states both are true, so a panel that got hidden would be noticed.
        bool shownBefore;
        bool shown;
        NeedCode need;
        // 0 skips the checks of need and object, for the cases where the panel is hidden or merely
        // kept.
        std::uint32_t object;
    } cases[] = {
        {"the lion eats from the avatar", "room", kFeed, Serving(21), 0, {0, 0}, false, true, 21, lion},
        {"the lion eats from a trough", "room", kFeed, Serving(21), trough, {0, 0}, true, false, 0, 0},
        {"praise: sympathy without the mutual test", "room", 430, Serving(400), trough, {0, 0}, false, true, 400, lion},
        {"the avatar walks: nothing", "room", 0, Serving(21), 0, {0, 0}, true, false, 0, 0},
        {"outdoors the first healing shaman", "outdoor", 0, 0, 0, {kHeal, kHeal}, false, true, 500, patient1},
        {"the second when only it heals", "outdoor", 0, 0, 0, {0, kHeal}, false, true, 500, patient2},
        {"shamans heal only outdoors", "room", 0, 0, 0, {kHeal, kHeal}, true, false, 0, 0},
        {"kept in the stabling", "stabling", 0, 0, 0, {0, 0}, true, true, 0, 0},
        {"kept in the medic room", "medicroom", 0, 0, 0, {0, 0}, true, true, 0, 0},
        {"kept in the training", "training", 0, 0, 0, {0, 0}, true, true, 0, 0},
    };
    GuiNeedStatus* panel = Loaded();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EnterState(c.state);
        c.shownBefore ? panel->Show() : panel->Hide();
        Animate(avatar, c.avatarAnimation);
        Animate(lion, c.lionAnimation);
        Animate(shaman1, c.shamanAnimation[0]);
        Animate(shaman2, c.shamanAnimation[1]);
        // The avatar points at the lion in every case and only the lion's link back varies. With
        // the trough there, need 21 is not found because the pair is not mutual, while sympathy,
        // need 400, is found with the very same links.
        interactors = {{avatar, lion},
                       {lion, c.lionInteractor ? c.lionInteractor : avatar},
                       {shaman1, patient1},
                       {shaman2, patient2}};
        // Called directly, without the watch or any ticks, so each row tests the search alone.
        panel->FindCurrentNeed();
        EXPECT_EQ(Up(panel), c.shown);
        if (c.object != 0)
        {
            EXPECT_EQ(panel->GetNeed(), c.need);
            ASSERT_TRUE(panel->GetObject());
            EXPECT_EQ(panel->GetObject()->GetId(), c.object);
        }
    }
}

TEST_F(GuiNeedStatusTest, FeedingShowsThePanelWithItsValueAndItHidesAfterwards)
{
    EnterState("outdoor");
    const std::uint32_t lion = Make(L"lion", L"animals");
    // Starts above 1 to test the upper limit of the bar: 1.5 must give a fill of 1.0.
    Object(lion)->AddFloat("needflesh", 1.5f);
    interactors = {{avatar, lion}, {lion, avatar}};
    // Deferred as at start-up: the first need served loads the layout.
    GuiNeedStatus* panel = GUINEEDSTATUS();
    ASSERT_TRUE(panel->Init(true));
    panel->StartWatching();
    // The watch runs, but nobody is feeding yet, so the panel must stay down.
    Ticks(10);
    EXPECT_FALSE(Up(panel));

    Animate(avatar, kFeed);
    Animate(lion, Serving(21));
    Ticks(5);
    ASSERT_TRUE(panel->loaded);
    EXPECT_TRUE(Up(panel));
    EXPECT_TRUE(panel->IsUpdating());
    EXPECT_EQ(panel->GetNeed(), 21);
    EXPECT_EQ(panel->GetNameText()->text, L"Meat");
    EXPECT_FLOAT_EQ(panel->GetBar()->fillFraction, 1.0f) << "a value above 1 shows full";
    *Object(lion)->FloatAt(NeedCodes::GetKey(NeedKey::Need, 21)) = 0.25f;
    Ticks(5);
    EXPECT_FLOAT_EQ(panel->GetBar()->fillFraction, 0.25f);
    // While the GUI manager is switched off the panel stands still.
    gui::GUIMANAGER()->guiEnabled = false;
    *Object(lion)->FloatAt(NeedCodes::GetKey(NeedKey::Need, 21)) = 0.75f;
    Ticks(5);
    EXPECT_FLOAT_EQ(panel->GetBar()->fillFraction, 0.25f);
    gui::GUIMANAGER()->guiEnabled = true;
    Ticks(5);
    EXPECT_FLOAT_EQ(panel->GetBar()->fillFraction, 0.75f);

    // Only the avatar stops. The lion keeps its serving animation and both links remain, so the
    // avatar's animation alone must be enough to end the feeding.
    Animate(avatar, 0);
    Ticks(5);
    EXPECT_FALSE(Up(panel));
    EXPECT_FALSE(panel->IsUpdating());
    EXPECT_FALSE(panel->GetObject()) << "hiding lets the animal go";
    EXPECT_TRUE(panel->IsWatching());

    // Hidden, the watch still shows it for the next feeding; stopped, it does not.
    Animate(avatar, kFeed);
    Ticks(5);
    EXPECT_TRUE(Up(panel));
    panel->Hide();
    // The feeding animations are still running, so a watch left on would bring the panel back as
    // it did just before. That it stays down shows that the watch has stopped.
    panel->StopWatching();
    Ticks(10);
    EXPECT_FALSE(Up(panel));
}
