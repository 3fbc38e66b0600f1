#pragma once
// The park's table of named input actions: key and mouse bindings over the 3D world, the
// per-tick updates of the focus and the editor's nudging, and the checks other parts call
// directly. One static instance (TEST); every action is registered with the event system as
// "TestImpl::" + its name by InitializeAfterGUI and removed again by Shutdown.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct EventData;

class TestImpl
{
public:
    using Action = bool (TestImpl::*)(const EventData&);

    // One registration of the table. A row with clientModeOnly is registered only while the
    // application runs in client mode.
    struct Row
    {
        const char* name;
        Action action;
        std::int32_t type;
        std::int32_t key;
        std::int32_t modifier;
        std::uint16_t interval;
        std::uint16_t priority;
        bool clientModeOnly;
    };

    // The always-present rows in registration order (developer rows come with their actions).
    static std::span<const Row> Rows();

    TestImpl() = default;
    TestImpl(const TestImpl&) = delete;
    TestImpl& operator=(const TestImpl&) = delete;

    // Registers the rows in order and returns true; a row the event system refuses is skipped.
    bool InitializeAfterGUI();
    // Removes every row by type and name; harmless before InitializeAfterGUI and when repeated.
    void Shutdown();
    bool IsInitialized() const { return m_initialized; }
    bool IsLeftButtonHeld() const { return m_leftButtonHeld; }

    // --- Pointer and build actions (bodies in TestImplPointer*.cpp) ---------------------------
    bool OnMouseLPress(const EventData& event);
    bool OnMouseLRelease(const EventData& event);
    bool OnMouseMove(const EventData& event);
    bool RotateBuildObject(const EventData& event);
    bool RotateBuildObjectStep(const EventData& event);
    bool Deselect(const EventData& event);
    bool MultiSelect(const EventData& event);
    bool MultiDeSelect(const EventData& event);
    bool OnMouseDoubleClick(const EventData& event);
    bool Delete(const EventData& event);
    bool IncBuildSize(const EventData& event);
    bool DecBuildSize(const EventData& event);
    bool IncBuildSizeWidth(const EventData& event);
    bool DecBuildSizeWidth(const EventData& event);
    bool IncBuildSizeHeight(const EventData& event);
    bool DecBuildSizeHeight(const EventData& event);
    bool UpdateMouseCursor(const EventData& event);
    // The cursor of the current mouse action: 12 rotating, 16 continuous building, 19 an object
    // or catalogue entry in hand without a tool of its own, 2 otherwise.
    static std::int32_t ChooseMouseCursor();
    // --- end of the pointer and build actions ---------------------------------------------------

    // --- Game actions ---------------------------------------------------------------------------
    bool Escape(const EventData& event);
    bool TogglePause(const EventData& event);
    // Tab toggles the GUI, every other key (and every call from another action) shows it;
    // nothing in the main menu. Always true, so these keys go no further.
    bool EnableGui(const EventData& event);
    bool ToggleIndications(const EventData& event);
    bool TakeScreenShot(const EventData& event);
    bool LoadSav(const EventData& event);
    bool SaveSav(const EventData& event);
    bool Undo(const EventData& event);
    bool Redo(const EventData& event);
    bool AnimateFocus(const EventData& event);
    bool SetUserAnimation(const EventData& event);
    bool OnUpdate(const EventData& event);
    bool DoPerformanceCheck(const EventData& event);
    // Every 25 ticks in every mode; it only works while the debug view is on.
    bool UpdateDebugGraphics(const EventData& event);

    // Node and texture-layer attachments without a parent (PARENTID 0) that no object lists as
    // its child, limb, layer or inventory entry are left over from a broken save: each is logged
    // and destroyed (not sold, recorded for undo), then their number is logged.
    static void CheckForInvalidAttachments();
    // Publishes a level folder as a user-made content item through the content system.
    void PublishLevelFolder(const std::wstring& folder);
    // Shows a content-system result code in a notice box.
    static void ShowUgcResult(std::int32_t code);
    // Asks for the item name when publishing; empty: the GUI's text-edit dialog. True when the
    // player confirmed the name.
    std::function<bool(std::wstring& name)> askItemName;

private:
    // --- Pointer and build state ----------------------------------------------------------------
    // Ctrl + left press in the editor: commands the focused actor.
    bool ActorCommand(const EventData& event);
    // Called by OnMouseMove in mouse-action state 0: turns a held press into rotation or
    // continuous path building.
    void DragTest(const EventData& event);
    void ClearDragTracker();

    struct DragTracker
    {
        std::int32_t referenceX = 0;
        std::int32_t referenceY = 0;
        std::uint32_t movedDistance = 0;
        float heldTime = 0.0f;
        std::uint16_t sampleCount = 0;
        float lastSampleTime = 0.0f;
    };
    struct RotationTracker
    {
        bool referenceTaken = false;
        std::int32_t lastMousePosition = 0;
    };
    DragTracker m_drag;
    RotationTracker m_rotation;
    // A left press passed the first checks of OnMouseLPress (the Ctrl command's too): only then
    // does the release place, drop or end anything.
    bool m_pressReached = false;
    // --- end of the pointer and build state -----------------------------------------------------

    // Moves the focused object and the build object by (dx, dy, dz) (editor nudging).
    void NudgeFocused(float dx, float dy, float dz);

    bool m_initialized = false;
    bool m_leftButtonHeld = false;
    // The game speed the pause key stopped, given back when it resumes.
    std::int32_t m_speedBeforePause = 1;
    // Whether the client-mode row was registered, so Shutdown removes it under the same rule.
    bool m_performanceCheckRegistered = false;
};

// The name in parentheses keeps it clear of the test framework's TEST macro in test files, which
// call it as (TEST)().
TestImpl*(TEST)();
