/*
 * Gives each test a GUI on a fake screen and turns simulated input into events. The environment
 * wraps the whole run: it makes the private log folder and installs the game object hooks, and
 * every SetUp then points the log at that folder. The input helpers share one pattern: push a
 * single event, move the fixture's clock on by a millisecond and update the event system with the
 * new time.
 */
#include "GuiFixture.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include "TempFolder.h"

#include <memory>

namespace
{
std::wstring g_logFolder;

// The logs of the whole run go to a private folder, removed when the run ends; game objects take
// their parameters from the data store, as in the program.
class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_folder = std::make_unique<testsupport::TempFolder>();
        g_logFolder = m_folder->ProgramPath() + L"\\";
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
    }
    void TearDown() override
    {
        // The folder goes last, because the log is among the singletons and has been writing into
        // it.
        GameObjectHooks::Reset();
        DestroySingletons();
        m_folder.reset();
    }

private:
    std::unique_ptr<testsupport::TempFolder> m_folder;
};

// The variable exists so that registration runs during static initialisation, ahead of the tests.
// GoogleTest owns the environment and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);
} // namespace

void GuiTest::SetUp()
{
    // The log singleton picks its folder when it is made; the test's lines go to the private one.
    ERROR();
    SetLogFolder(g_logFolder);
    gui::SetGuiApplication(&screen);
    gui::GUIMANAGER()->Initialize(screen.width, screen.height);
}

void GuiTest::TearDown()
{
    DestroySingletons();
    // The screen is a member of the fixture and dies with it, so the global pointer must not
    // outlive the test.
    gui::SetGuiApplication(nullptr);
}

std::vector<gui::GuiEventId> GuiTest::TakeEvents(const gui::Component* component)
{
    std::vector<gui::GuiEventId> ids;
    for (const gui::GuiEventQueueEntry& entry : Gui()->eventQueue)
    {
        if (!component || entry.component == component)
        {
            ids.push_back(entry.eventId);
        }
    }
    // Entries of other components are dropped here too, not just the ones returned.
    Gui()->eventQueue.clear();
    return ids;
}

void GuiTest::MoveMouse(std::int32_t x, std::int32_t y)
{
    EventData event;
    event.type = evtMouseMove;
    // y goes in the high 16 bits and x in the low 16. The mask keeps a negative x out of y's half:
    // x = -1, y = 2 gives 0x0002FFFF.
    event.value =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFFu));
    EVENTSYSTEM()->PushEvent(event);
    m_time += 0.001f;
    EVENTSYSTEM()->Update(m_time);
}

void GuiTest::PlaceMouse(std::int32_t x, std::int32_t y)
{
    // The earlier state is put back, so a GUI that was already off stays off.
    const bool enabled = Gui()->guiEnabled;
    Gui()->guiEnabled = false;
    MoveMouse(x, y);
    Gui()->guiEnabled = enabled;
}

void GuiTest::PressKey(std::int32_t key)
{
    EventData event;
    event.type = evtKeyPress;
    event.key = key;
    EVENTSYSTEM()->PushEvent(event);
    m_time += 0.001f;
    EVENTSYSTEM()->Update(m_time);
}

void GuiTest::ReleaseKey(std::int32_t key)
{
    EventData event;
    event.type = evtKeyRelease;
    event.key = key;
    EVENTSYSTEM()->PushEvent(event);
    m_time += 0.001f;
    EVENTSYSTEM()->Update(m_time);
}

void GuiTest::TypeCharacter(std::uint16_t character)
{
    EventData event;
    event.type = evtChar;
    event.value = character;
    EVENTSYSTEM()->PushEvent(event);
    m_time += 0.001f;
    EVENTSYSTEM()->Update(m_time);
}
