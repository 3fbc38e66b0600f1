#pragma once
// The root of the GUI: one process-wide container whose children are the game's screens and
// layers. It owns what belongs to the GUI as a whole: the queue of GUI events, the keyboard
// focus, the foreground list of modal containers with the backdrop behind the front one, the
// highlight of one component, the observers of shown and hidden containers and clicked buttons,
// the two callbacks with which modal loops keep the application running, and the per-frame
// update. Queue, focus and foreground list point at components without owning them: a component
// that is deleted takes itself out of all of them.
#include "base/gui/components/Container.h"
#include "base/gui/drawing/GuiTexelRectPool.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

struct EventData;

namespace gui
{
class ControllerSirenColor;
class ControllerSirenPosSize;
class GuiTexture;
class LoadBar;
class LoadSave;
class GuiMessageBox;
class Picture;
class TestContainer;
class Text;

// One queued GUI event.
struct GuiEventQueueEntry
{
    Component* component = nullptr;
    GuiEventId eventId = 0;
};

// A registered button: its name and layout name (narrow) and the button.
struct GuiButtonRecord
{
    std::string name;
    std::string layoutName;
    Component* component = nullptr;
};

class Manager : public Container
{
public:
    Manager();
    ~Manager() override;

    // Screen size, the manager's own rectangle (the whole screen), an empty button registry, the
    // console overlay, the fill picture over a white 4 x 4 texture (none without a texture
    // factory) and the loaded flag.
    bool Initialize(std::int32_t width, std::int32_t height);
    // The console's look on a screen of the manager's width: its text, background, scroll bar
    // and fades; the console made when needed and hidden. Run by Initialize (again: rebuilt,
    // keeping the lines).
    void CreateConsoleOverlay();
    // "Press ESC to stop replay" at the bottom centre, pulsing red (ManagerReplayNotice.cpp); made
    // again by every Initialize. Updated and drawn only while the event system replays.
    void CreateReplayNotice();

    // A filled rectangle in pixels, each colour channel clamped to 0..1 (render thread). Nothing
    // before Initialize made the fill picture.
    void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GuiColor& color);

    // The registry of buttons by name and layout name (narrow, exact).
    void RegisterButton(Component* component);
    // The first record of the component; nothing when there is none.
    void UnregisterButton(Component* component);
    Component* FindButton(const std::string& buttonName, const std::string& buttonLayoutName) const;

    // Draws the whole GUI: the children back to front with the foreground entries hidden, then
    // the foreground list back to front with the modal backdrop just before the front entry.
    void Draw() override;

    // Fires every queued event in order. Events queued meanwhile wait for the next dispatch, so a
    // handler may itself dispatch (a modal loop) without disturbing this one.
    void DispatchEvents();

    // The foreground list, front first: modal containers, the most recent in front.
    void SetForegroundVisible(bool flag);
    // Shows the modal backdrop (when there is one), then puts the container in front.
    void AddForeground(Container* container);
    // Takes the container out; the backdrop is hidden when the list became empty. False when it
    // was not in the list.
    bool RemoveForeground(Container* container);
    bool HasForeground() const { return !foregroundList.empty(); }
    bool IsForeground(const Container* container) const
    {
        return std::find(foregroundList.begin(), foregroundList.end(), container) != foregroundList.end();
    }

    // Points the player at a button: its colour pulses (additive green) while it is enabled and
    // not pressed, and its first state picture swings to 1.5 times its size about its centre
    // while it is not pressed. Null, a component without states or without a first picture
    // only removes the current highlight.
    void HighlightComponent(Component* component);

    // The observers (narrow names): a button's name and layout name; a container's name.
    void OnButtonClicked(Component* component);
    void NotifyShown(Container* container);
    void NotifyHidden(Container* container);

    // The timer tick: updates the tree; true while a modal container is in the foreground, which
    // keeps the tick from the timer listeners of lower priority.
    bool UpdateGui(const EventData& event);

