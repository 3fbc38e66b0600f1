/*
 * Runs the pause menu for two situations, a running game and the location editor, with one set of
 * widgets. OnInit finds the buttons in the layer and ties each to its handler; OnShow then picks
 * the visible ones by the application's current state. Save and load handlers are shared by both
 * situations, and loading asks for that state again when clicked. Changes of state go out through
 * the hook in ScreensHooks, and the screen hides itself after the request. The handlers do nothing
 * until the layer is loaded, as the pointers they rely on are set by OnInit.
 */
#include "game/screens/GuiIngameOptions.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiSettings.h"
#include "game/screens/ScreensHooks.h"

#include <string>

namespace
{
bool IngameOptionsInEditor()
{
    const Application* application = GetApplication();
    // Without an application the answer is false, so the menu falls back to its in-game form.
    return application && application->GetCurrentStateName() == "editor";
}

std::wstring IngameOptionsSave(bool askForName)
{
    Application* application = GetApplication();
    // An empty result stands for "nothing was saved"; the callers test for that, and a missing
    // application counts the same.
    return application ? application->SaveGame(askForName) : std::wstring();
}

std::wstring IngameOptionsGlobalText(const wchar_t* label)
{
    if (!SingletonExists<LanguageImpl>())
    {
        // Without a language object the label itself serves as the text, so a caption is never
        // left blank for that reason.
        return label;
    }
    LanguageImpl* language = LANGUAGE();
    // The folder has to be selected before GetText, which is given just the label.
    language->SelectFolder(L"global");
    return language->GetText(label).textual;
}

void IngameOptionsRequestState(const std::wstring& location, const std::wstring& target, const char* state)
{
    // The hook is optional: when none is set, the request is dropped without a message.
    if (const auto request = ScreensHooks::Get().requestLocationState)
    {
        request(location, target, state);
    }
}

void IngameOptionsSetVisible(gui::Component* component, bool visible)
{
    if (component)
    {
        component->SetVisible(visible);
    }
}
} // namespace

GuiIngameOptions* GUIINGAMEOPTIONS()
{
    return GuiIngameOptions::Access();
}

GuiIngameOptions::GuiIngameOptions() : GuiScreen(L"ingameoptions")
{
    modal = true;
    startPosMovingIn = {0.0f, 0.0f};
}

void GuiIngameOptions::Unload()
{
    // The widgets were found in the layer that the base class unloads next, so the pointers are
    // dropped first; GetButton returns null from then on.
    m_save = m_load = m_restart = m_continue = m_exit = m_settings = m_saveLevel = m_loadLevel = m_publish = nullptr;
    m_editorSign = nullptr;
    GuiAppContainer::Unload();
}

bool GuiIngameOptions::OnInit()
{
    if (loaded)
    {
        return true;
    }
    // One row per button: its name in the layer, the member that receives it and the handler for a
    // click. "save" and "savelevel" share a handler, as do "load" and "loadlevel". A new button
    // needs a row here, one in GetButton and a place in OnShow if it belongs to just one
    // situation.
    const struct
    {
        const wchar_t* name;
        gui::Button* GuiIngameOptions::*button;
        void (GuiIngameOptions::*handler)();
    } buttons[] = {{L"save", &GuiIngameOptions::m_save, &GuiIngameOptions::OnSave},
                   {L"load", &GuiIngameOptions::m_load, &GuiIngameOptions::OnLoad},
                   {L"restartlevel", &GuiIngameOptions::m_restart, &GuiIngameOptions::OnRestartLevel},
                   {L"settings", &GuiIngameOptions::m_settings, &GuiIngameOptions::OnSettings},
                   {L"continue", &GuiIngameOptions::m_continue, &GuiIngameOptions::OnContinue},
                   {L"exitgame", &GuiIngameOptions::m_exit, &GuiIngameOptions::OnExit},
                   {L"savelevel", &GuiIngameOptions::m_saveLevel, &GuiIngameOptions::OnSave},
                   {L"loadlevel", &GuiIngameOptions::m_loadLevel, &GuiIngameOptions::OnLoad},
                   {L"publishlevel", &GuiIngameOptions::m_publish, &GuiIngameOptions::OnPublish}};
    for (const auto& entry : buttons)
    {
        // The binder would make an empty placeholder for a missing button.
        if (!FindChild(entry.name, gui::GuiTypeButton, false, true) ||
            !GuiBindButton(this, entry.name, this->*entry.button,
                           NewCallback<MethodCallback<GuiIngameOptions, void>>(this, entry.handler),
                           gui::GuiEventClicked, true))
        {
            return false;
        }
        gui::Button* button = this->*entry.button;
        // The caption is a text component with the same name as its button; the type argument
        // tells the two apart. A null from FindChild passes through the cast as null and makes the
        // initialisation fail.
        auto* caption = dynamic_cast<gui::Text*>(FindChild(entry.name, gui::GuiTypeText, false, false));
        if (!caption)
        {
            return false;
        }
        button->SetTextComponent(caption);
        // The editor's two buttons read like the dialogs they open.
        const wchar_t* label = entry.button == &GuiIngameOptions::m_saveLevel   ? L"savelocation"
                               : entry.button == &GuiIngameOptions::m_loadLevel ? L"loadlocation"
                                                                                : nullptr;
        if (label)
        {
            button->SetVisible(false);
            caption->SetText(IngameOptionsGlobalText(label), true);
        }
    }
    // The loop has returned false for a missing button, so m_continue is set here. The Escape key
    // thus leaves the menu the way the continue button does.
    m_continue->AddHotKey(kEscapeKey);

    m_editorSign = dynamic_cast<gui::Picture*>(FindChild(L"editormode", gui::GuiTypePicture, false, true));
    if (!m_editorSign)
    {
        return false;
    }
    m_editorSign->SetVisible(false);
    return true;
}

