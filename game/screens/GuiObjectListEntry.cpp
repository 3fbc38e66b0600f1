/*
 * Ties one row of an object list to one game object and shows that object's name and icon. The row
 * keeps only the object's id and looks the object up again for each use. The owning list first
 * clones the row from a template or lets it load its own layout, then initialises it, sets the id,
 * and refreshes the icon and the values. Clicks travel the other way, from a button made in code
 * to the list, which decides what they do.
 */
#include "game/screens/GuiObjectListEntry.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiLayerClone.h"
#include "game/screens/GuiObjectList.h"

namespace
{
template <class T> T* ObjectListEntryFind(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    // A missing child and a child of another class both come out as null, so callers need a single
    // test.
    return dynamic_cast<T*>(container->FindChild(name, type, false, true));
}

// The texture name of TEXTURELIST at TEXTUREINDEX; empty when either is missing or the index
// lies outside the list.
std::wstring ObjectListEntryTextureName(GameObject& object)
{
    if (!object.HasLong(TEXTUREINDEX) || !object.HasStringList(TEXTURELIST))
    {
        return {};
    }
    // With a list of three names, indexes 0 to 2 pass, while -1 and 3 give the empty name.
    const std::int32_t index = *object.LongAt(TEXTUREINDEX);
    const auto* list = object.StringListAt(TEXTURELIST);
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size())
    {
        return {};
    }
    return StringToWString((*list)[static_cast<std::size_t>(index)]);
}
} // namespace

// The row starts without a parent; the list sets one itself when it places the row in its grid.
GuiObjectListEntry::GuiObjectListEntry(const std::wstring& layerName, GuiObjectList* owner)
    : GuiAppContainer(nullptr, layerName, gui::GuiTypeContainer), m_owner(owner)
{
    createDefaultControllers = false;
}

// Null stands for id 0, for an absent manager and for an id that no longer has an object, so every
// caller tests the result.
GameObjectPtr GuiObjectListEntry::ResolveObject() const
{
    if (m_objectId == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(m_objectId);
}

bool GuiObjectListEntry::OnInit()
{
    m_background = ObjectListEntryFind<gui::Picture>(this, L"infoback", gui::GuiTypePicture);
    m_icon = m_background ? ObjectListEntryFind<gui::Picture>(this, L"icon", gui::GuiTypePicture) : nullptr;
    if (!m_icon)
    {
        return false;
    }
    // Kept before UpdateIcon first replaces the picture: the texture is the last fallback, and the
    // UV size is used for every icon shown later.
    m_defaultIcon = m_icon->texture;
    m_defaultIconU = m_icon->uvWidth;
    m_defaultIconV = m_icon->uvHeight;
    // The button takes the background's pixel rectangle and goes in front of the other parts, so a
    // press on the name or the icon reaches it as well.
    m_clickButton = new gui::Button(this);
    m_clickButton->name = L"entryclick";
    m_clickButton->SetPixelRect(m_background->pixelX, m_background->pixelY, m_background->pixelWidth,
                                m_background->pixelHeight, true);
    BringChildToFront(m_clickButton);
    m_clickButton->AddEventHandler(gui::GuiEventMousePressL, NewCallback<MethodCallback<GuiObjectListEntry, void>>(
                                                                 this, &GuiObjectListEntry::OnClicked));
    m_clickButton->AddEventHandler(
        gui::GuiEventMouseDoubleClickL,
        NewCallback<MethodCallback<GuiObjectListEntry, void>>(this, &GuiObjectListEntry::OnActivated));
    m_name = ObjectListEntryFind<gui::Text>(this, L"name", gui::GuiTypeText);
    if (!m_name)
    {
        return false;
    }
    // This has to be settled before the list sizes the row to its grid cell, since that step
    // switches only the children's position flag.
    for (gui::Component* part : {static_cast<gui::Component*>(m_background), static_cast<gui::Component*>(m_icon),
                                 static_cast<gui::Component*>(m_clickButton), static_cast<gui::Component*>(m_name)})
    {
        part->keepRelativeSize = false;
    }
    return InitDetails();
}

// False, also for a null source, makes the list drop any copied children so that the row loads its
// own layout. A row already loaded is left untouched and counts as a success.
bool GuiObjectListEntry::CloneFrom(const GuiObjectListEntry* source)
{
    if (!source)
    {
        return false;
    }
    if (loaded)
    {
        return true;
    }
    // Its click button is its own: the row makes one in OnInit.
    return GuiCloneLayerFrom(*this, *source, L"entryclick");
}

void GuiObjectListEntry::OnClicked()
{
    if (m_owner)
    {
        m_owner->OnEntryClicked(this);
    }
}

void GuiObjectListEntry::OnActivated()
{
    if (m_owner)
    {
        m_owner->OnEntryActivated(this);
    }
}

void GuiObjectListEntry::UpdateValues()
{
    const GameObjectPtr object = ResolveObject();
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty entry!");
        return;
    }
    std::wstring text;
    if (object->HasWString(OBJECTNAME) && !object->WStringAt(OBJECTNAME)->empty())
    {
        text = *object->WStringAt(OBJECTNAME);
    }
    else if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        // The lookup reads from the folder selected last, so the object's folder has to be
        // selected right before it.
        language->SelectFolder(object->GetFolder());
        text = language->GetText(object->GetName()).textual;
    }
    // The list refreshes its rows every second while it shows, so an unchanged name is not set
    // again.
    if (m_name && m_name->text != text)
    {
        m_name->SetText(text, true);
    }
    UpdateDetails(object);
    // Tested after UpdateDetails, so the button ends in front whatever that call did to the order
    // of the children.
    if (m_clickButton && (children.empty() || children.front() != m_clickButton))
    {
        BringChildToFront(m_clickButton);
    }
}

