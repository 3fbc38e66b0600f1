/*
 * Runs the profile chooser: OnInit finds the layout's controls and binds the four buttons, OnShow
 * fills the list and shows the window modally, and the button handlers act on the selected user.
 * The selection is shared state kept as text: row clicks and SelectUser write the user's id in
 * digits into the name of m_selection, and GetSelectedUserId turns it back into a number. The map
 * of users is not kept between calls but fetched again where it is needed. Ok and Cancel end in
 * SwitchToUser, which loads a user and hides the window, or lead through CreateFirstUser while
 * there is neither a user nor an avatar.
 */
#include "game/screens/GuiUserManager.h"

#include "base/Application/LanguageImpl.h"
#include "base/Application/OptionDescriptor.h"
#include "base/Application/Options.h"
#include "base/GameObject/ValueText.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiButtonAnimations.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiMainMenu.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>

namespace
{
// The rows are this much taller than a line of the current font.
constexpr float kRowHeightFactor = 1.3f;

// The name is passed by reference, so the typed text comes back through it. CreateNewUser compares
// the result with the Ok kind and with the manager's failure code.
int AskThroughGui(std::wstring& name, std::int32_t maxLength)
{
    return gui::GUIMANAGER()->ShowTextEditDialog(name, L"captiontextusername", L"textusername", gui::kMessageBoxOk,
                                                 gui::kMessageBoxNoButton, gui::kMessageBoxCancel, {}, {}, {},
                                                 L"texteditdialog", maxLength, false);
}

int ShowThroughGui(const std::wstring& caption, const std::wstring& text, std::int32_t kind1, std::int32_t kind2,
                   std::int32_t kind3)
{
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, kind1, kind2, kind3, {}, {}, {}, L"messagebox");
}

// A missing option counts as switched off, which leads CreateNewUser to the name dialog.
bool CreateAvatarSceneIsOn()
{
    const OptionDescriptor* option = OPTIONS()->FindOption("CreateAvatarScene");
    return option && OptionFlag(option->value);
}

// Null both when no child has the name and when the child found is of another class, so callers
// need just one check.
template <class T> T* Find(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(container->FindChild(name, type, false, true));
}
} // namespace

GuiUserManager* GUIUSERMANAGER()
{
    return GuiUserManager::Access();
}

GuiUserManager::GuiUserManager() : GuiScreen(L"usermanager"), askUserName(&AskThroughGui), showMessage(&ShowThroughGui)
{
}

GuiUserManager::~GuiUserManager() = default;

// Fails on the first required control that is missing. The flag loaded is only read here, not set.
bool GuiUserManager::OnInit()
{
    // A second run would bind the handlers again and replace m_selection while existing rows still
    // hold its raw pointer.
    if (loaded)
    {
        return true;
    }
    m_selection = std::make_unique<gui::Text>();
    m_caption = Find<gui::Text>(this, L"captiontext", gui::GuiTypeText);
    if (!m_caption)
    {
        return false;
    }
    LanguageImpl* language = LANGUAGE();
    // FillUserList selects this folder again before its own lookup, so neither depends on what
    // other code selected in between.
    language->SelectFolder(L"mainmenu");
    m_caption->SetText(language->GetText(L"ChooseProfile").textual, true);
    BringChildToFront(m_caption);
    m_userList = Find<gui::ScrollableContainer>(this, L"scrollbar", gui::GuiTypeScrollableContainer);
    if (!m_userList ||
        !GuiAttachScrollBar(m_userList, this, L"scroll_top", L"scroll_bottom", L"scroll_back", L"scroll_thumb", true))
    {
        return false;
    }
    BringChildToFront(m_userList);
    // Each row names a layout button, the member that receives it and the method its click calls.
    // A further button needs one more row here.
    const struct
    {
        const wchar_t* name;
        gui::Button** button;
        void (GuiUserManager::*handler)();
    } bindings[] = {
        {L"ok", &m_okButton, &GuiUserManager::OnOk},
        {L"cancelbutton", &m_cancelButton, &GuiUserManager::OnCancel},
        {L"delete", &m_deleteButton, &GuiUserManager::OnDelete},
        {L"newuser", &m_newUserButton, &GuiUserManager::OnNewUser},
    };
    for (const auto& binding : bindings)
    {
        if (!GuiBindButton(this, binding.name, *binding.button,
                           NewCallback<MethodCallback<GuiUserManager, void>>(this, binding.handler),
                           gui::GuiEventClicked, true))
        {
            return false;
        }
        // Must come before the captions are brought forward below, or the buttons would cover
        // them.
        BringChildToFront(*binding.button);
    }
    m_okButton->AddHotKey(kReturnKey);
    m_cancelButton->AddHotKey(kEscapeKey);
    // Nothing is selected yet. SelectUser and OnUserClicked enable the button, ClearSelection
    // disables it again.
    m_deleteButton->SetEnabled(false);
    // The buttons' captions lie over them and leave the clicks to them.
    for (const wchar_t* caption : {L"oktext", L"canceltext", L"deletetext", L"newusertext"})
    {
        // Captions are optional: a missing one is skipped, while a missing button makes OnInit
        // fail.
        if (auto* text = dynamic_cast<gui::Text*>(FindChild(caption, gui::GuiTypeText, false, false)))
        {
            text->acceptsClicks = false;
            BringChildToFront(text);
        }
    }
    return true;
}

