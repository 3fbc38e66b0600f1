#pragma once
// The need status panel (layer "needstatus"): the icon, name and value bar of the one need the
// player's avatar is serving now, an animal it feeds or praises or, outdoors, the patient of a
// healing shaman. It finds by itself what to show and hides when nothing is served, except in the
// medic room, the stabling and the training rooms. The location states arm its watch on entering,
// so the check also runs while the panel is hidden (see NOTES.md). Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiTimerListener.h"

#include <string>
#include <unordered_map>

struct EventData;

namespace gui
{
class GuiTexture;
class LifeBar;
class Picture;
class Text;
} // namespace gui

class GuiNeedStatus : public GuiScreen<GuiNeedStatus>
{
public:
    static constexpr const char* kListenerName = "GuiNeedStatus::UpdateValueTimed";
    static constexpr const char* kWatchName = "GuiNeedStatus::Watch";
    static constexpr float kUpdateSeconds = 0.1f;

    GuiNeedStatus();
    ~GuiNeedStatus() override;

    // False when "needname", "bargreen", "needstatusback" or "item" is missing. Looks up the icon
    // of every need code once: its own in "need", else the first food, care or training item
    // that offers it.
    bool OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void Unload() override;

    // Shows that need of the object; while not loaded only lets the handle go.
    void SetNeed(NeedCode need, GameObjectPtr object);
    // Chooses what to show, and shows or hides the panel.
    void FindCurrentNeed();
    // The bar to the held object's value of the need.
    void UpdateValue();
    // The periodic listener while shown. Never consumes the event.
    bool UpdateValueTimed(const EventData& event);

    // The watch runs FindCurrentNeed while the panel is hidden, so serving a need shows it; the
    // location states start it on entering and stop it on leaving.
    void StartWatching();
    void StopWatching();
    bool IsWatching() const { return m_watch.IsListening(); }
    bool IsUpdating() const { return m_timer.IsListening(); }

    NeedCode GetNeed() const { return m_need; }
    const GameObjectPtr& GetObject() const { return m_object; }
    // The icon found for the code; null when it has none.
    gui::GuiTexture* GetNeedIcon(NeedCode need) const;
    gui::Picture* GetIconPicture() const { return m_icon; }
    gui::Text* GetNameText() const { return m_name; }
    gui::LifeBar* GetBar() const { return m_bar; }

private:
    bool Watch(const EventData& event);
    void FindIcon(NeedCode need);
    bool ShownOrShowing() const;

    GameObjectPtr m_object;
    NeedCode m_need = 0;
    std::unordered_map<NeedCode, gui::GuiTexture*> m_icons;
    gui::Picture* m_background = nullptr;
    gui::LifeBar* m_bar = nullptr;
    gui::Text* m_name = nullptr;
    gui::Picture* m_icon = nullptr;
    gui::GuiTexture* m_defaultIcon = nullptr;
    float m_defaultIconSize[2] = {1.0f, 1.0f};
    // One size for every need icon: each load writes it, so the last one's applies.
    float m_iconSize[2] = {0.0f, 0.0f};
    GuiTimerListener m_timer;
    GuiTimerListener m_watch;
};

GuiNeedStatus* GUINEEDSTATUS();