gui::Button* GuiIngameOptions::GetButton(const std::wstring& name) const
{
    // Built anew on each call, so it reflects the current members: a known name also gives null
    // before OnInit or after Unload.
    const std::pair<const wchar_t*, gui::Button*> buttons[] = {
        {L"save", m_save},           {L"load", m_load},           {L"restartlevel", m_restart},
        {L"continue", m_continue},   {L"exitgame", m_exit},       {L"settings", m_settings},
        {L"savelevel", m_saveLevel}, {L"loadlevel", m_loadLevel}, {L"publishlevel", m_publish}};
    for (const auto& [buttonName, button] : buttons)
    {
        if (name == buttonName)
        {
            return button;
        }
    }
    return nullptr;
}

void GuiIngameOptions::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // Worked out at each showing because the same screen serves game and editor. Settings,
    // continue and exit are left alone, as they belong to both.
    const bool editor = IngameOptionsInEditor();
    for (gui::Component* game : {static_cast<gui::Component*>(m_save), static_cast<gui::Component*>(m_load),
                                 static_cast<gui::Component*>(m_restart)})
    {
        IngameOptionsSetVisible(game, !editor);
    }
    for (gui::Component* level : {static_cast<gui::Component*>(m_saveLevel), static_cast<gui::Component*>(m_loadLevel),
                                  static_cast<gui::Component*>(m_editorSign), static_cast<gui::Component*>(m_publish)})
    {
        IngameOptionsSetVisible(level, editor);
    }
    m_publish->SetEnabled(HasContentBackEnd());
    // Has to come last: showing a modal screen holds the caller until it is hidden, so anything
    // set after it would come too late for the user.
    Container::Show();
}

void GuiIngameOptions::OnSave()
{
    if (!loaded)
    {
        return;
    }
    // A cancelled or failed save returns an empty name and leaves the menu open for another try.
    if (!IngameOptionsSave(true).empty())
    {
        Hide();
    }
}

void GuiIngameOptions::OnLoad()
{
    if (!loaded)
    {
        return;
    }
    std::wstring folder;
    if (!GetScreenUserSaveFolder(folder) || folder.empty())
    {
        // Used when no user save folder can be had, so the dialog still starts from a named
        // folder.
        folder = L"save";
    }
    const bool editor = IngameOptionsInEditor();
    std::wstring extension = L"sav";
    const wchar_t* captionLabel = L"loadgame";
    if (editor)
    {
        // The editor replaces the save folder altogether, and passes a backslash where the game
        // passes an extension, since a location is chosen as a folder.
        folder = GetScreenLevelEditorFolder();
        extension = L"\\";
        captionLabel = L"loadlevel";
    }
    const std::wstring caption = IngameOptionsGlobalText(captionLabel);
    gui::Manager* manager = gui::ExistingGuiManager();
    std::wstring name;
    // The existence test comes first, so that merely opening the dialog does not access a front
    // end that is not there; the dialog then gets an empty name.
    const std::wstring remembered = SingletonExists<GuiFrontend>() ? GUIFRONTEND()->saveName : std::wstring();
    if (!manager || !manager->ShowLoadSaveDialog(true, name, folder, extension, caption, remembered))
    {
        return;
    }
    if (editor)
    {
        // A location is a folder that holds the file of its own name.
        folder += L"\\" + name;
        name += L".loc";
    }
    const std::wstring path = folder + L"\\" + name;
    // Tested before anything is changed: for a missing file the remembered name and the quest
    // folder stay as they were and the menu stays open.
    if (!FileExists(path))
    {
        return;
    }
    GUIFRONTEND()->saveName = name;
    if (editor)
    {
        // Set before the state request, so the location's own quest folder is already known when
        // the editor state is asked for.
        QUESTSYSTEM()->SetExtraQuestFolder(folder);
        std::wstring title;
        GetFileTitle(title, name, true);
        IngameOptionsRequestState(path, title, "editor");
    }
    else
    {
        IngameOptionsRequestState(path, std::wstring(), "ingame");
    }
    Hide();
}

