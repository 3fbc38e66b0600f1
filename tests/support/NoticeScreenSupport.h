#pragma once
// The notice screen as the tests of its callers need it: every notice name has the default
// style and the screen is initialised deferred, as the start-up leaves it. For test programs that
// link game_screens; ResetNoticeScreen takes the style lookup out again.
#include "game/screens/GuiNotice.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <vector>

inline bool AcceptAnyNotice(const std::string&, GuiNoticeStyle&)
{
    return true;
}

inline void PrepareNoticeScreen()
{
    ScreensHooks hooks;
    hooks.findNotice = &AcceptAnyNotice;
    ScreensHooks::Install(hooks);
    GUINOTICE()->Init(true);
}

inline void ResetNoticeScreen()
{
    ScreensHooks::Reset();
}

// The names of the notices requested and not yet dismissed (the shown one first); the notices
// are cleared afterwards.
inline std::vector<std::string> TakeNoticeNames()
{
    std::vector<std::string> names;
    for (const GuiNoticeEntry& entry : GUINOTICE()->GetRequested())
    {
        names.push_back(entry.name);
    }
    GUINOTICE()->Clear();
    return names;
}
