/*
 * Lists the saved users and loads the chosen one at once, so that its avatar stands in the world
 * while the player decides. The selection is kept in one place, the name of m_holder, as a decimal
 * user id; rows carry their id the same way. OnShow rebuilds the rows, clears the selection and
 * loads the newest user, and a click on a row ends in the same LoadUser. OnContinue reads its
 * destination from the loaded avatar, while OnDelete takes the id from the holder.
 */
#include "game/screens/GuiAvatarSelection.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ValueText.h"
#include "base/ai/StateMachine.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiButtonAnimations.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/GuiWaitCursor.h"
#include "game/screens/ScreensHooks.h"

namespace
{
constexpr std::uint16_t kSelectionEnterKey = 13;
constexpr std::uint16_t kSelectionEscapeKey = 27;
constexpr std::uint16_t kSelectionDeleteKey = 46;
constexpr const wchar_t* kSelectionFolder = L"avatarselection";
// Text alignment: left and vertically centred.
constexpr std::uint32_t kSelectionRowAlignment = 12;
constexpr gui::GuiColor kSelectionRowColor{0.95f, 0.68f, 0.06f, 1.0f};

void RequestSelectionState(const std::string& state, const std::wstring& location)
{
    // The hook takes the location first and the state last, the reverse of this function's
    // parameters. When it is unset the request is dropped.
    if (const auto request = ScreensHooks::Get().requestLocationState)
    {
        request(location, L"", state);
    }
}

// The height of a sample text in the current GUI font, in pixels (0 without a renderer).
std::int32_t SelectionSampleTextHeight()
{
    gui::IGuiRenderer* renderer = gui::GetGuiRenderer();
    if (!renderer)
    {
        return 0;
    }
    gui::GuiTextRect rect;
    renderer->MeasureText(rect, L"asdf", 4, 0);
    return rect.bottom - rect.top;
}

// Null means either no such child or a child of another type. Callers pass warn as false for the
// parts the screen can do without.
template <class T> T* FindSelectionPart(gui::Container* layer, const wchar_t* name, gui::GuiTypeId type, bool warn)
{
    return dynamic_cast<T*>(layer->FindChild(name, type, false, warn));
}
} // namespace

GuiAvatarSelection::GuiAvatarSelection() : GuiScreen(L"avatarselection") {}

GuiAvatarSelection::~GuiAvatarSelection() = default;

bool GuiAvatarSelection::OnInit()
{
    // The holder is not placed among the screen's children; it serves for its name, which is empty
    // while nothing is selected. It is made first because FillAvatarList, ClearSelection and
    // LoadUser use it unchecked.
    m_holder = std::make_unique<gui::Text>();
    m_holder->name.clear();
    const struct
    {
        const wchar_t* name;
        gui::Button** button;
        void (GuiAvatarSelection::*handler)();
        std::uint16_t hotKey;
    } buttons[] = {{L"back", &m_back, &GuiAvatarSelection::OnBack, kSelectionEscapeKey},
                   {L"continue_with_selected_avatar", &m_continue, &GuiAvatarSelection::OnContinue, kSelectionEnterKey},
                   {L"delete", &m_delete, &GuiAvatarSelection::OnDelete, kSelectionDeleteKey}};
    for (const auto& entry : buttons)
    {
        *entry.button = FindSelectionPart<gui::Button>(this, entry.name, gui::GuiTypeButton, true);
        if (!*entry.button)
        {
            return false;
        }
        gui::AddStandardButtonControllers(*entry.button);
        (*entry.button)
            ->AddEventHandler(gui::GuiEventClicked,
                              NewCallback<MethodCallback<GuiAvatarSelection, void>>(this, entry.handler));
        (*entry.button)->AddHotKey(entry.hotKey);
    }
    m_list = FindSelectionPart<gui::ScrollableContainer>(this, L"scrolltext", gui::GuiTypeScrollableContainer, true);
    if (!m_list ||
        !GuiAttachScrollBar(m_list, this, L"scroll_top", L"scroll_bottom", L"scroll_back", L"scroll_thumb", false))
    {
        return false;
    }
    // These two are optional, so a missing one does not fail OnInit, and later uses test the
    // pointer first.
    m_background = FindSelectionPart<gui::Picture>(this, L"avatarselectionback", gui::GuiTypePicture, false);
    m_captionName = FindSelectionPart<gui::Text>(this, L"captionname", gui::GuiTypeText, false);
    // The loader puts containers behind the plain pictures: the list and the buttons come to the
    // front, the caption over the panel.
    for (gui::Component* control : {static_cast<gui::Component*>(m_list), static_cast<gui::Component*>(m_back),
                                    static_cast<gui::Component*>(m_continue), static_cast<gui::Component*>(m_delete),
                                    static_cast<gui::Component*>(m_captionName)})
    {
        if (control)
        {
            BringChildToFront(control);
        }
    }
    return true;
}

