/*
 * Lets the player pick a figure for a new game, name it and go on. OnInit binds the controls and
 * fills m_avatars; from then on presetIndex alone says which entry is meant. The arrow handlers
 * only move that index and call Show, and OnShow has CreateSelectedAvatar replace the live avatar,
 * so stepping and first opening share one path. OnContinue checks the typed name and then, like
 * OnBack, asks for the next state through a hook. The handlers return early until the layout is
 * loaded, because the control pointers are null before that.
 */
#include "game/screens/GuiAvatarCreate.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiWaitCursor.h"
#include "game/screens/ScreensHooks.h"

namespace
{
constexpr std::uint16_t kCreateEnterKey = 13;
constexpr std::uint16_t kCreateEscapeKey = 27;
constexpr const wchar_t* kCreateFolder = L"avatarcreate";

void RequestCreateState(const char* state)
{
    // The hook may be unset; the request is then dropped.
    if (const auto request = ScreensHooks::Get().requestLocationState)
    {
        request(L"", L"", state);
    }
}

// A message box with Ok alone in the middle place.
void TellCreate(const wchar_t* caption, const wchar_t* text)
{
    gui::GUIMANAGER()->ShowMessageBox(caption, text, gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                                      gui::kMessageBoxNoButton, {}, {}, {}, kCreateFolder);
}
} // namespace

GuiAvatarCreate::GuiAvatarCreate() : GuiScreen(L"avatarcreate") {}

GuiAvatarCreate::~GuiAvatarCreate() = default;

