#pragma once
// The in-game options (layer "ingameoptions"), the pause menu of a running park and of the
// location editor: save, load, start the level over, the settings, continue and back to the main
// menu; in the editor saving and loading locations and publishing them as user-made content
// instead. Modal: shown, it holds the caller in its own message loop until it is hidden.
#include "game/screens/GuiScreen.h"

namespace gui
{
class Button;
class Picture;
} // namespace gui

class GuiIngameOptions : public GuiScreen<GuiIngameOptions>
{
public:
    static constexpr const wchar_t* kRestartFailed =
        L"GuiIngameOptions::OnRestartLevelClicked: Unknown freeplay map or mission, can't restart";

    GuiIngameOptions();

    // False when a button, its caption or the editor sign is missing.
    bool OnInit() override;
    // The game's or the editor's buttons by the current state; publishing only with the content
    // back end.
    void OnShow() override;
    void Unload() override;

    // "save" and "savelevel": the application saves (asking for a name); hidden when it did.
    void OnSave();
    // "load" and "loadlevel": a saved game, or in the editor a location folder, chosen in the load
    // dialog and opened in its state.
    void OnLoad();
    // Asks first; the running mission or free map starts again with its settings.
    void OnRestartLevel();
    void OnSettings();
    void OnContinue();
    // Asks "save & exit", "exit" or "cancel"; leaves for the main menu only when the save returned
    // a name (a failed or cancelled save asks again) or on "exit".
    void OnExit();
    // Saves the location, then publishes its folder. The screen stays open.
    void OnPublish();

    gui::Button* GetButton(const std::wstring& name) const;
    gui::Picture* GetEditorSign() const { return m_editorSign; }

private:
    gui::Button* m_save = nullptr;
    gui::Button* m_load = nullptr;
    gui::Button* m_restart = nullptr;
    gui::Button* m_continue = nullptr;
    gui::Button* m_exit = nullptr;
    gui::Button* m_settings = nullptr;
    gui::Button* m_saveLevel = nullptr;
    gui::Button* m_loadLevel = nullptr;
    gui::Picture* m_editorSign = nullptr;
    gui::Button* m_publish = nullptr;
};

GuiIngameOptions* GUIINGAMEOPTIONS();