void GuiUserManager::OnShow()
{
    if (!loaded)
    {
        return;
    }
    const std::map<std::uint32_t, std::wstring> users = GetScreenUsers();
    const auto current = users.find(GetScreenCurrentUserId());
    // Kept by name for OnCancel. It is empty when the current id belongs to no listed user, and
    // OnCancel then has nobody to go back to.
    m_previousUserName = current != users.end() ? current->second : std::wstring();
    RefreshUserList();
    // The refresh may have restored an older selection; this moves it to the current user. If the
    // current id is not among the users, the restored selection stays.
    SelectUser(GetScreenCurrentUserId());
    modal = true;
    // Said before the show: a modal screen's show returns only once the screen is closed again.
    LogConsoleFormat(LOGSOURCE(), L"User manager shown with # users", static_cast<std::int32_t>(users.size()));
    Container::Show();
}

// Leaves id untouched when it returns false. It does not check that the user still exists;
// SelectUser and OnDelete look the id up themselves.
bool GuiUserManager::GetSelectedUserId(std::uint32_t& id) const
{
    if (!m_selection || m_selection->name.empty())
    {
        return false;
    }
    id = WStringToULong(m_selection->name);
    return true;
}

// The id has to be read before ClearSelection wipes it. With user 3 selected and then deleted, the
// name is cleared, SelectUser(3) finds no such user, and the list ends with no selection and the
// delete button disabled.
void GuiUserManager::RefreshUserList()
{
    if (!loaded)
    {
        return;
    }
    std::uint32_t selected = 0;
    const bool hadSelection = GetSelectedUserId(selected);
    FillUserList();
    ClearSelection();
    if (hadSelection)
    {
        SelectUser(selected);
    }
}

// Rebuilds the rows from nothing, in ascending order of id because the map is sorted by it. The
// selection is left alone, which is why RefreshUserList wraps this call.
void GuiUserManager::FillUserList()
{
    if (!loaded)
    {
        return;
    }
    m_userList->scrollOffsetX = 0;
    m_userList->scrollOffsetY = 0;
    m_userList->contentWidth = 0;
    m_userList->contentHeight = 0;
    m_userList->SetNrColls(1);
    if (!m_userList->columnWidths.empty())
    {
        m_userList->columnWidths[0] = 1.0f;
    }
    gui::GuiTextRect sample;
    if (gui::IGuiRenderer* renderer = gui::GetGuiRenderer())
    {
        renderer->MeasureText(sample, L"asdf", 4, 0);
    }
    // Whole pixels, rounded down: a text 15 pixels high gives 19.5 and so a row of 19.
    const float rowPixels = std::trunc(static_cast<float>(sample.bottom - sample.top) * kRowHeightFactor);
    // The height is a fraction of the list's own height: 19 pixels in a list of 380 give 0.05. A
    // list without height gets 0 instead of a division by zero.
    m_userList->rowHeight =
        m_userList->pixelHeight > 0 ? rowPixels / static_cast<float>(m_userList->pixelHeight) : 0.0f;
    m_userList->DeleteItems();
    // Deleting the rows keeps the grid's place: without the reset every fill (each show, each new
    // or deleted user) put its rows below the last fill's, until they left the list.
    m_userList->ResetGrid();

    const std::map<std::uint32_t, std::wstring> users = GetScreenUsers();
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"mainmenu");
    const std::wstring tip = language->GetText(L"captionusername").textual;
    for (const auto& [id, userName] : users)
    {
        auto* row = new gui::Button();
        auto* text = new gui::Text();
        ApplyTextStyle(text);
        // OnUserClicked copies this name into the selection, so it must be the plain decimal id
        // that GetSelectedUserId can parse and SelectUser can compare.
        row->name = std::to_wstring(id);
        row->ownBackgroundColor = {0.95f, 0.68f, 0.06f, 1.0f};
        row->drawsBackground = true;
        row->UpdateInheritedColor();
        // All rows point to the same component, which m_selection owns; it has to outlive them.
        row->linked = m_selection.get();
        GuiSetupSelectionColors(row);
        row->AddEventHandlerWithSender(gui::GuiEventClicked,
                                       NewCallback<MethodCallback1Param<GuiUserManager, void, gui::Component*>>(
                                           this, &GuiUserManager::OnUserClicked));
        m_userList->AddToGrid(row, false, false);
        text->SetText(userName, true);
        text->SetToolTip(tip);
        row->SetTextComponent(text);
        // Joining the row stores the caption's own (empty) rectangle as its place in the row, so
        // the whole row is given to it afterwards; set before, it was lost and no name was drawn.
        text->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    }
    m_userList->ChildrenChanged();
}

