#pragma once
// The small in-game bar with the options and save buttons, and the keeper of the name under
// which the running game was last saved (or loaded): offered as the default name of the next
// save, used without asking by a plain save, cleared when a level starts.
#include "game/screens/GuiScreen.h"

#include <string>

struct EventData;

namespace gui
{
class Button;
}

class GuiFrontend : public GuiScreen<GuiFrontend>
{
public:
    static constexpr const char* kUpdateListener = "GuiFrontend::UpdateData";

    GuiFrontend();
    ~GuiFrontend() override;

    // Binds "options" and "save" (made empty, with the toolkit's warning, when missing); false
    // only when no button results.
    bool OnInit() override;
    // The one-second listener, registered once while the bar is shown.
    void OnShow() override;
    void OnHide() override;

    // The selection is dropped, then the in-game options open (while that screen exists).
    void OnOptions();
    // Saves the running game under the save name (asking for one when there is none).
    void OnSave();
    // The timer handler; it changes nothing and leaves the event to others.
    bool UpdateData(const EventData& event);

    bool IsSubscribed() const { return m_subscribed; }

    // Empty until a game is saved or loaded; kept for the run of the program.
    std::wstring saveName;

private:
    gui::Button* m_optionsButton = nullptr;
    gui::Button* m_saveButton = nullptr;
    bool m_subscribed = false;
};

GuiFrontend* GUIFRONTEND();
