/*
 * Shows the login screen with its own music and holds the direct camera controller disabled until
 * the state is left. Enter and Leave do not call the base class, so the location named in the
 * constructor is not loaded by entering. Leave must follow each Enter, or the camera controller
 * stays disabled.
 */
#include "game/shell/StateLogin.h"

#include "base/audio/AudioSystem.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/shell/StateSupport.h"

StateLogin* STATELOGIN()
{
    return AccessSingleton<StateLogin>();
}

StateLogin::StateLogin() : LocationState("login")
{
    SetLocation(L"mainmenu");
    musicList = game::ReadMusicList(L"login", "statemusiclist");
}

StateLogin::~StateLogin()
{
    ReleaseSingleton(this);
}

void StateLogin::Enter(const std::string&)
{
    game::TakeStateLoadBar();
    DIRECTCAMERACONTROLLER()->SetEnabled(false);
    ShowGuiScreenByName(L"login");
    AUDIOSYSTEM()->SetMusicList(musicList);
}

void StateLogin::Leave(const std::string& nextStateName, bool)
{
    game::TakeStateLoadBar();
    HideGuiScreenByName(L"login");
    DIRECTCAMERACONTROLLER()->SetEnabled(true);
    if (nextStateName != "mainmenu")
    {
        AUDIOSYSTEM()->ResetLevelSounds();
    }
}