// The empty name and the disabled delete button go together; changing one alone would offer a
// deletion with nothing selected.
void GuiUserManager::ClearSelection()
{
    if (!loaded)
    {
        return;
    }
    m_selection->name.clear();
    m_deleteButton->SetEnabled(false);
}

// An unknown id changes nothing and does not clear the old selection. A caller that wants it gone
// calls ClearSelection first, as RefreshUserList does.
void GuiUserManager::SelectUser(std::uint32_t id)
{
    if (!loaded)
    {
        return;
    }
    const std::map<std::uint32_t, std::wstring> users = GetScreenUsers();
    const std::wstring digits = std::to_wstring(id);
    if (users.count(id) != 0 && digits != m_selection->name)
    {
        m_selection->name = digits;
        m_deleteButton->SetEnabled(true);
    }
}

// The id is not looked up among the users here, because the row's name was written from that map
// by FillUserList.
void GuiUserManager::OnUserClicked(gui::Component* button)
{
    if (!loaded || !button || button->name == m_selection->name)
    {
        return;
    }
    m_selection->name = button->name;
    m_deleteButton->SetEnabled(true);
}

// OnOk passes true for always, so confirming the current user still destroys the avatar before
// loading. OnCancel passes false, so going back to the user who is still current keeps it.
void GuiUserManager::SwitchToUser(std::uint32_t id, bool always)
{
    ClearScreenLevelAccess();
    if (always || id != GetScreenCurrentUserId())
    {
        // The avatar goes while the old id is still current, and the new id is set before the load
        // below, which is given no id of its own.
        DestroyScreenAvatar();
        SetScreenCurrentUserId(id);
    }
    LoadScreenLastUser();
    GUIMAINMENU()->UpdateUserInfo();
    Hide();
}

void GuiUserManager::ShowSelectOrCreateMessage()
{
    showMessage(L"captionselectorcreatoruser", L"textselectorcreateuser", gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                gui::kMessageBoxNoButton);
}

// A created user and a refused name both return to the loop's condition, which ends it once a user
// is listed or an avatar exists. After false, OnOk and OnCancel do nothing more.
bool GuiUserManager::CreateFirstUser()
{
    // Asked again after a refused name or a cancel; not after the avatar creation took over (no
    // user can appear here then) nor after a creation that failed (it would fail again).
    while (!ScreenUserHasAvatar() && GetScreenUsers().empty())
    {
        const NewUserResult result = CreateNewUser();
        if (result == NewUserResult::kStateRequested || result == NewUserResult::kFailed)
        {
            return false;
        }
    }
    return true;
}

void GuiUserManager::OnOk()
{
    if (!loaded)
    {
        return;
    }
    std::uint32_t id = 0;
    if (GetSelectedUserId(id))
    {
        SwitchToUser(id, true);
        return;
    }
    if (!ScreenUserHasAvatar() && GetScreenUsers().empty())
    {
        if (CreateFirstUser())
        {
            // CreateFirstUser returned true, so the condition above no longer holds and this
            // second pass cannot come back here. A newly made user is already selected and is
            // switched to at once.
            OnOk();
        }
        return;
    }
    ShowSelectOrCreateMessage();
}

