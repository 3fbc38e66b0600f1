// Selecting and removing with the mouse and keys: deselection, the editor's multiple selection,
// an animal's panel by double click, and the delete key.
#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/MultiSelection.h"
#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/UserManager.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiAnimalStatus.h"
#include "game/shell/TestImpl.h"
#include "game/shell/TestImplPointerShared.h"

bool TestImpl::Deselect(const EventData& event)
{
    if (gui::GUIMANAGER()->guiEnabled)
    {
        DeselectGameObject(false);
    }
    else
    {
        EnableGui(event);
    }
    // The right release goes on to the other listeners.
    return false;
}

bool TestImpl::MultiSelect(const EventData&)
{
    if (!testimplpointer::IsEditorDialogShown())
    {
        return false;
    }
    const std::uint32_t picked = testimplpointer::PickUnderMouse();
    if (picked == 0)
    {
        return true;
    }
    if (IsMultiSelected(picked))
    {
        MultiSelectRemove(picked);
    }
    else
    {
        MultiSelectAdd(picked);
    }
    // The object-set editor's dialog, which lists the selection, comes with the editor tools.
    return true;
}

bool TestImpl::MultiDeSelect(const EventData&)
{
    if (!testimplpointer::IsEditorDialogShown())
    {
        return false;
    }
    MultiSelectClear();
    return true;
}

bool TestImpl::OnMouseDoubleClick(const EventData&)
{
    const std::uint32_t picked = testimplpointer::PickUnderMouse();
    const GameObjectPtr animal = GAMEOBJECTMANAGER()->ObjectOrNull(picked);
    if (!animal || !animal->TestBool(ANIMAL))
    {
        return false;
    }
    if (!testimplpointer::IsClientMode())
    {
        const UserManager* users = SingletonExists<UserManager>() ? USERMANAGER() : nullptr;
        if (!users || !users->OwnsActor(users->GetCurrentUserId(), picked))
        {
            return false;
        }
    }
    // The list loads on first use: unloaded, it would drop the selection and the panel would show
    // no animal.
    GuiAnimalList* list = GUIANIMALLIST();
    list->EnsureLoaded();
    list->SelectObject(animal->GetId(), true);
    GuiAnimalStatus* panel = GUIANIMALSTATUS();
    if (!panel->IsShown() && !panel->IsShowing())
    {
        panel->Show();
    }
    return true;
}

bool TestImpl::Delete(const EventData&)
{
    if (!testimplpointer::IsGameReady())
    {
        return false;
    }
    // No object browser window takes the key for its own selection yet.
    BuildSystemImpl* build = BUILDSYSTEM();
    build->DeleteFocusedObjects();
    build->DeleteSelectedObjects();
    return false;
}
