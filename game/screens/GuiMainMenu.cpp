/*
 * Runs the start screen: OnInit binds buttons to captions and handlers, PostInit adds the caption
 * colours, and the handlers open another screen or request a saved game. GetSaveFolder feeds both
 * the continue and the load path, and both end in RequestSavedGame, which hands the path to a
 * hook. UpdateUserInfo recomputes the user line and which of the two buttons is enabled, so it has
 * to run after a change of user or of the saves. The handlers and refreshes test `loaded` first,
 * since the child pointers are null before the layout is loaded.
 */
#include "game/screens/GuiMainMenu.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/core/StdValues.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiCampaignMenu.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiMapSelection.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiSettings.h"
#include "game/screens/GuiUserManager.h"
#include "game/screens/ScreensHooks.h"

namespace
{

// The dynamic cast gives null for a missing child and for one of another class alike, so callers
// need a single null test.
template <class T> T* Find(gui::Container* container, const wchar_t* name, gui::GuiTypeId type, bool create)
{
    return dynamic_cast<T*>(container->FindChild(name, type, create, true));
}

// While the button is disabled the caption takes the disabled colour, while it is enabled its
// own layout colour.
void AddCaptionColorControllers(gui::Text* text, const gui::Button* button)
{
    if (!text || !button)
    {
        return;
    }
    const gui::StdValues* style = gui::STDVALUES();
    // A copy taken at this call: both controllers work from the colours the text has now, so this
    // must run before anything else recolours the caption.
    const gui::ColorBlocks own = gui::ColorBlocksOf(*text);

    auto* disabled = new gui::ControllerSetColor(text);
    disabled->duration = style->componentColorizeTime;
    disabled->target = own;
    // Replaces the main colour alone; the other blocks of the copy stay as the layout set them.
    disabled->target.color = style->disabledColor;
    disabled->requiredTrue.push_back(gui::Condition::Query<gui::Component>(button, &gui::Component::IsDisabled));

    auto* enabled = new gui::ControllerSetColor(text);
    enabled->duration = style->componentColorizeTime;
    enabled->target = own;
    // The same query as above, but required to be false, so the conditions of the two controllers
    // exclude each other.
    enabled->requiredFalse.push_back(gui::Condition::Query<gui::Component>(button, &gui::Component::IsDisabled));
}

// The wait for the render thread comes before the text is changed. An equal text skips both, so
// frequent refreshes with the same name do not stall on that wait.
void SetTextSafely(gui::Text* text, const std::wstring& value)
{
    if (text && text->GetText() != value)
    {
        gui::WaitForGuiRenderThread();
        text->SetText(value, true);
    }
}

void RequestSavedGame(const std::wstring& folder, const std::wstring& fileName, const std::string& state)
{
    // Kept even when no hook is set; OpenLoadGameDialog proposes this name the next time.
    GUIFRONTEND()->saveName = fileName;
    const auto request = ScreensHooks::Get().requestLocationState;
    if (request)
    {
        // The parts are joined with one backslash: folder "save" and file "a.sav" give
        // "save\a.sav".
        request(folder + L"\\" + fileName, L"", state);
    }
}
} // namespace

GuiMainMenu* GUIMAINMENU()
{
    return GuiMainMenu::Access();
}

GuiMainMenu::GuiMainMenu() : GuiScreen(L"mainmenu") {}

GuiMainMenu::~GuiMainMenu() = default;

