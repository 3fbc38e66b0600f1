// The manager's input listeners driven through the event system: what the GUI consumes, what
// reaches a game listener behind it, and what the receivers see.
#include "GuiFixture.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"

#include <algorithm>
#include <string>

using namespace gui;

namespace
{
// Every event that got past the GUI to the game (priority 1: after the GUI's 3, before the
// left-release fallback of priority 0).
std::vector<std::string> g_gameSaw;
bool g_gameTakesReleases = false;

std::string Describe(const EventData& event)
{
    return std::to_string(event.type) + ":" + std::to_string(event.key);
}

bool GameListener(const EventData& event)
{
    g_gameSaw.push_back(Describe(event));
    return g_gameTakesReleases && event.type == evtKeyRelease && event.key == kKeyMouseLeft;
}

// A component that notes what it is offered and with which handled flag.
class InputProbe : public Container
{
public:
    InputProbe(Container* parent, std::vector<std::string>& log, std::string label)
        : Container(parent, GuiTypeContainer), m_log(log), m_label(std::move(label))
    {
    }
    bool KeyPress(std::uint16_t key, bool handled) override
    {
        Note("key", handled);
        if (key == 27 && hideOnEscape)
        {
            Hide();
        }
        return Container::KeyPress(key, handled);
    }
    bool KeyRelease(std::uint16_t key, bool handled) override
    {
        Note("release", handled);
        return Container::KeyRelease(key, handled);
    }
    bool KeyPressChar(std::uint16_t character, bool handled) override
    {
        Note("char", handled);
        return Container::KeyPressChar(character, handled);
    }
    bool MouseDoubleClickL(std::int32_t x, std::int32_t y, bool handled) override
    {
        Note("double", handled);
        return Container::MouseDoubleClickL(x, y, handled);
    }
    bool MouseWheel(std::int32_t step, bool handled) override
    {
        Note("wheel", handled);
        return Container::MouseWheel(step, handled);
    }
    bool MouseMove(std::int32_t x, std::int32_t y, bool handled) override
    {
        Note("move", handled);
        return Container::MouseMove(x, y, handled);
    }
    bool MousePressL(std::int32_t x, std::int32_t y, bool handled) override
    {
        Note("press", handled);
        return Container::MousePressL(x, y, handled);
    }
    bool MouseReleaseL(std::int32_t x, std::int32_t y, bool handled) override
    {
        Note("up", handled);
        return Container::MouseReleaseL(x, y, handled);
    }

    bool hideOnEscape = false;

private:
    // Hidden containers (the foreground entries during the children pass) are not offered
    // anything that counts.
    void Note(const char* what, bool handled)
    {
        if (visible)
        {
            m_log.push_back(m_label + " " + what + (handled ? " taken" : ""));
        }
    }

    std::vector<std::string>& m_log;
    std::string m_label;
};

class ManagerInputTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        g_gameSaw.clear();
        g_gameTakesReleases = false;
        for (std::int32_t type = 1; type < kEventTypeCount; ++type)
        {
            EVENTSYSTEM()->AddListener(
                "game", NewCallback<FunctionCallback1Param<bool, const EventData&>>(&GameListener), type, 0, 0, 0, 1);
        }
    }

    // A probe child of the manager at (x, y, 100, 100) holding a clickable component.
    InputProbe* AddProbe(const std::string& label, std::int32_t x, std::int32_t y)
    {
        auto* probe = new InputProbe(Gui(), log, label);
        probe->SetPixelRect(x, y, 100, 100, true);
        new Component(probe, GuiTypeButton);
        return probe;
    }
    void Send(std::int32_t type, std::int32_t key, std::int32_t value = 0)
    {
        EventData event;
        event.type = type;
        event.key = key;
        event.value = value;
        EVENTSYSTEM()->PushEvent(event);
        m_time += 0.001f;
        EVENTSYSTEM()->Update(m_time);
    }
    // Whether the game listener saw an event of the type and key since the last call.
    bool GameSaw(std::int32_t type, std::int32_t key)
    {
        const bool saw =
            std::find(g_gameSaw.begin(), g_gameSaw.end(), Describe(EventData{type, key})) != g_gameSaw.end();
        g_gameSaw.clear();
        return saw;
    }

    std::vector<std::string> log;
    float m_time = 10.0f;
};
} // namespace