void GuiIngameOptions::OnRestartLevel()
{
    if (!loaded)
    {
        return;
    }
    gui::Manager* manager = gui::ExistingGuiManager();
    if (!manager || manager->ShowMessageBox(L"captionrestartlevel", L"textrestartlevel", gui::kMessageBoxYes,
                                            gui::kMessageBoxNoButton, gui::kMessageBoxNo) != gui::kMessageBoxYes)
    {
        return;
    }
    // Held as a local copy, so the start calls below do not depend on the current level's settings
    // staying unchanged while they run.
    const LevelSettingsRecord settings = GetScreenCurrentLevelSettings();
    std::wstring level;
    if (GetScreenCurrentLevelName(level))
    {
        // Zero means started. The initial -1 makes a level that is neither mission nor map end
        // like a failed start: the line is logged and the menu stays open.
        int result = -1;
        if (IsScreenMissionLevel())
        {
            result = StartLevelMission(level, settings);
        }
        else if (IsScreenMapLevel())
        {
            result = StartLevelMap(level, std::wstring(), 0, settings);
        }
        if (result == 0)
        {
            Hide();
            return;
        }
    }
    LogDebugFormat(LOGSOURCE(), kRestartFailed);
}

void GuiIngameOptions::OnSettings()
{
    if (loaded)
    {
        // This screen is not hidden, so the options remain open behind the settings.
        GUISETTINGS()->Open(true);
    }
}

void GuiIngameOptions::OnContinue()
{
    if (loaded)
    {
        Hide();
    }
}

void GuiIngameOptions::OnExit()
{
    if (!loaded)
    {
        return;
    }
    gui::Manager* manager = gui::ExistingGuiManager();
    if (!manager)
    {
        return;
    }
    // The loop repeats only after a save that returned no name. Example: "save & exit" with a
    // cancelled save asks again; choosing "exit" then leaves the loop and goes on to the main
    // menu.
    for (;;)
    {
        const int answer = manager->ShowMessageBox(L"captiontomainmenu", L"texttomainmenu", gui::kMessageBoxCustom1,
                                                   gui::kMessageBoxCustom2, gui::kMessageBoxCustom3, L"save & exit",
                                                   L"exit", L"cancel");
        if (answer == gui::kMessageBoxCustom1)
        {
            // Leaving without the park saved would lose it: a cancelled or failed save asks again.
            if (IngameOptionsSave(false).empty())
            {
                continue;
            }
            break;
        }
        if (answer == gui::kMessageBoxCustom2)
        {
            break;
        }
        // Any other answer, "cancel" included, leaves game and menu as they are.
        return;
    }
    IngameOptionsRequestState(std::wstring(), std::wstring(), "mainmenu");
    Hide();
}

void GuiIngameOptions::OnPublish()
{
    if (!loaded)
    {
        return;
    }
    // Publishing works on the folder on disk, so the location is saved first; without a saved name
    // nothing is published.
    const std::wstring saved = IngameOptionsSave(false);
    if (saved.empty())
    {
        return;
    }
    std::wstring title;
    GetFileTitle(title, saved, false);
    const std::wstring folder = GetScreenLevelEditorFolder();
    if (!title.empty() && !folder.empty())
    {
        // A saved title "park" and the level folder "levels" give "levels\park", the same folder
        // layout OnLoad expects. An empty title would name the whole level folder, which the test
        // above prevents.
        PublishScreenLevelFolder(folder + L"\\" + title);
    }
}
