/*
 * Runs avatar creation from entry to hand-over: Enter loads the location and brings up the
 * creation screen, and Leave reads the result back. Until then the typed name lives in the screen
 * and the clothes are child objects of the avatar, so WriteAvatar copies both into the avatar's
 * own data before the user's objects are stored. Leaving for a state that is not a location state
 * skips the copy and the storing.
 */
#include "game/shell/StateNewGame.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiAvatarCreate.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/shell/StateSupport.h"

namespace
{
// The avatar's name from the creation screen and its clothing appended to its base attachments.
void WriteAvatar(GameObject& avatar)
{
    const std::wstring name = GUIAVATARCREATE()->GetAvatarName();
    bool found = false;
    // An existing name is overwritten in place through the pointer; AddWString serves only an
    // avatar without a name entry.
    if (std::wstring* objectName = avatar.GetWString(OBJECTNAME, &found); found && objectName)
    {
        *objectName = name;
    }
    else
    {
        avatar.AddWString("objectname", name);
    }
    // The flag still holds the answer of the name lookup, so it is cleared before its next use.
    found = false;
    std::vector<std::wstring>* list = avatar.GetWStringList(DEFAULTBASEATTACHMENTLIST, &found);
    if (!found || !list)
    {
        avatar.AddWStringList("defaultbaseattachmentlist", std::vector<std::wstring>{});
        // Looked up again for a pointer to the list just added; the loop below still checks it for
        // null.
        list = avatar.GetWStringList(DEFAULTBASEATTACHMENTLIST, &found);
    }
    for (const char* slot : kAvatarClothingSlots)
    {
        // A slot without a child gives 0 and adds nothing. A child "c" in the folder "a\b" is
        // noted as "a\b\c".
        const std::uint32_t childId = OBJECTSUBORDINATOR()->FindChildInSlot(avatar.GetId(), slot);
        GameObjectPtr child;
        if (childId != 0 && GAMEOBJECTMANAGER()->GetObject(childId, child) && child && list)
        {
            list->push_back(child->GetFolder() + L"\\" + child->GetName());
        }
    }
}
} // namespace

StateNewGame* STATENEWGAME()
{
    return AccessSingleton<StateNewGame>();
}

StateNewGame::StateNewGame() : LocationState("newgame")
{
    SetLocation(L"avatar");
    musicList = game::ReadMusicList(L"audio", "musicnewgame");
}

StateNewGame::~StateNewGame()
{
    ReleaseSingleton(this);
}

void StateNewGame::Enter(const std::string&)
{
    const bool loadBar = game::TakeStateLoadBar();
    game::AdvanceStateLoadBar(loadBar, L"LoadingLocation");
    if (!game::LoadFromLevelFolders(m_locationPath))
    {
        // A failed load is only logged; the creation screen comes up all the same.
        LogDebugFormat(LOGSOURCE(), L"Could not load location #", m_locationPath);
    }
    GUIAVATARCREATE()->presetIndex = 0;
    ShowGuiScreenByName(L"avatarcreate");
    ECOSIM()->OverwriteDeposit(0);
    // The creation screen has music of its own, as the load-game screen has.
    AUDIOSYSTEM()->SetMusicList(musicList);
}

void StateNewGame::Leave(const std::string& nextStateName, bool)
{
    game::TakeStateLoadBar();
    UserManager* users = USERMANAGER();
    GameObjectPtr avatar;
    if (IsLocationStateName(nextStateName) && users->GetAvatar(avatar) && avatar)
    {
        WriteAvatar(*avatar);
        // Comes after WriteAvatar, so that what is stored already carries the new name and
        // attachments.
        users->StoreUserObjects(avatar);
    }
    HideGuiScreenByName(L"avatarcreate");
    if (nextStateName != "mainmenu")
    {
        AUDIOSYSTEM()->ResetLevelSounds();
    }
}
