/*
 * Holds the root container of the GUI and runs its frame. Initialize sizes it to the screen and
 * hooks up the input listeners. From then on UpdateGui advances the console, the children and the
 * tool tip, and Draw paints children first and foreground containers over them. Both lean on
 * foregroundList, whose index 0 is the front-most container. Input handlers leave entries in
 * eventQueue, and DispatchEvents delivers them after the walk that produced them. Handlers may
 * delete components or the manager itself, so ForgetComponent clears the manager's pointers to a
 * component and LifeGuard checks stop work on a dead manager.
 */
#include "base/gui/components/Manager.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/components/ToolTip.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/gui/controllers/ControllerSirenPosSize.h"
#include "base/gui/controls/ButtonBase.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/manager/LoadBar.h"
#include "base/gui/manager/LoadSave.h"
#include "base/gui/widgets/Console.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <algorithm>

namespace gui
{
namespace gui_manager
{
// Both highlight sirens use this half period, so the colour and size pulses keep the same rhythm.
constexpr std::int32_t kHighlightHalfPeriod = 15;
constexpr float kHighlightPulse = 1.5f;
} // namespace gui_manager

Manager::Manager() : Container(nullptr, GuiTypeContainer) {}

Manager::~Manager()
{
    // The listeners hold callbacks bound to this object, so they go before anything they would
    // touch is torn down. The singleton is released last, after Unload has finished with the
    // manager's parts.
    RemoveListeners();
    Unload();
    buttonRegistry.clear();
    foregroundList.clear();
    eventQueue.clear();
    messageBoxPool.clear();
    ReleaseSingleton(this);
}

// May run again on a live manager: RegisterListeners drops the old listeners first, and the old
// fill picture is deleted before a new one is made. The pixel rectangle covers the screen and the
// relative one is the full 0 to 1 range. The answer is true in all cases.
bool Manager::Initialize(std::int32_t width, std::int32_t height)
{
    screenWidth = width;
    screenHeight = height;
    pixelX = 0;
    pixelY = 0;
    pixelWidth = width;
    pixelHeight = height;
    relX = 0.0f;
    relY = 0.0f;
    relWidth = 1.0f;
    relHeight = 1.0f;
    buttonRegistry.clear();
    RegisterListeners();
    CreateConsoleOverlay();
    CreateReplayNotice();
    DeleteFillPicture();
    fillPicture = new Picture();
    fillTexture = GUITEXTUREMANAGER()->CreateColorTexture(4, kGuiWhite);
    fillPicture->SetTexture(fillTexture, 1.0f, 1.0f);
    loaded = true;
    return true;
}

// Nulls both pointers, so a second call has nothing left to delete and FillRect does nothing until
// Initialize runs again.
void Manager::DeleteFillPicture()
{
    ReleasePooledTexture(fillTexture);
    fillTexture = nullptr;
    delete fillPicture;
    fillPicture = nullptr;
}

// Draws a plain rectangle by reusing one picture with a 4-pixel colour texture: it is moved,
// tinted and drawn at once, so no state needs to survive between calls.
void Manager::FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GuiColor& color)
{
    if (!fillPicture)
    {
        return;
    }
    fillPicture->SetPixelRect(x, y, width, height, true);
    fillPicture->SetColor(color.r, color.g, color.b, color.a, false);
    // The picture is not among the children, so its colour is brought up to date here, after
    // SetColor and before Draw.
    fillPicture->UpdateInheritedColor();
    fillPicture->Draw();
}

void Manager::RegisterButton(Component* component)
{
    if (component)
    {
        // The names are converted when the button registers, so FindButton matches the names it
        // had then, not later ones. Duplicates are not filtered out.
        buttonRegistry.push_back({ToNarrow(component->name), ToNarrow(component->layoutName), component});
    }
}

// Removes the first record of the component only; ForgetComponent removes all of them.
void Manager::UnregisterButton(Component* component)
{
    const auto found =
        std::find_if(buttonRegistry.begin(), buttonRegistry.end(),
                     [component](const GuiButtonRecord& record) { return record.component == component; });
    if (found != buttonRegistry.end())
    {
        buttonRegistry.erase(found);
    }
}

// Both names must match exactly. With several matching records the one registered first wins, and
// null means that none matches.
Component* Manager::FindButton(const std::string& buttonName, const std::string& buttonLayoutName) const
{
    for (const GuiButtonRecord& record : buttonRegistry)
    {
        if (record.name == buttonName && record.layoutName == buttonLayoutName)
        {
            return record.component;
        }
    }
    return nullptr;
}