    // The input listeners (Initialize registers them with the event system). Each offers the
    // event to the foreground list front to back (only the front entry can see it untaken), then
    // to the children in list order with the foreground entries hidden, delivers the queued GUI
    // events and answers whether the GUI consumed it. Mouse positions are the event system's.
    // The cursor, a fresh tool-tip request, the passes; true while the GUI holds a left press.
    bool MouseMove(const EventData& event);
    bool MouseDoubleClickL(const EventData& event);
    bool MouseDoubleClickM(const EventData& event);
    bool MouseDoubleClickR(const EventData& event);
    // Consumed also while the mouse is over the GUI or the GUI holds a left press.
    bool MouseWheel(const EventData& event);
    // Ends a left press in the GUI; the general key-release listener runs it for a press the GUI
    // took, the one of priority 0 when no listener consumed the release.
    bool MouseReleaseL(const EventData& event);
    // A character event of key 256 is swallowed.
    bool KeyPressChar(const EventData& event);
    bool KeyPress(const EventData& event);
    bool KeyRepeat(const EventData& event);
    bool KeyRelease(const EventData& event);
    // The mouse-button steps of the key listeners.
    bool MousePressL();
    bool MousePressM();
    bool MouseRepeatM();
    bool MouseReleaseM();
    bool MousePressR();
    bool MouseRepeatR();
    bool MouseReleaseR();
    using Container::KeyPress;
    using Container::KeyPressChar;
    using Container::KeyRelease;
    using Container::KeyRepeat;
    using Container::MouseDoubleClickL;
    using Container::MouseDoubleClickM;
    using Container::MouseDoubleClickR;
    using Container::MouseMove;
    using Container::MousePressL;
    using Container::MousePressM;
    using Container::MousePressR;
    using Container::MouseReleaseL;
    using Container::MouseReleaseM;
    using Container::MouseReleaseR;
    using Container::MouseRepeatM;
    using Container::MouseRepeatR;
    using Container::MouseWheel;

    // Frees the application callbacks, the highlight and the observers, deletes the modal
    // backdrop and the children; clears the loaded flag.
    void Unload() override;

    // The start-up's loading screen: made on first use as a child of the manager (sort key
    // 10000, drawn over the screens) and loaded; null when it cannot be loaded. Made anew after
    // the manager's children were deleted (ManagerLoadBar.cpp).
    LoadBar* GetLoadBar();
    // The load bar when one was made and lives; never makes one.
    LoadBar* FindLoadBar();

    // A modal message box (ManagerMessageBoxes.cpp): caption and text are labels of the folder
    // (empty: "messagebox"; "notrans": as they stand), the kinds are MessageBoxButtonKinds and the
    // button texts label the kinds 8 to 10. Answers the kind of the button pressed. The first
    // pooled box not on screen asks; a new one joins the pool only while all are on screen (a
    // question asked from a handler of another). Before Initialize, and when no box can be
    // loaded, the system box asks instead (before Initialize in full screen: kind 1 at once).
    int ShowMessageBox(const std::wstring& caption, const std::wstring& text, std::int32_t kind1, std::int32_t kind2,
                       std::int32_t kind3, const std::wstring& buttonText1 = {}, const std::wstring& buttonText2 = {},
                       const std::wstring& buttonText3 = {}, const std::wstring& folder = {});
    // The operating system's box with the buttons the kinds ask for (the largest of their
    // styles); answers OK 0, Abort 6, Retry 5, Ignore 1, Yes 3, No 4, anything else 2.
    static int ShowSystemMessageBox(std::int32_t kind1, std::int32_t kind2, std::int32_t kind3,
                                    const std::wstring& caption, const std::wstring& text);
    // What ShowTextEditDialog answers when its dialog cannot be loaded.
    static constexpr int kTextEditDialogFailed = 12;
    // A line of text asked with up to three buttons (ManagerTextEditDialog.cpp): input is the
    // text shown first and the text typed on return; one line of at most maxLength characters
    // (-1: any), none of \ / : * ? " < > | and '.'; allowEmpty lets buttons 1 and 2 take an
    // empty line. A fresh dialog asks and is deleted after the answer. Answers the kind of the
    // button pressed, or kTextEditDialogFailed (logged).
    int ShowTextEditDialog(std::wstring& input, const std::wstring& caption, const std::wstring& text,
                           std::int32_t kind1, std::int32_t kind2, std::int32_t kind3, const std::wstring& buttonText1,
                           const std::wstring& buttonText2, const std::wstring& buttonText3, const std::wstring& folder,
                           std::int32_t maxLength, bool allowEmpty);
    // The shared load-and-save window asking for a file of the extension in the folder
    // (ManagerLoadSave.cpp): load mode offers loading only, save mode saving only; the name
    // edit starts with the default path's title in lower case. True when the player loaded or
    // saved (outName the file's name, folder the folder the player ended in); false on cancel,
    // before Initialize, while the window is already asking, or when it cannot be loaded.
    bool ShowLoadSaveDialog(bool load, std::wstring& outName, std::wstring& folder, const std::wstring& extension,
                            const std::wstring& caption, const std::wstring& defaultPath);
    // The same with the default name as it stands; makes the window on first use.
    bool ShowLoadSave(bool load, std::wstring& outName, std::wstring& folder, const std::wstring& extension,
                      const std::wstring& caption, const std::wstring& defaultName);
    // A child of the manager once made.
    LoadSave* loadSaveWindow = nullptr;
    // The pooled boxes, children of the manager (the list only indexes them).
    std::vector<GuiMessageBox*> messageBoxPool;
    // The table "<folder>\<file name>" read into a new test container under the parent (the
    // layer name the file's title; a folder title holding an 'x' names the screen relation of
    // its textures), with textures read afresh, prepared and shown fading in (ManagerTestLayout.cpp).
    TestContainer* ShowTestLayout(const std::wstring& fileName, Container* parent, const std::wstring& folder);
    // Parentless, owned.
    Text* replayNotice = nullptr;
    // The start-up's load bar: null until GetLoadBar makes it.
    LoadBar* loadBar = nullptr;