// Tries the object's icon path, then its listed texture, then its own name, and stops at the first
// texture that loads.
void GuiObjectListEntry::UpdateIcon()
{
    GameObjectPtr object = ResolveObject();
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't update empty entry!");
        return;
    }
    if (!m_icon)
    {
        return;
    }
    const std::wstring& folder = object->GetFolder();
    float u = m_defaultIconU;
    float v = m_defaultIconV;
    gui::GuiTexture* texture = nullptr;
    std::wstring path;
    GuiGetObjectIconPath(path, object, folder);
    if (!path.empty())
    {
        std::wstring title;
        std::wstring pathFolder;
        SplitFilePath(title, path, pathFolder, false);
        texture = GuiLoadIconTexture(pathFolder, u, title, v, L"icon");
    }
    const std::wstring textureName = ObjectListEntryTextureName(*object);
    if (!texture && !textureName.empty())
    {
        texture = GuiLoadIconTexture(folder, u, textureName, v, L"icon");
    }
    if (!texture)
    {
        texture = GuiLoadIconTexture(folder, u, object->GetName(), v, L"icon");
    }
    // A recycled row still shows its previous object's icon, and falling back to the layout's
    // picture replaces it.
    if (!texture)
    {
        texture = m_defaultIcon;
    }
    if (!texture)
    {
        LogConsoleFormat(LOGSOURCE(), L"Icon for Objectlistentry (#) not found", object->GetName());
        return;
    }
    // The layout's UV size applies whichever texture was found; u and v serve only the loading
    // calls.
    m_icon->SetTexture(texture, m_defaultIconU, m_defaultIconV);
    m_icon->SetUVPos(0.0f, 0.0f, false);
    m_icon->SetUVSize(m_defaultIconU, m_defaultIconV, false);
    m_icon->UpdateLayout();
}

// Gives only the stored name: an object without one yields an empty string, with no language text
// in its place as in UpdateValues.
std::wstring GuiObjectListEntry::GetSortName() const
{
    const GameObjectPtr object = ResolveObject();
    if (!object)
    {
        LogConsoleFormat(LOGSOURCE(), L"Can't get animal entry!");
        return {};
    }
    return object->HasWString(OBJECTNAME) ? *object->WStringAt(OBJECTNAME) : std::wstring();
}

void GuiObjectListEntry::JumpCamera()
{
    if (m_objectId == 0 || !SingletonExists<DirectCameraControllerImpl>())
    {
        return;
    }
    DirectCameraControllerImpl* camera = DIRECTCAMERACONTROLLER();
    camera->SetCameraParameters(m_objectId, std::string(), false);
    // In gravity mode the camera only receives the object's id; the zoom and the update after it
    // are left out.
    if (!camera->GetGravityMode())
    {
        camera->Zoom(10000.0f);
        camera->UpdateCamera();
    }
}