const std::wstring& GuiAvatarSelection::GetSelectedName() const
{
    // The method returns a reference, so the empty answer needs a string that outlives the call.
    static const std::wstring none;
    return m_holder ? m_holder->name : none;
}

void GuiAvatarSelection::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // The table is refreshed from the user files before the rows are made from it.
    const std::uint32_t newest = ScanUserFilesForNewest();
    // The order matters. Clearing empties the holder's name, and LoadUser skips an id equal to
    // that name: without the clearing, a user still selected from the last showing would not be
    // loaded again.
    FillAvatarList();
    ClearSelection();
    SelectAvatar(newest);
    gui::Container::Show();
    gui::Container::FinishShow();
}

void GuiAvatarSelection::OnHide()
{
    gui::Container::Hide();
    gui::Container::FinishHide();
}

void GuiAvatarSelection::FillAvatarList()
{
    if (!loaded)
    {
        return;
    }
    LANGUAGE()->SelectFolder(kSelectionFolder);
    m_list->ScrollToTop();
    m_list->SetContentHeight(0);
    m_list->SetNrColls(1);
    m_list->columnWidths[0] = 1.0f;
    // The row height is a share of the list's height: a sample text 20 pixels high in a list of
    // 400 gives 20 * 1.3 / 400 = 0.065. A list without height gets 0 instead of a division by
    // zero.
    m_list->rowHeight = m_list->pixelHeight > 0 ? static_cast<float>(SelectionSampleTextHeight()) * 1.3f /
                                                      static_cast<float>(m_list->pixelHeight)
                                                : 0.0f;
    m_list->DeleteItems();
    m_list->ResetGrid();

    // The map is ordered by id, so the rows follow ascending ids and not the names.
    const std::map<std::uint32_t, std::wstring> users = GetScreenUsers();
    const bool any = !users.empty();
    // With no users these parts are hidden, while "back" and "continue" keep their visibility;
    // ClearSelection is what disables "continue".
    for (gui::Component* part : {static_cast<gui::Component*>(m_list), static_cast<gui::Component*>(m_background),
                                 static_cast<gui::Component*>(m_captionName), static_cast<gui::Component*>(m_delete)})
    {
        if (part)
        {
            part->SetVisible(any);
        }
    }
    const std::wstring hint = LANGUAGE()->GetText(L"avatar").hint;
    for (const auto& [id, userName] : users)
    {
        auto* row = new gui::Button();
        // The id travels in the row's name: user 12 becomes "12", which OnAvatarClicked turns back
        // into a number and LoadUser compares with the holder's name.
        row->name = std::to_wstring(id);
        m_list->AddToGrid(row, false, false);
        row->SetColors(row->ownColor, row->ownAddColor, kSelectionRowColor);
        row->drawsBackground = true;
        auto* text = new gui::Text();
        text->SetText(userName, false);
        text->SetToolTip(hint);
        text->SetTextColors(gui::kGuiWhite, text->ownShadowColor);
        text->SetAlignmentFlags(kSelectionRowAlignment);
        row->linked = m_holder.get();
        GuiSetupSelectionColors(row);
        row->SetTextComponent(text);
        // The text copies the row's pixel rectangle, so this has to follow AddToGrid, which places
        // the row.
        text->SetPixelRect(row->pixelX, row->pixelY, row->pixelWidth, row->pixelHeight, true);
        row->AddEventHandlerWithSender(gui::GuiEventClicked,
                                       NewCallback<MethodCallback1Param<GuiAvatarSelection, void, gui::Component*>>(
                                           this, &GuiAvatarSelection::OnAvatarClicked));
    }
    // Told once after the loop, when all rows are in, rather than for each row.
    m_list->ChildrenChanged();
}

