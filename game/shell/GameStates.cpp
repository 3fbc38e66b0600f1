#include "game/shell/Game.h"
#include "game/shell/StateAirport.h"
#include "game/shell/StateEditor.h"
#include "game/shell/StateLoadGame.h"
#include "game/shell/StateLogin.h"
#include "game/shell/StateMainMenu.h"
#include "game/shell/StateNewGame.h"
#include "game/shell/StateOutdoor.h"
#include "game/shell/StateRoom.h"
#include "game/shell/StateTest.h"

// The game's states under their own names. States still to come take their places in this
// order: newgame, loadgame, mainmenu, replay, login, outdoor, locationservice, client, debug,
// dseditor, perftest, ingame, stresstest, airport, room, editor.
void Game::AddApplicationStates()
{
    AddState(STATENEWGAME());
    AddState(STATELOADGAME());
    AddState(STATEMAINMENU());
    AddState(STATELOGIN());
    AddState(STATEOUTDOOR());
    AddState(STATETEST());
    AddState(STATEAIRPORT());
    AddState(STATEROOM());
    AddState(STATEEDITOR());
}
