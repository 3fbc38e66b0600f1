// The states that carry the avatar's last location and state. The list is about names, not
// classes: "client", "debug", "replay" and "locationservice" are no location states but are
// listed, "mainmenu" and "login" are location states but are not, and "camp", "stabling",
// "medicroom", "training" and "dressingroom" are names no state is registered under.
#include "base/Application/LocationState.h"

#include "base/Application/Application.h"

#include <array>
#include <string_view>

bool IsLocationStateName(const std::string& name)
{
    static constexpr std::array<std::string_view, 17> kNames = {
        "outdoor", "debug",      "camp",    "client",   "stabling",     "medicroom",
        "newgame", "loadgame",   "replay",  "training", "dressingroom", "locationservice",
        "ingame",  "stresstest", "airport", "room",     "editor",
    };
    for (std::string_view candidate : kNames)
    {
        if (name == candidate)
        {
            return true;
        }
    }
    return false;
}

bool IsEditorState(Application* application)
{
    return application && application->GetCurrentStateName() == "editor";
}