// Tries in turn the user remembered by OnShow, then the user with id 0, and asks the player to
// choose when neither exists.
void GuiUserManager::OnCancel()
{
    if (!loaded)
    {
        return;
    }
    if (!ScreenUserHasAvatar() && GetScreenUsers().empty())
    {
        if (CreateFirstUser())
        {
            OnOk();
        }
        return;
    }
    std::uint32_t id = 0;
    // The search is by name, so a user made anew under the remembered name is found even if its id
    // differs.
    if (!m_previousUserName.empty() && FindScreenUserId(m_previousUserName, id))
    {
        SwitchToUser(id, false);
        return;
    }
    if (GetScreenUsers().count(0) != 0)
    {
        SwitchToUser(0, false);
        return;
    }
    ShowSelectOrCreateMessage();
}

void GuiUserManager::OnDelete()
{
    std::uint32_t id = 0;
    if (!loaded || !GetSelectedUserId(id))
    {
        return;
    }
    const std::map<std::uint32_t, std::wstring> users = GetScreenUsers();
    const auto user = users.find(id);
    if (user == users.end())
    {
        return;
    }
    // Forgotten so that OnCancel no longer tries to return to the deleted user.
    if (user->second == m_previousUserName)
    {
        m_previousUserName.clear();
    }
    if (id == GetScreenCurrentUserId())
    {
        DestroyScreenAvatar();
    }
    DeleteScreenUser(id);
    RefreshUserList();
}

// The outcome is dropped: the player can press the button again. A user made by name is left
// selected for Ok to load.
void GuiUserManager::OnNewUser()
{
    CreateNewUser();
}

// Settles the name and any clash with an existing user before it destroys or deletes anything, so
// a cancel or a refusal up to then leaves users and avatar as they were.
GuiUserManager::NewUserResult GuiUserManager::CreateNewUser()
{
    if (!loaded)
    {
        return NewUserResult::kFailed;
    }
    if (CreateAvatarSceneIsOn())
    {
        Hide();
        const auto request = ScreensHooks::Get().requestLocationState;
        if (request)
        {
            request(L"", L"", "newgame");
        }
        return NewUserResult::kStateRequested;
    }
    std::wstring name;
    LogConsoleFormat(LOGSOURCE(), L"User manager asks for a new user's name");
    const int answer = askUserName(name, GetScreenMaxUserNameLength());
    // Kept apart from a cancel because CreateFirstUser asks again after a cancel; a dialog that
    // cannot open would keep it looping.
    if (answer == gui::Manager::kTextEditDialogFailed)
    {
        return NewUserResult::kFailed;
    }
    if (answer != gui::kMessageBoxOk)
    {
        return NewUserResult::kNotCreated;
    }
    if (name.empty())
    {
        LogDebugFormat(LOGSOURCE(), L"Could not create User.");
        return NewUserResult::kNotCreated;
    }
    // The name becomes the user's file and save folder, so a name that cannot name one file is
    // refused like the shader folders' names.
    if (name == L"shader" || name == L"shadercache" || !IsValidFileName(name))
    {
        showMessage(L"captiondisallowedusername", L"textdisallowedusername", gui::kMessageBoxNoButton,
                    gui::kMessageBoxOk, gui::kMessageBoxCancel);
        return NewUserResult::kNotCreated;
    }
    std::uint32_t existing = 0;
    // Ok here means replacing: the old user is deleted before the new one is made under the same
    // name.
    if (FindScreenUserId(name, existing))
    {
        if (showMessage(L"captionuseralreadyexists", L"textuseralreadyexists", gui::kMessageBoxOk,
                        gui::kMessageBoxNoButton, gui::kMessageBoxCancel) != gui::kMessageBoxOk)
        {
            return NewUserResult::kNotCreated;
        }
        if (existing == GetScreenCurrentUserId())
        {
            DestroyScreenAvatar();
        }
        DeleteScreenUser(existing);
    }
    DestroyScreenAvatar();
    if (!CreateScreenUser(name))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not create User.");
        // Said to the player as well: the name dialog will not come back by itself.
        showMessage(L"captionusernotcreated", L"textusernotcreated", gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                    gui::kMessageBoxNoButton);
        // The list is refilled after a failure too, since a user of the same name may have been
        // deleted just before.
        RefreshUserList();
        return NewUserResult::kFailed;
    }
    RefreshUserList();
    // CreateScreenUser reports only success, so the new id is looked up by name. Selecting it is
    // what lets OnOk switch to it.
    std::uint32_t id = 0;
    if (FindScreenUserId(name, id))
    {
        SelectUser(id);
    }
    return NewUserResult::kCreated;
}