TEST_F(ManagerInputTest, TheFourteenListenersAreRegisteredOnce)
{
    const EventSystem* events = EVENTSYSTEM();
    // Two more Initialize calls replace the listeners instead of adding to them.
    Gui()->Initialize(800, 600);
    Gui()->Initialize(800, 600);
    EVENTSYSTEM()->Update(m_time += 0.001f); // replaced listeners leave at the end of an update
    const std::size_t game = 1;
    EXPECT_EQ(events->GetListenerCount(evtTimer), 1 + game);
    EXPECT_EQ(events->GetListenerCount(evtMouseMove), 1 + game);
    EXPECT_EQ(events->GetListenerCount(evtDoubleClick), 3 + game);
    EXPECT_EQ(events->GetListenerCount(evtMouseWheel), 1 + game);
    EXPECT_EQ(events->GetListenerCount(evtChar), 1 + game);
    EXPECT_EQ(events->GetListenerCount(evtKeyPress), 3 + game) << "plain, with shift, with control";
    EXPECT_EQ(events->GetListenerCount(evtKeyRepeat), 1 + game);
    EXPECT_EQ(events->GetListenerCount(evtKeyRelease), 3 + game) << "plain, with shift, left-release fallback";
}

TEST_F(ManagerInputTest, AModalContainerConsumesWhatTheChildrenSeeAsTaken)
{
    PlaceMouse(50, 50);
    InputProbe* child = AddProbe("child", 0, 0);
    InputProbe* modal = AddProbe("modal", 300, 300);
    modal->modal = true;
    Gui()->AddForeground(modal);
    Gui()->foregroundList.push_back(nullptr); // skipped

    struct Case
    {
        std::int32_t type;
        std::int32_t key;
        std::int32_t value;
        std::vector<std::string> offers;
    };
    const Case cases[] = {
        {evtKeyPress, 65, 0, {"modal key", "child key taken"}},
        {evtKeyRelease, 65, 0, {"modal release", "child release taken"}},
        {evtChar, 0, 'a', {"modal char", "child char taken"}},
        {evtDoubleClick, kKeyMouseLeft, 0, {"modal double", "child double taken"}},
        {evtMouseWheel, 0, 120, {"modal wheel", "child wheel taken"}},
    };
    for (const Case& c : cases)
    {
        log.clear();
        Send(c.type, c.key, c.value);
        EXPECT_EQ(log, c.offers) << "type " << c.type;
        EXPECT_FALSE(GameSaw(c.type, c.key)) << "consumed, type " << c.type;
    }

    // Without the modal container, away from the GUI, the same events go on to the game.
    Gui()->foregroundList.pop_back();
    modal->Hide();
    MoveMouse(500, 500);
    for (const Case& c : cases)
    {
        Send(c.type, c.key, c.value);
        EXPECT_TRUE(GameSaw(c.type, c.key)) << "type " << c.type;
    }
    (void)child;
}

TEST_F(ManagerInputTest, ALeftPressOnEmptySpaceBelongsToTheGame)
{
    AddProbe("child", 0, 0);
    PlaceMouse(500, 500);
    Send(evtKeyPress, kKeyMouseLeft);
    EXPECT_TRUE(GameSaw(evtKeyPress, kKeyMouseLeft));
    EXPECT_TRUE(Gui()->leftButtonDown);
    EXPECT_FALSE(Gui()->leftPressTaken);
    MoveMouse(510, 510);
    EXPECT_TRUE(GameSaw(evtMouseMove, 0));

    // A game listener that consumes the release keeps it from the fallback.
    g_gameTakesReleases = true;
    Send(evtKeyRelease, kKeyMouseLeft);
    EXPECT_TRUE(GameSaw(evtKeyRelease, kKeyMouseLeft));
    EXPECT_TRUE(Gui()->leftButtonDown);

    // Otherwise "Manager::MouseReleaseL" ends the press after the game saw it.
    g_gameTakesReleases = false;
    Send(evtKeyPress, kKeyMouseLeft);
    log.clear();
    Send(evtKeyRelease, kKeyMouseLeft);
    EXPECT_TRUE(GameSaw(evtKeyRelease, kKeyMouseLeft));
    EXPECT_FALSE(Gui()->leftButtonDown);
    EXPECT_EQ(log, (std::vector<std::string>{"child up", "child move"})) << "the move pass follows the release";
}

