#pragma once
// The platform client library, served offline: there is no client process to talk to, so the
// library initialises into a local, single-user state. Later parts (stats, achievements,
// leaderboards, content items) persist below $XDG_DATA_HOME/menagerie/platform/.
#include <cstdint>

using AppId_t = std::uint32_t;
using SteamAPIWarningMessageHook_t = void (*)(int severity, const char* text);

constexpr const char* STEAMCLIENT_INTERFACE_VERSION = "SteamClient018";
constexpr const char* STEAMUTILS_INTERFACE_VERSION = "SteamUtils009";
constexpr const char* STEAMAPPS_INTERFACE_VERSION = "STEAMAPPS_INTERFACE_VERSION008";

enum ENotificationPosition
{
    k_EPositionTopLeft = 0,
    k_EPositionTopRight = 1,
    k_EPositionBottomLeft = 2,
    k_EPositionBottomRight = 3,
};

class ISteamClient
{
public:
    virtual ~ISteamClient() = default;
    virtual void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) = 0;
};

class ISteamUtils
{
public:
    virtual ~ISteamUtils() = default;
    virtual void SetOverlayNotificationPosition(ENotificationPosition position) = 0;
    virtual AppId_t GetAppID() = 0;
};

class ISteamApps
{
public:
    virtual ~ISteamApps() = default;
    virtual int GetDLCCount() = 0;
    virtual bool BGetDLCDataByIndex(int index, AppId_t* appId, bool* available, char* name, int nameSize) = 0;
    virtual bool BIsDlcInstalled(AppId_t appId) = 0;
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
bool SteamAPI_IsInitialised();

// The interfaces by version text, as the library's context initialisation hands them out;
// null before SteamAPI_Init or for an unknown version.
ISteamClient* SteamClient();
ISteamUtils* SteamUtils();
ISteamApps* SteamApps();
void* SteamAPI_GetInterface(const char* version);

namespace steam
{
// Routes a warning through the installed hook (the library's own warnings use it).
void EmitWarning(int severity, const char* text);
} // namespace steam