    // A component being deleted leaves the focus, the foreground list, the backdrop, the
    // highlight, the tool tip, the button registry, the queue and the deliveries in progress.
    void ForgetComponent(const Component* component);

    bool guiEnabled = true;
    bool debugMode = false;
    bool fullScreen = false;
    bool developerMode = false;
    // Set by the application: handle one pending window message (false when none was pending);
    // run one frame step. Modal loops call them while they wait.
    OwnedCallback<Callback<bool>> processMessages;
    OwnedCallback<Callback<void>> updateFrame;
    std::int32_t screenWidth = 1;
    std::int32_t screenHeight = 1;
    // Owned, not in the highlighted component's own controller list.
    ControllerSirenColor* highlightColorSiren = nullptr;
    ControllerSirenPosSize* highlightSizeSiren = nullptr;
    Component* highlighted = nullptr;
    Component* highlightedPicture = nullptr;
    // Set by the quest system.
    OwnedCallback<Callback2Param<void, const std::string&, const std::string&>> onButtonClicked;
    OwnedCallback<Callback1Param<void, const std::string&>> onContainerShown;
    OwnedCallback<Callback1Param<void, const std::string&>> onContainerHidden;
    bool mouseOverGui = false;
    bool leftPressTaken = false;
    bool leftButtonDown = false;
    bool middleButtonDown = false;
    bool rightButtonDown = false;
    std::deque<GuiEventQueueEntry> eventQueue;
    Component* focused = nullptr;
    Component* pendingFocus = nullptr;
    Component* nextFocus = nullptr;
    std::vector<Container*> foregroundList;
    Container* modalBackdrop = nullptr;
    // Parentless, owned; made by Initialize for FillRect.
    Picture* fillPicture = nullptr;
    GuiTexture* fillTexture = nullptr;
    std::vector<GuiButtonRecord> buttonRegistry;
    GuiTexelRectPool texelRectPool;

private:
    void DeleteHighlight();
    void DeleteFillPicture();
    void DeleteReplayNotice();
    // The fourteen input listeners; registering again replaces them.
    void RegisterListeners();
    void RemoveListeners();
    // The foreground entries front to back, then the children front to back (foreground
    // entries hidden meanwhile), with the handled flag passed on as the dispatch rules say.
    // Entries and children deleted meanwhile are skipped.
    template <class Offer> bool OfferToAll(bool handled, Offer&& offer);
    // The key-press form of the foreground pass: an entry that leaves the list (a modal
    // container hiding on Escape) lets the one that moved up into its place be served next.
    bool OfferKeyPressToForeground(std::uint16_t key, bool handled);
    template <class Offer> bool OfferToChildren(bool handled, Offer&& offer);
    void ApplyPendingFocus();

    bool m_guiCursorSet = false;
    // The batches DispatchEvents is delivering, innermost last.
    std::vector<std::deque<GuiEventQueueEntry>*> m_deliveries;
};

// The manager, made on the first call.
Manager* GUIMANAGER();
// The manager when it exists; never makes one (destructors, the per-frame update).
Manager* ExistingGuiManager();
} // namespace gui