TEST_F(ManagerInputTest, APressTakenByTheGuiHoldsMovesUntilItsRelease)
{
    InputProbe* probe = AddProbe("child", 0, 0);
    PlaceMouse(50, 50);
    Send(evtKeyPress, kKeyMouseLeft);
    EXPECT_FALSE(GameSaw(evtKeyPress, kKeyMouseLeft));
    EXPECT_TRUE(Gui()->leftPressTaken);

    MoveMouse(600, 500);
    EXPECT_FALSE(GameSaw(evtMouseMove, 0)) << "moves are consumed while the GUI holds the press";
    Send(evtKeyRepeat, kKeyMouseLeft);
    EXPECT_FALSE(GameSaw(evtKeyRepeat, kKeyMouseLeft)) << "a repeat answers the press state";

    log.clear();
    Send(evtKeyRelease, kKeyMouseLeft);
    EXPECT_FALSE(GameSaw(evtKeyRelease, kKeyMouseLeft));
    EXPECT_FALSE(Gui()->leftPressTaken);
    EXPECT_FALSE(Gui()->leftButtonDown);
    EXPECT_EQ(log, (std::vector<std::string>{"child up", "child move"})) << "released once, one move pass";

    MoveMouse(610, 500);
    EXPECT_TRUE(GameSaw(evtMouseMove, 0));
    Send(evtKeyRepeat, kKeyMouseLeft);
    EXPECT_TRUE(GameSaw(evtKeyRepeat, kKeyMouseLeft));
    EXPECT_TRUE(log.size() == 3 && log[2] == "child move") << "a repeat of the left button calls no receiver";
    (void)probe;
}

TEST_F(ManagerInputTest, EscapeOnTheFrontOfThreeModalContainersReachesTheOthersOnce)
{
    InputProbe* back = AddProbe("back", 0, 0);
    InputProbe* middle = AddProbe("middle", 0, 0);
    InputProbe* front = AddProbe("front", 0, 0);
    for (InputProbe* probe : {back, middle, front})
    {
        probe->modal = true;
        Gui()->AddForeground(probe);
    }
    front->hideOnEscape = true;
    log.clear();
    Send(evtKeyPress, 27);
    // The hiding front container is an ordinary child again and sees the key taken there.
    EXPECT_EQ(log, (std::vector<std::string>{"front key", "middle key taken", "back key taken", "front key taken"}));
    EXPECT_EQ(Gui()->foregroundList, (std::vector<Container*>{middle, back}));
}

TEST_F(ManagerInputTest, WheelCharactersAndUnknownKeys)
{
    AddProbe("child", 0, 0);
    // Over a GUI element that ignores the wheel, the wheel is still consumed.
    MoveMouse(50, 50);
    EXPECT_TRUE(Gui()->mouseOverGui);
    Send(evtMouseWheel, 0, -120);
    EXPECT_FALSE(GameSaw(evtMouseWheel, 0));
    MoveMouse(500, 500);
    Send(evtMouseWheel, 0, -120);
    EXPECT_TRUE(GameSaw(evtMouseWheel, 0));

    // A character event of the left button is swallowed without a receiver.
    log.clear();
    Send(evtChar, kKeyMouseLeft, 'x');
    EXPECT_FALSE(GameSaw(evtChar, kKeyMouseLeft));
    EXPECT_TRUE(log.empty());

    // Keys nobody takes pass through, the middle and right buttons as well.
    for (const std::int32_t key : {200, 0xFFFF, kKeyMouseMiddle, kKeyMouseRight})
    {
        Send(evtKeyPress, key);
        EXPECT_TRUE(GameSaw(evtKeyPress, key)) << key;
        Send(evtKeyRelease, key);
        EXPECT_TRUE(GameSaw(evtKeyRelease, key)) << key;
    }
    EXPECT_FALSE(Gui()->middleButtonDown);
    EXPECT_FALSE(Gui()->rightButtonDown);

    // Switched off, the GUI takes nothing.
    Gui()->guiEnabled = false;
    MoveMouse(50, 50);
    Send(evtMouseWheel, 0, -120);
    EXPECT_TRUE(GameSaw(evtMouseWheel, 0));
}

