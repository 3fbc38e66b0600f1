#include "game/shell/SetLocationState.h"

#include "base/Application/Application.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/StringConvert.h"
#include "game/shell/MainMenuState.h"

void SetLocationState(const std::wstring& location, const std::wstring&, Application& application,
                      const std::string& stateName, bool flag)
{
    QuestSystem* quests = QUESTSYSTEM();
    quests->SetLocationName(ToNarrow(location));
    quests->editor = stateName == "editor";
    if (flag && stateName == "mainmenu")
    {
        if (auto* mainMenu = dynamic_cast<MainMenuState*>(application.GetState(stateName)))
        {
            mainMenu->SetEnteredWithFlag(true);
        }
    }
    application.RequestState(stateName, false);
}