void Manager::Draw()
{
    IGuiRenderer* renderer = GetGuiRenderer();
    if (!guiEnabled || !renderer)
    {
        return;
    }
    renderer->Begin();
    // A backdrop that is also a child is drawn only behind the front modal container, not
    // twice.
    const Component* drawnLater = foregroundList.empty() ? nullptr : modalBackdrop;
    // Foreground containers may also be children. Hiding them for this pass keeps them from being
    // drawn here and again in the foreground pass below.
    SetForegroundVisible(false);
    // Children are drawn from last to first, so the first child ends up on top.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        if (*child != drawnLater)
        {
            (*child)->Draw();
        }
    }
    SetForegroundVisible(true);
    // Runs from the back of the list to the front, with the backdrop just before index 0. With
    // three entries the order is 2, 1, backdrop, 0, so the backdrop covers all but the front
    // container.
    for (std::size_t i = foregroundList.size(); i-- > 0;)
    {
        if (i == 0 && modalBackdrop)
        {
            modalBackdrop->Draw();
        }
        if (Container* container = foregroundList[i])
        {
            container->Draw();
        }
    }
    if (Console* console = ExistingConsole())
    {
        console->Draw();
    }
    TOOLTIP()->Draw();
    if (replayNotice && EVENTSYSTEM()->IsReplaying())
    {
        replayNotice->Draw();
    }
    renderer->End();
}

void Manager::DispatchEvents()
{
    std::deque<GuiEventQueueEntry> batch;
    // Swapping empties the queue before any handler runs, so an event queued by a handler waits
    // for the next dispatch instead of lengthening this one.
    batch.swap(eventQueue);
    // Publishes the local batch so that ForgetComponent can null entries in it. Handlers may
    // dispatch again, so the batches form a stack: the last one pushed is the first one popped.
    m_deliveries.push_back(&batch);
    LifeGuard self(lifeMark);
    for (std::size_t i = 0; i < batch.size(); ++i)
    {
        // A component deleted by an earlier handler was taken out of the batch (null).
        if (Component* component = batch[i].component)
        {
            component->FireEvent(batch[i].eventId);
            if (self.Destroyed())
            {
                // The manager's members are gone here, m_deliveries included, so the pop below
                // must be skipped.
                return;
            }
        }
    }
    m_deliveries.pop_back();
}

// Writes the flag without remembering the earlier one. Callers pair false with true around a walk
// over the children, after which the foreground entries are visible.
void Manager::SetForegroundVisible(bool flag)
{
    for (Container* container : foregroundList)
    {
        if (container)
        {
            container->SetVisible(flag);
        }
    }
}

void Manager::AddForeground(Container* container)
{
    if (!container)
    {
        return;
    }
    if (modalBackdrop)
    {
        modalBackdrop->showOnTop = false;
        modalBackdrop->Show();
    }
    // At most once in the list: a container shown again moves to the front.
    std::erase(foregroundList, container);
    // The new front goes to index 0: with the list A, B, adding B gives B, A.
    foregroundList.insert(foregroundList.begin(), container);
}

bool Manager::RemoveForeground(Container* container)
{
    const auto found = std::find(foregroundList.begin(), foregroundList.end(), container);
    if (found == foregroundList.end())
    {
        return false;
    }
    foregroundList.erase(found);
    // The backdrop stays up while another foreground container needs it. If the backdrop is itself
    // the container being removed, it is not hidden from here.
    if (foregroundList.empty() && modalBackdrop && modalBackdrop != container)
    {
        modalBackdrop->Hide();
    }
    return true;
}

// The manager owns the two sirens but not the component or picture they work on, so those pointers
// are only nulled.
void Manager::DeleteHighlight()
{
    delete highlightColorSiren;
    delete highlightSizeSiren;
    highlightColorSiren = nullptr;
    highlightSizeSiren = nullptr;
    highlighted = nullptr;
    highlightedPicture = nullptr;
}

// Replaces the current highlight. Only a button with at least one state picture can be
// highlighted; anything else, null included, just ends the old highlight.
void Manager::HighlightComponent(Component* component)
{
    DeleteHighlight();
    const auto* button = dynamic_cast<const ButtonBase*>(component);
    Component* statePicture = button && button->stateCount > 0 ? button->GetPicture(0) : nullptr;
    if (!statePicture)
    {
        return;
    }
    highlighted = component;
    highlightedPicture = statePicture;

    // Made without a component, so they stay out of the components' own controller lists.
    highlightColorSiren = new ControllerSirenColor(nullptr);
    highlightColorSiren->component = component;
    highlightColorSiren->halfPeriod = gui_manager::kHighlightHalfPeriod;
    highlightColorSiren->firstTarget.addColor = {0.5f, 1.0f, 0.5f, 1.0f};
    // The colour pulse needs the button neither disabled nor pressed, while the size pulse below
    // only needs it not pressed. The conditions query the component itself, so the sirens must be
    // deleted before it goes.
    highlightColorSiren->requiredFalse.emplace_back(Condition::Query(component, &Component::IsDisabled));
    highlightColorSiren->requiredFalse.emplace_back(Condition::Query(component, &Component::IsPressed));

    highlightSizeSiren = new ControllerSirenPosSize(nullptr);
    highlightSizeSiren->component = statePicture;
    highlightSizeSiren->halfPeriod = gui_manager::kHighlightHalfPeriod;
    highlightSizeSiren->requiredFalse.emplace_back(Condition::Query(component, &Component::IsPressed));
    highlightSizeSiren->SetPulse(gui_manager::kHighlightPulse);
}