TEST_F(ManagerInputTest, TheCursorIsResetWhenTheMouseLeavesTheGui)
{
    static std::vector<int> cursors;
    cursors.clear();
    ApplicationHooks hooks = ApplicationHooks::Get();
    hooks.windowProcedure.setCursor = [](int cursor, bool) { cursors.push_back(cursor); };
    ApplicationHooks::Install(hooks);
    AddProbe("child", 0, 0);
    MoveMouse(50, 50);   // over the GUI now
    MoveMouse(60, 60);   // was over the GUI: the arrow
    MoveMouse(500, 500); // was over the GUI: the arrow
    MoveMouse(510, 510); // once more after leaving
    MoveMouse(520, 520); // the game's from here on
    EXPECT_EQ(cursors, (std::vector<int>{2, 2, 2}));
    ApplicationHooks::Reset();
}

namespace
{
// A game action that opens a window where the pointer is when it sees a left press (the cell
// information of a ground click), and a listener behind everything that follows the left button
// (the camera's drag).
InputProbe* g_opened = nullptr;
bool g_openModal = false;
std::vector<std::string>* g_openLog = nullptr;
int g_dragPresses = 0;
int g_dragReleases = 0;

bool OpenUnderPointer(const EventData&)
{
    const std::int32_t x = EVENTSYSTEM()->GetMouseX();
    const std::int32_t y = EVENTSYSTEM()->GetMouseY();
    g_opened = new InputProbe(GUIMANAGER(), *g_openLog, "opened");
    g_opened->SetPixelRect(x - 50, y - 50, 100, 100, true);
    new Component(g_opened, GuiTypeButton);
    if (g_openModal)
    {
        g_opened->modal = true;
        GUIMANAGER()->AddForeground(g_opened);
    }
    return false;
}

bool FollowLeftButton(const EventData& event)
{
    (event.type == evtKeyPress ? g_dragPresses : g_dragReleases) += 1;
    return false;
}
} // namespace

// A window that a game action opens under the pointer while the game handles a left press does
// not take that press's release: it reaches every listener that saw the press, also when the
// pointer moved over the window meanwhile and when the window is modal.
TEST_F(ManagerInputTest, AWindowOpenedUnderTheGamesPressLeavesItsReleaseToTheGame)
{
    g_openLog = &log;
    EventSystem* events = EVENTSYSTEM();
    events->AddListener("open", NewCallback<FunctionCallback1Param<bool, const EventData&>>(&OpenUnderPointer),
                        evtKeyPress, kKeyMouseLeft, 0, 0, 2);
    for (const std::int32_t type : {evtKeyPress, evtKeyRelease})
    {
        events->AddListener("drag", NewCallback<FunctionCallback1Param<bool, const EventData&>>(&FollowLeftButton),
                            type, kKeyMouseLeft, 0, 0, 0);
    }
    // Each window opens away from the one before, which is only on its way out.
    for (const auto& [modal, at] : {std::pair{false, 500}, std::pair{true, 250}})
    {
        SCOPED_TRACE(modal ? "a modal window" : "a plain window");
        g_openModal = modal;
        g_dragPresses = 0;
        g_dragReleases = 0;
        PlaceMouse(at, at);
        Send(evtKeyPress, kKeyMouseLeft);
        ASSERT_NE(g_opened, nullptr);
        EXPECT_EQ(g_dragPresses, 1);
        EXPECT_FALSE(Gui()->leftPressTaken);
        MoveMouse(at + 10, at + 10);
        Send(evtKeyRelease, kKeyMouseLeft);
        EXPECT_EQ(g_dragReleases, 1) << "the release was lost to the window";
        EXPECT_FALSE(Gui()->leftButtonDown);
        if (modal)
        {
            Gui()->foregroundList.clear();
        }
        g_opened->Hide();
        g_opened = nullptr;
    }
    events->RemoveListener(evtKeyPress, "open");
    events->RemoveListener(evtKeyPress, "drag");
    events->RemoveListener(evtKeyRelease, "drag");
}