// A required caption is looked up without being created, so its absence ends in false and makes
// OnInit fail. An optional one may be created by the lookup, and the button itself is bound the
// same way.
bool GuiMainMenu::BindMainButton(const wchar_t* buttonName, const wchar_t* textName, bool textRequired,
                                 gui::Button*& button, gui::Text*& text, void (GuiMainMenu::*handler)())
{
    if (!GuiBindButton(this, buttonName, button, NewCallback<MethodCallback<GuiMainMenu, void>>(this, handler),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    text = Find<gui::Text>(this, textName, gui::GuiTypeText, !textRequired);
    if (!text)
    {
        return false;
    }
    // The caption lies over its button, so it must let clicks through or the button would not get
    // them.
    text->acceptsClicks = false;
    // The order matters: the text is raised last and so ends up above its button.
    BringChildToFront(button);
    BringChildToFront(text);
    return true;
}

bool GuiMainMenu::OnInit()
{
    // A second run would add the handlers, shortcuts and hot key again.
    if (loaded)
    {
        return true;
    }
    backScreen = Find<gui::Picture>(this, L"mainmenubackscreen", gui::GuiTypePicture, true);
    if (backScreen)
    {
        backScreen->SetVisible(showBackScreen);
    }
    // The chain stops at the first failure, leaving the later pointers unset. Just "continue" and
    // "freeplay" pass true, so theirs are the captions whose absence is an error.
    if (!BindMainButton(L"continuegame", L"continue", true, continueButton, continueText, &GuiMainMenu::OnContinue) ||
        !BindMainButton(L"freeplay", L"freeplay", true, freePlayButton, freePlayText, &GuiMainMenu::OnFreePlay) ||
        !BindMainButton(L"editor", L"editor", false, editorButton, editorText, &GuiMainMenu::OnEditor) ||
        !BindMainButton(L"exitgame", L"exitgame", false, exitButton, exitText, &GuiMainMenu::OnExitGame) ||
        !BindMainButton(L"settings", L"setting", false, settingsButton, settingsText, &GuiMainMenu::OnSettings))
    {
        return false;
    }
    // The four main buttons are reached by the keyboard as well: Return clicks the focused one.
    for (gui::Button* button : {continueButton, freePlayButton, exitButton, settingsButton})
    {
        button->navigable = true;
        button->AddReturnShortcut();
    }
    exitButton->AddHotKey(kEscapeKey);
    if (backScreen)
    {
        backScreen->SetVisible(false);
    }
    if (!BindMainButton(L"load", L"load", false, loadButton, loadText, &GuiMainMenu::OnLoad) ||
        !GuiBindButton(this, L"usermanager", userManagerButton,
                       NewCallback<MethodCallback<GuiMainMenu, void>>(this, &GuiMainMenu::OnUserManager),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    LanguageImpl* language = LANGUAGE();
    // The folder has to be selected before GetText, which looks the label up in the current
    // folder.
    language->SelectFolder(L"mainmenu");
    userManagerButton->SetToolTip(language->GetText(L"usermanager").textual);
    BringChildToFront(userManagerButton);
    // This caption is optional and is not created when the layout lacks it.
    if (auto* caption = Find<gui::Text>(this, L"usermanagertext", gui::GuiTypeText, false))
    {
        caption->acceptsClicks = false;
        BringChildToFront(caption);
    }
    // The editor's map selection does not exist yet, so the editor cannot be opened.
    editorButton->SetEnabled(false);

    userNameText = Find<gui::Text>(this, L"username", gui::GuiTypeText, true);
    if (userNameText)
    {
        userNameText->acceptsClicks = false;
        BringChildToFront(userNameText);
    }
    // Set directly, because UpdateUserInfo leaves the text alone until the layer is loaded, which
    // it is not yet at this point.
    userName = GetScreenAvatarName();
    SetTextSafely(userNameText, userName);

    // The focus links for the direction keys. Down leads from settings to exit and from exit to
    // continue, while up leads from free play to continue and from there to exit. The editor, load
    // and user manager buttons get no links here.
    continueButton->SetLeftNeighbour(exitButton);
    continueButton->SetUpNeighbour(exitButton);
    freePlayButton->SetLeftNeighbour(settingsButton);
    freePlayButton->SetUpNeighbour(continueButton);
    settingsButton->SetRightNeighbour(exitButton);
    settingsButton->SetDownNeighbour(exitButton);
    exitButton->SetLeftNeighbour(settingsButton);
    exitButton->SetRightNeighbour(continueButton);
    exitButton->SetUpNeighbour(settingsButton);
    exitButton->SetDownNeighbour(continueButton);

    versionText = Find<gui::Text>(this, L"versiontext", gui::GuiTypeText, true);
    if (versionText)
    {
        BringChildToFront(versionText);
        versionText->acceptsClicks = false;
        Application* application = GetApplication();
        // Without an application object the version line is set to an empty text.
        SetTextSafely(versionText, application ? application->GetVersion() : std::wstring());
    }
    return true;
}

// Kept apart from OnInit because the captions and buttons must exist and hold their layout colours
// first. When the layer is not loaded there is nothing to colour, and that does not count as a
// failure.
bool GuiMainMenu::PostInit()
{
    if (!loaded)
    {
        return true;
    }
    AddCaptionColorControllers(continueText, continueButton);
    AddCaptionColorControllers(freePlayText, freePlayButton);
    AddCaptionColorControllers(editorText, editorButton);
    AddCaptionColorControllers(exitText, exitButton);
    AddCaptionColorControllers(settingsText, settingsButton);
    AddCaptionColorControllers(loadText, loadButton);
    return true;
}

void GuiMainMenu::OnShow()
{
    if (loaded)
    {
        Container::Show();
    }
}

void GuiMainMenu::SetShowBackScreen(bool show)
{
    showBackScreen = show;
    if (loaded && backScreen)
    {
        backScreen->SetVisible(show);
    }
}

// Later sources win. With the application's folders "a" and "b" and no user folder the result is
// "a"; a user folder "c" replaces it. A user folder that is reported but empty replaces it too,
// and the result is then "save".
std::wstring GuiMainMenu::GetSaveFolder()
{
    std::wstring folder;
    if (const Application* application = GetApplication(); application && !application->GetSaveFolders().empty())
    {
        folder = application->GetSaveFolders().front();
    }
    std::wstring userFolder;
    if (GetScreenUserSaveFolder(userFolder))
    {
        folder = userFolder;
    }
    return folder.empty() ? L"save" : folder;
}

// Of the stored location just the file name is used; the folder comes from GetSaveFolder, so a
// save is looked for in the present user's folder whatever path was stored. A location "park1"
// without an extension becomes "park1.sav".
bool GuiMainMenu::GetContinueGame(std::wstring& folder, std::wstring& fileName, std::string& state)
{
    std::wstring location;
    if (!ReadScreenUserPlace(GetScreenCurrentUserId(), location, state))
    {
        return false;
    }
    folder = GetSaveFolder();
    std::wstring extension;
    GetFileTitle(fileName, location, true);
    GetFileExtension(extension, location);
    fileName += extension.empty() ? L".sav" : extension;
    // The outputs are already filled when "." gives false, so callers must test the result before
    // using them.
    return location != L".";
}

bool GuiMainMenu::CanContinue()
{
    std::wstring folder;
    std::wstring fileName;
    std::string state;
    // The disk is asked last, when the place and the state have already passed.
    return GetContinueGame(folder, fileName, state) && !state.empty() && FileExists(folder + L"\\" + fileName);
}

void GuiMainMenu::OnContinue()
{
    std::wstring folder;
    std::wstring fileName;
    std::string state;
    // The place is read anew at each click, so a file removed since the button was enabled just
    // ends the click.
    if (!loaded || !GetContinueGame(folder, fileName, state) || !FileExists(folder + L"\\" + fileName))
    {
        return;
    }
    // The state stored with the place is not passed on; the request names one of these two.
    RequestSavedGame(folder, fileName, IsScreenStressTestActive() ? "stresstest" : "ingame");
}

void GuiMainMenu::OnLoad()
{
    if (loaded)
    {
        OpenLoadGameDialog();
    }
}

// Does not test `loaded`, since it is static and also serves the park, where the menu need not be
// loaded; OnLoad makes that test for the menu button.
void GuiMainMenu::OpenLoadGameDialog()
{
    std::wstring folder = GetSaveFolder();
    const std::wstring proposed = GUIFRONTEND()->saveName;
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"global");
    const std::wstring caption = language->GetText(L"loadgame").textual;
    std::wstring chosen;
    // A chosen name with no file behind it is dropped without a message.
    if (gui::GUIMANAGER()->ShowLoadSaveDialog(true, chosen, folder, L"sav", caption, proposed) &&
        FileExists(folder + L"\\" + chosen))
    {
        RequestSavedGame(folder, chosen, "ingame");
    }
}

void GuiMainMenu::OnFreePlay()
{
    if (!loaded)
    {
        return;
    }
    GUIMAPSELECTION()->Show();
    Hide();
}

void GuiMainMenu::OnEditor()
{
    // Reached only once the editor's map selection exists; the button is disabled until then.
}

void GuiMainMenu::OnSettings()
{
    if (loaded)
    {
        GUISETTINGS()->Open(false);
    }
}

void GuiMainMenu::OnExitGame()
{
    if (!loaded)
    {
        return;
    }
    if (!ShowGuiScreenByName(L"credits"))
    {
        if (Application* application = GetApplication())
        {
            application->Exit(false, false, false);
        }
    }
}

void GuiMainMenu::OnUserManager()
{
    if (!loaded)
    {
        return;
    }
    GUIUSERMANAGER()->Show();
    UpdateUserInfo();
}

void GuiMainMenu::UpdateUserInfo()
{
    // Stored before the test, so the name stays current while the layer is not loaded.
    userName = GetScreenAvatarName();
    if (!loaded)
    {
        return;
    }
    // Compared before SetTextSafely changes the text, so the log gets a line per change and not
    // per refresh.
    if (userNameText && userNameText->GetText() != userName)
    {
        LogConsoleFormat(LOGSOURCE(), L"Main menu shows the user '#'", userName);
    }
    SetTextSafely(userNameText, userName);
    // Without users both buttons go off and the save folder is not searched.
    if (GetScreenUsers().empty())
    {
        continueButton->SetEnabled(false);
        loadButton->SetEnabled(false);
        return;
    }
    // Continue needs the user's own last file, load just some .sav file in the folder, so a user
    // without a last game may still be able to load one.
    continueButton->SetEnabled(CanContinue());
    loadButton->SetEnabled(HasFileWithExtension(GetSaveFolder(), L".sav", false, false));
}

void GuiMainMenu::ShowCampaignMenu()
{
    if (!loaded)
    {
        return;
    }
    GUICAMPAIGNMENU()->Show();
    Hide();
}
