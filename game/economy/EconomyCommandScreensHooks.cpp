/*
 * Fills five entries of the screens' hook table, so that the pie menu can ask about blocked
 * accounts and work with achievements. The lambdas capture nothing and fetch the economy or
 * achievement object anew at each call, so filling the table touches neither.
 */
#include "game/economy/EconomyCommandScreensHooks.h"

#include "game/economy/Achievement.h"
#include "game/economy/EcoSimImpl.h"
#include "game/screens/ScreensHooks.h"
#include "platform/steam/SteamApi.h"

void AddEconomyCommandScreensHooks(ScreensHooks& hooks)
{
    hooks.isAccountBlocked = [](const std::string& accountType) { return ECOSIM()->IsAccountBlocked(accountType); };
    hooks.isAchievementUnlocked = [](const std::string& name)
    { return ACHIEVEMENT()->IsUserAchievementUnlocked(name); };
    hooks.getAchievementStatInt = [](const std::string& name, std::int32_t& value)
    { return ACHIEVEMENT()->GetUserAchievementStatInt(name, value); };
    hooks.setAchievementStatInt = [](const std::string& name, std::int32_t value)
    { return ACHIEVEMENT()->SetUserAchievementStatInt(name, value); };
    // Goes straight to Steam's statistics instead of through ACHIEVEMENT() like its neighbours.
    hooks.indicateAchievementProgress = [](const std::string& name, std::uint32_t current, std::uint32_t maximum)
    {
        // Only while the platform's user statistics are there.
        if (ISteamUserStats* stats = SteamUserStats())
        {
            stats->IndicateAchievementProgress(name.c_str(), current, maximum);
        }
    };
}
