#include "game/shell/Game.h"
#include "game/shell/MainMenuState.h"
#include "game/shell/StateEditor.h"

// The game's states under their own names. States still to come take their places in this
// order: newgame, loadgame, mainmenu, replay, login, outdoor, locationservice, client, debug,
// dseditor, perftest, ingame, stresstest, airport, room, editor.
void Game::AddApplicationStates()
{
    AddState(STATEMAINMENU());
    AddState(STATEEDITOR());
}
