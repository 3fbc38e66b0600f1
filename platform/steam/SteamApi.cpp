#include "platform/steam/SteamApi.h"

#include "platform/steam/SteamCallQueue.h"
#include "platform/steam/SteamContentStore.h"
#include "platform/steam/SteamUserStats.h"
#include "platform/win32/ShellFolders.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
class OfflineClient final : public ISteamClient
{
public:
    void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) override { m_hook.store(hook); }
    SteamAPIWarningMessageHook_t Hook() const { return m_hook.load(); }

private:
    std::atomic<SteamAPIWarningMessageHook_t> m_hook{nullptr};
};

class OfflineUtils final : public ISteamUtils
{
public:
    void SetOverlayNotificationPosition(ENotificationPosition position) override { m_position = position; }
    AppId_t GetAppID() override { return steam::kOfflineAppId; }

private:
    ENotificationPosition m_position = k_EPositionBottomRight;
};

class OfflineApps final : public ISteamApps
{
public:
    // No downloadable content exists offline.
    int GetDLCCount() override { return 0; }
    bool BGetDLCDataByIndex(int, AppId_t* appId, bool* available, char* name, int nameSize) override
    {
        if (appId)
        {
            *appId = 0;
        }
        if (available)
        {
            *available = false;
        }
        if (name && nameSize > 0)
        {
            name[0] = '\0';
        }
        return false;
    }
    bool BIsDlcInstalled(AppId_t) override { return false; }
};

class OfflineUser final : public ISteamUser
{
public:
    bool BLoggedOn() override { return !steam::HasFault("notloggedon"); }
    CSteamID GetSteamID() override { return CSteamID(steam::kOfflineUserId); }
};

class OfflineFriends final : public ISteamFriends
{
public:
    // There is no overlay: the page is only logged.
    void ActivateGameOverlayToWebPage(const char* url, EActivateGameOverlayToWebPageMode) override
    {
        const std::string address = url ? url : "";
        {
            std::lock_guard lock(m_mutex);
            m_lastPage = address;
        }
        const std::string line = "overlay web page: " + address;
        std::fprintf(stderr, "%s\n", line.c_str());
        steam::EmitWarning(0, line.c_str());
    }
    std::string LastPage()
    {
        std::lock_guard lock(m_mutex);
        return m_lastPage;
    }

private:
    std::mutex m_mutex;
    std::string m_lastPage;
};

OfflineClient g_client;
OfflineUtils g_utils;
OfflineApps g_apps;
OfflineUser g_user;
OfflineFriends g_friends;
steam::ContentStore g_contentStore;
steam::UserStatsStore g_userStats;
std::atomic<bool> g_initialised{false};
} // namespace

bool SteamAPI_Init()
{
    g_initialised.store(true);
    return true;
}

void SteamAPI_Shutdown()
{
    g_initialised.store(false);
    g_client.SetWarningMessageHook(nullptr);
    steam::ClearCallResults();
    g_contentStore.Reset();
    g_userStats.Reset();
}

bool SteamAPI_IsInitialised()
{
    return g_initialised.load();
}

void* SteamAPI_GetInterface(const char* version)
{
    if (!g_initialised.load() || !version)
    {
        return nullptr;
    }
    if (std::strcmp(version, STEAMCLIENT_INTERFACE_VERSION) == 0)
    {
        return static_cast<ISteamClient*>(&g_client);
    }
    if (std::strcmp(version, STEAMUTILS_INTERFACE_VERSION) == 0)
    {
        return static_cast<ISteamUtils*>(&g_utils);
    }
    if (std::strcmp(version, STEAMAPPS_INTERFACE_VERSION) == 0)
    {
        return static_cast<ISteamApps*>(&g_apps);
    }
    if (std::strcmp(version, STEAMUGC_INTERFACE_VERSION) == 0)
    {
        return static_cast<ISteamUGC*>(&g_contentStore);
    }
    if (std::strcmp(version, STEAMUSER_INTERFACE_VERSION) == 0)
    {
        return static_cast<ISteamUser*>(&g_user);
    }
    if (std::strcmp(version, STEAMFRIENDS_INTERFACE_VERSION) == 0)
    {
        return static_cast<ISteamFriends*>(&g_friends);
    }
    if (std::strcmp(version, STEAMUSERSTATS_INTERFACE_VERSION) == 0)
    {
        return static_cast<ISteamUserStats*>(&g_userStats);
    }
    return nullptr;
}

ISteamClient* SteamClient()
{
    return static_cast<ISteamClient*>(SteamAPI_GetInterface(STEAMCLIENT_INTERFACE_VERSION));
}

ISteamUtils* SteamUtils()
{
    return static_cast<ISteamUtils*>(SteamAPI_GetInterface(STEAMUTILS_INTERFACE_VERSION));
}

ISteamApps* SteamApps()
{
    return static_cast<ISteamApps*>(SteamAPI_GetInterface(STEAMAPPS_INTERFACE_VERSION));
}

ISteamUGC* SteamUGC()
{
    return static_cast<ISteamUGC*>(SteamAPI_GetInterface(STEAMUGC_INTERFACE_VERSION));
}

ISteamUser* SteamUser()
{
    return static_cast<ISteamUser*>(SteamAPI_GetInterface(STEAMUSER_INTERFACE_VERSION));
}

ISteamFriends* SteamFriends()
{
    return static_cast<ISteamFriends*>(SteamAPI_GetInterface(STEAMFRIENDS_INTERFACE_VERSION));
}

ISteamUserStats* SteamUserStats()
{
    return static_cast<ISteamUserStats*>(SteamAPI_GetInterface(STEAMUSERSTATS_INTERFACE_VERSION));
}

namespace steam
{
std::string UserStatsFile()
{
    if (const char* file = std::getenv("MENAGERIE_USERSTATS_FILE"); file && *file == '/')
    {
        return file;
    }
    return win32::DataHomeFolder() + "/menagerie/platform/userstats.txt";
}

std::uint64_t NotificationGameId()
{
    return HasFault("othergame") ? kOfflineAppId + 1 : kOfflineAppId;
}

std::string LastOverlayPage()
{
    return g_friends.LastPage();
}

void EmitWarning(int severity, const char* text)
{
    if (auto hook = g_client.Hook())
    {
        hook(severity, text);
    }
}
} // namespace steam