bool GuiAvatarCreate::OnInit()
{
    // Each row pairs a child's name with the address of the member that receives it and its click
    // handler, so one loop can look up, check and bind all three.
    const struct
    {
        const wchar_t* name;
        gui::Button** button;
        void (GuiAvatarCreate::*handler)();
    } arrows[] = {{L"previous", &m_previous, &GuiAvatarCreate::OnPrevious},
                  {L"next", &m_next, &GuiAvatarCreate::OnNext},
                  {L"back", &m_back, &GuiAvatarCreate::OnBack}};
    for (const auto& arrow : arrows)
    {
        *arrow.button = dynamic_cast<gui::Button*>(FindChild(arrow.name, gui::GuiTypeButton, false, true));
        // The cast also gives null when the child is not a button. Stopping here is what lets the
        // code after the loop use m_back unchecked.
        if (!*arrow.button)
        {
            return false;
        }
        gui::AddStandardButtonControllers(*arrow.button);
        (*arrow.button)
            ->AddEventHandler(gui::GuiEventClicked,
                              NewCallback<MethodCallback<GuiAvatarCreate, void>>(this, arrow.handler));
    }
    m_back->AddHotKey(kCreateEscapeKey);
    if (!GuiBindButton(this, L"continue", m_continue,
                       NewCallback<MethodCallback<GuiAvatarCreate, void>>(this, &GuiAvatarCreate::OnContinue),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_continue->AddHotKey(kCreateEnterKey);
    if (!GuiBindButton(this, L"editname", m_editName,
                       NewCallback<MethodCallback<GuiAvatarCreate, void>>(this, &GuiAvatarCreate::OnEditName),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_nameBox = dynamic_cast<gui::EditText*>(FindChild(L"avatarname", gui::GuiTypeEditText, false, true));
    if (!m_nameBox)
    {
        return false;
    }
    m_nameBox->SetMaxLines(1);
    m_nameBox->AddForbiddenChar(L'-');
    m_nameBox->drawsBackground = true;
    m_nameBox->singleLineScrolling = false;
    // SetAvatarName may have run before the box existed; its text was kept in m_handedName and
    // goes in now.
    if (!m_handedName.empty())
    {
        m_nameBox->SetText(m_handedName);
    }
    SetTextColors(textColor, textShadowColor);
    // The loader puts containers (the buttons) behind the plain pictures such as the panel.
    for (gui::Component* control : {static_cast<gui::Component*>(m_previous), static_cast<gui::Component*>(m_next),
                                    static_cast<gui::Component*>(m_back), static_cast<gui::Component*>(m_continue),
                                    static_cast<gui::Component*>(m_editName), static_cast<gui::Component*>(m_nameBox)})
    {
        BringChildToFront(control);
    }
    ReadAvatarList();
    return true;
}

void GuiAvatarCreate::ReadAvatarList()
{
    // Cleared first so that a repeated read does not double the figures. When the store has no
    // list the vector stays empty, and the range checks on presetIndex then refuse to create or
    // step.
    m_avatars.clear();
    if (!SingletonExists<DataImpl>() || !DataObjectExists(L"avatar", L"."))
    {
        return;
    }
    const DataObjectRef avatar(L"avatar", L".");
    if (!avatar || !avatar->HasStringListByName("avatarlist"))
    {
        return;
    }
    for (const std::string& path : *avatar->StringListAtByName("avatarlist"))
    {
        AvatarEntry entry;
        SplitFilePath(entry.name, ToWide(path), entry.folder, true);
        m_avatars.push_back(std::move(entry));
    }
}

void GuiAvatarCreate::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // Comes before the visibility test because OnPrevious and OnNext call Show on a screen that is
    // already up: the figure must change even though the base show is skipped.
    CreateSelectedAvatar();
    if (!IsShowing() && !IsShown())
    {
        GuiAppContainer::OnShow();
    }
}

void GuiAvatarCreate::CreateSelectedAvatar()
{
    if (!loaded)
    {
        return;
    }
    const GuiWaitCursor cursor;
    // The old avatar goes first and unconditionally, so an index outside the list leaves no new
    // one in its place.
    DestroyScreenAvatar();
    GameObjectPtr avatar;
    // presetIndex is public and set from outside, hence the check at the point of use: with three
    // figures 0 to 2 pass, while -1 and 3 create nothing.
    if (presetIndex >= 0 && static_cast<std::size_t>(presetIndex) < m_avatars.size())
    {
        const AvatarEntry& entry = m_avatars[static_cast<std::size_t>(presetIndex)];
        CreateUserAvatar(avatar, entry.name, entry.folder);
        m_previous->SetEnabled(true);
        m_next->SetEnabled(true);
    }
    // Covers both an index out of range and a creation that gave no avatar.
    if (!avatar)
    {
        LogDebugFormat(LOGSOURCE(), L"Avatar could not be created!");
    }
    else
    {
        PlaceAtEntrance(avatar);
    }
    m_nameBox->Activate();
    // A switch of figure passes here too, so a name typed before it is dropped.
    m_nameBox->SetText(L"");
}

std::wstring GuiAvatarCreate::GetAvatarName() const
{
    return m_nameBox ? m_nameBox->GetText() : m_handedName;
}

void GuiAvatarCreate::SetAvatarName(const std::wstring& name)
{
    m_handedName = name;
    if (m_nameBox)
    {
        m_nameBox->SetText(name);
    }
}

void GuiAvatarCreate::OnPrevious()
{
    if (!loaded || presetIndex <= 0 || static_cast<std::size_t>(presetIndex) >= m_avatars.size())
    {
        return;
    }
    --presetIndex;
    Show();
}

void GuiAvatarCreate::OnNext()
{
    // Adding 1 to the index, rather than taking 1 from size(), keeps an empty list from wrapping
    // the unsigned size: 0 + 1 >= 0 returns. With three figures, index 2 gives 3 >= 3 and stops at
    // the last; there is no step round to the first.
    if (!loaded || presetIndex < 0 || static_cast<std::size_t>(presetIndex) + 1 >= m_avatars.size())
    {
        return;
    }
    ++presetIndex;
    Show();
}

void GuiAvatarCreate::OnEditName()
{
    if (!loaded)
    {
        return;
    }
    m_nameBox->SetText(L"");
    m_nameBox->SetCaretIndex(0);
    m_nameBox->Activate();
}

void GuiAvatarCreate::OnBack()
{
    if (!loaded)
    {
        return;
    }
    const GuiWaitCursor cursor;
    DestroyScreenAvatar();
    Hide();
    RequestCreateState("mainmenu");
}

void GuiAvatarCreate::OnContinue()
{
    if (!loaded)
    {
        return;
    }
    const std::wstring name = GetAvatarName();
    if (name.empty())
    {
        TellCreate(L"labelnoname", L"textnoname");
        return;
    }
    // The name becomes the user's and so the name of the user's files and save folder.
    if (!IsValidFileName(name))
    {
        TellCreate(L"labelinvalidname", L"textinvalidname");
        return;
    }
    bool used = false;
    // The comparison is exact, so "Anna" and "anna" count as two names.
    for (const auto& [id, userName] : GetScreenUsers())
    {
        used = used || userName == name;
    }
    if (used && !EVENTSYSTEM()->IsReplaying())
    {
        const int answer =
            gui::GUIMANAGER()->ShowMessageBox(L"labelnamealreadyused", L"textnamealreadyused", gui::kMessageBoxYes,
                                              gui::kMessageBoxNoButton, gui::kMessageBoxNo, {}, {}, {}, kCreateFolder);
        // Any answer but No goes on with the name already in use.
        if (answer == gui::kMessageBoxNo)
        {
            return;
        }
    }
    const GuiWaitCursor cursor;
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    // Without an avatar nothing is requested and the screen stays up. The name is not passed
    // along: it remains in the box, where GetAvatarName reads it.
    if (avatar)
    {
        RequestCreateState("airport");
    }
}

GuiAvatarCreate* GUIAVATARCREATE()
{
    return GuiAvatarCreate::Access();
}
