#pragma once
// The command ring: while the player walks a location it looks for the object in front of the
// avatar (or the focused one) once a second and lets its items (take, operate, talk) slide in
// when they apply to it. It owns its items as their menu; targets are kept by id and looked up
// anew on every use, so an object that went meanwhile is never touched. Main thread only.
#include "game/screens/GuiCommandItem.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <vector>

struct EventData;

namespace gui
{
class Button;
class Picture;
} // namespace gui

class GuiCommand : public GuiCommandItemParent, public GuiScreen<GuiCommand>
{
public:
    static constexpr float kDefaultScanRange = 1000.0f;
    static constexpr float kDefaultScanWidth = 35.0f;
    static constexpr std::uint16_t kScanDirections = 3;
    static constexpr std::int32_t kSlotCount = 5;

    GuiCommand();
    ~GuiCommand() override;

    // False without "commandback" or a slot button; a missing item element only leaves it out.
    bool OnInit() override;
    // "guiscanrange" and "guiscanwidth", added with their values when missing.
    bool ReadCustomConfig(const DataObjectRef& config) override;
    void OnShow() override;
    void OnHide() override;

    // One update at once (the items call it after they ran).
    void Refresh() override;
    // The target, looked up by its id; empty when there is none or it went.
    GameObjectPtr GetObject() override;
    // The focused object (its interactor when it is indoors), else the first object in front of
    // the actor the avatar controls; 0 when neither.
    void FindTarget();
    // The timer listener: re-chooses the target and updates every item. Never consumes the event.
    bool Update(const EventData& event);

    std::uint32_t GetTargetId() const { return m_targetId; }
    float GetScanRange() const { return m_scanRange; }
    float GetScanWidth() const { return m_scanWidth; }
    bool IsListenerRegistered() const { return m_listenerRegistered; }
    const std::vector<GuiCommandItem*>& GetItems() const { return m_items; }
    GuiCommandItem* FindItem(const std::wstring& elementName) const;

private:
    template <class T> bool AddItem(gui::Button* slot, const wchar_t* elementName);

    gui::Picture* m_background = nullptr;
    gui::Button* m_slots[kSlotCount] = {};
    // Children of the layer, which deletes them.
    std::vector<GuiCommandItem*> m_items;
    float m_scanRange = kDefaultScanRange;
    float m_scanWidth = kDefaultScanWidth;
    std::uint16_t m_scanDirections = kScanDirections;
    std::uint32_t m_targetId = 0;
    bool m_listenerRegistered = false;
};

GuiCommand* GUICOMMAND();
