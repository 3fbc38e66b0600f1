/*
 * Helpers the states call while entering and leaving. They keep no data of their own and work on
 * the application, the user manager, the data objects and the current screen. A change first takes
 * the load bar and then passes the answer to each advance; a missing application, music list or
 * actor gives false or an empty list instead of an error.
 */
#include "game/shell/StateSupport.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/StateLoadBar.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/StringConvert.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/GuiCategoryScreen.h"

namespace game
{
bool TakeStateLoadBar()
{
    // Any answer other than present counts as having no bar.
    return StateLoadBar::Take() == StateLoadBar::Access::present;
}

void AdvanceStateLoadBar(bool loadBar, const std::wstring& label)
{
    if (loadBar)
    {
        StateLoadBar::Advance(label);
    }
}

std::vector<std::wstring> ReadMusicList(const std::wstring& folder, const char* key)
{
    std::vector<std::wstring> list;
    const DataObjectRef settings(L".", folder);
    // Both checks are needed, since the list pointer is dereferenced without a further test.
    if (settings && settings->HasStringListByName(key))
    {
        StringListToWide(list, *settings->StringListAtByName(key));
    }
    return list;
}

bool LoadFromLevelFolders(const std::wstring& path)
{
    const Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    // The order of the folders decides: when the second and the third could both load the path,
    // the third is not tried.
    for (const std::wstring& folder : application->GetLevelFolders())
    {
        if (LoadLocationFromFolder(path, folder))
        {
            return true;
        }
    }
    return false;
}

bool FollowControlledActor(bool requireActorFlag)
{
    UserManager* users = USERMANAGER();
    GameObjectPtr avatar;
    // The result is not looked at: the test of the actor below covers a missing avatar too.
    users->GetAvatar(avatar);
    GameObjectPtr actor;
    AppGameObject::GetControlledActor(actor, avatar);
    if (!actor || (requireActorFlag && !actor->TestBool(ACTOR)))
    {
        return false;
    }
    DirectCameraControllerImpl* camera = DIRECTCAMERACONTROLLER();
    camera->SetInteractor(actor->GetId(), "");
    camera->SetLookAt("", users->GetAvatarId());
    return true;
}

void RefreshInventoryScreen()
{
    if (GuiCategoryScreen* inventory = GuiCategoryScreen::Current())
    {
        inventory->Refresh();
    }
}
} // namespace game