void Manager::OnButtonClicked(Component* component)
{
    if (onButtonClicked && component)
    {
        onButtonClicked->Invoke(ToNarrow(component->name), ToNarrow(component->layoutName));
    }
}

void Manager::NotifyShown(Container* container)
{
    if (onContainerShown && container)
    {
        onContainerShown->Invoke(ToNarrow(container->name));
    }
}

void Manager::NotifyHidden(Container* container)
{
    if (onContainerHidden && container)
    {
        onContainerHidden->Invoke(ToNarrow(container->name));
    }
}

// The console and the children run code that may destroy the manager, so each of the two updates
// is followed by a check before members are used again. The answer is HasForeground's.
bool Manager::UpdateGui(const EventData&)
{
    if (!guiEnabled)
    {
        return false;
    }
    LifeGuard self(lifeMark);
    if (Console* console = ExistingConsole())
    {
        console->Update();
        if (self.Destroyed())
        {
            return false;
        }
    }
    Update();
    if (self.Destroyed())
    {
        return false;
    }
    TOOLTIP()->CountFrame();
    if (replayNotice && EVENTSYSTEM()->IsReplaying())
    {
        replayNotice->Update();
    }
    return HasForeground();
}

void Manager::Unload()
{
    DeleteReplayNotice();
    processMessages.reset();
    updateFrame.reset();
    // The sirens point at components that Container::Unload is about to release, so they go first.
    DeleteHighlight();
    onButtonClicked.reset();
    onContainerShown.reset();
    onContainerHidden.reset();
    DeleteFillPicture();
    // The member is nulled and the child entry removed before the delete, so neither the
    // container's own unload nor later code meets the dead backdrop.
    Container* backdrop = modalBackdrop;
    modalBackdrop = nullptr;
    if (backdrop)
    {
        RemoveChildEntries(backdrop);
        delete backdrop;
    }
    Container::Unload();
}

// Must clear whatever pointer the manager keeps to a component that is going away. A new member
// that points at a component needs its own line here.
void Manager::ForgetComponent(const Component* component)
{
    if (focused == component)
    {
        focused = nullptr;
    }
    if (pendingFocus == component)
    {
        pendingFocus = nullptr;
    }
    if (nextFocus == component)
    {
        nextFocus = nullptr;
    }
    std::erase(foregroundList, component);
    if (modalBackdrop == component)
    {
        modalBackdrop = nullptr;
    }
    if (loadBar == component)
    {
        loadBar = nullptr;
    }
    std::erase_if(messageBoxPool, [component](const GuiMessageBox* box) { return box == component; });
    if (static_cast<const Component*>(loadSaveWindow) == component)
    {
        loadSaveWindow = nullptr;
    }
    if (highlighted == component || highlightedPicture == component)
    {
        DeleteHighlight();
    }
    if (ToolTip* toolTip = SingletonInstance<ToolTip>::pointer)
    {
        toolTip->Forget(component);
    }
    std::erase_if(buttonRegistry, [component](const GuiButtonRecord& record) { return record.component == component; });
    // Waiting events can be erased outright, but batches under delivery are being walked by index
    // in DispatchEvents. Their entries are nulled instead, which keeps the positions of the rest.
    std::erase_if(eventQueue, [component](const GuiEventQueueEntry& entry) { return entry.component == component; });
    for (std::deque<GuiEventQueueEntry>* batch : m_deliveries)
    {
        for (GuiEventQueueEntry& entry : *batch)
        {
            if (entry.component == component)
            {
                entry.component = nullptr;
            }
        }
    }
}

Manager* GUIMANAGER()
{
    return AccessSingleton<Manager>();
}

// Reads the instance pointer as it stands, so the result may be null and callers must test it.
Manager* ExistingGuiManager()
{
    return SingletonInstance<Manager>::pointer;
}
} // namespace gui