void GuiAvatarSelection::ClearSelection()
{
    if (!loaded)
    {
        return;
    }
    m_delete->SetEnabled(false);
    m_continue->SetEnabled(false);
    // Only the record of the selection goes; an avatar that is already loaded stays in the world
    // until DestroyScreenAvatar is called.
    m_holder->name.clear();
}

bool GuiAvatarSelection::LoadUser(std::uint32_t id, bool setRiddenState)
{
    const std::wstring decimal = std::to_wstring(id);
    // A second click on the selected row therefore does not reload it. An empty holder name never
    // equals a decimal id, so after ClearSelection any id is loaded.
    if (decimal == m_holder->name)
    {
        return false;
    }
    const GuiWaitCursor cursor;
    // The selection and the buttons are set before the load and do not depend on its result. A
    // user that yields no avatar can thus still be deleted, and OnContinue returns by itself when
    // there is no avatar.
    m_holder->name = decimal;
    m_delete->SetEnabled(true);
    m_continue->SetEnabled(true);
    DestroyScreenAvatar();
    LoadUserById(id);
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    if (avatar)
    {
        GameObjectPtr actor;
        GetAvatarControlledActor(actor, avatar);
        PlaceAtEntrance(actor);
        // The actor the avatar controls may be the avatar itself, which must keep its state; only
        // a different actor is set to the ridden state. SelectAvatar asks for this, a click on a
        // row does not.
        if (setRiddenState && actor && actor.Get() != avatar.Get())
        {
            StateMachine::SetAIStateTarget(actor, kRiddenActorState);
        }
    }
    return true;
}

void GuiAvatarSelection::SelectAvatar(std::uint32_t id)
{
    if (loaded)
    {
        LoadUser(id, true);
    }
}

void GuiAvatarSelection::OnAvatarClicked(gui::Component* row)
{
    if (loaded && row)
    {
        LoadUser(WStringToULong(row->name), false);
    }
}

void GuiAvatarSelection::OnBack()
{
    if (!loaded)
    {
        return;
    }
    DestroyScreenAvatar();
    RequestSelectionState("mainmenu", L"");
}

void GuiAvatarSelection::OnContinue()
{
    if (!loaded)
    {
        return;
    }
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    if (!avatar)
    {
        return;
    }
    bool found = false;
    // A missing value becomes an empty string, and the request still goes out with it.
    const std::string* state = avatar->GetString(APPSTATE, &found);
    const std::string target = found && state ? *state : std::string();
    // Reset so that the answer for the state cannot pass for the answer about the location.
    found = false;
    const std::wstring* location = avatar->GetWString(APPLOCATION, &found);
    RequestSelectionState(target, found && location ? *location : std::wstring());
}

void GuiAvatarSelection::OnDelete()
{
    if (!loaded)
    {
        return;
    }
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(kSelectionFolder);
    // Caption and text are looked up here, so the message box receives finished wording rather
    // than the keys that a text folder would need.
    const std::wstring caption = language->GetText(L"captiondelete").textual;
    const std::wstring text = language->GetText(L"textdelete").textual;
    const int answer = gui::GUIMANAGER()->ShowMessageBox(caption, text, gui::kMessageBoxYes, gui::kMessageBoxNoButton,
                                                         gui::kMessageBoxNo, {}, {}, {}, L"notrans");
    // Only a clear Yes deletes; any other answer leaves the user alone.
    if (answer != gui::kMessageBoxYes)
    {
        return;
    }
    const GuiWaitCursor cursor;
    // The id must be read before ClearSelection empties the holder's name.
    const std::uint32_t id = WStringToULong(m_holder->name);
    DestroyScreenAvatar();
    DeleteScreenUser(id);
    m_delete->SetEnabled(false);
    m_continue->SetEnabled(false);
    ClearSelection();
    // Rebuilt after the deletion so that the user's row is gone. No other user is selected in its
    // place, and when the last one was deleted the list and its panel disappear.
    FillAvatarList();
}

GuiAvatarSelection* GUIAVATARSELECTION()
{
    // Made on first use rather than at start-up; the layout loads on the first Show.
    const bool made = SingletonExists<GuiAvatarSelection>();
    GuiAvatarSelection* screen = GuiAvatarSelection::Access();
    // The flag was read before Access, which makes the screen when there is none; asked
    // afterwards, it would be true even for a new screen and Init would never run. Later calls
    // find the screen and skip Init.
    if (!made)
    {
        screen->Init(true);
    }
    return screen;
}
