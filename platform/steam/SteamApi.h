#pragma once
// The platform client library, served offline: there is no client process to talk to, so the
// library initialises into a local, single-user state. Stats, achievements and leaderboard bests
// persist in one file below $XDG_DATA_HOME/menagerie/platform/; user-made content items are the
// folders "<content root>/<decimal id>/" with a side file "<decimal id>.item" beside each.
#include <cstdint>
#include <string>

using AppId_t = std::uint32_t;
using SteamAPIWarningMessageHook_t = void (*)(int severity, const char* text);

constexpr const char* STEAMCLIENT_INTERFACE_VERSION = "SteamClient018";
constexpr const char* STEAMUTILS_INTERFACE_VERSION = "SteamUtils009";
constexpr const char* STEAMAPPS_INTERFACE_VERSION = "STEAMAPPS_INTERFACE_VERSION008";
constexpr const char* STEAMUGC_INTERFACE_VERSION = "STEAMUGC_INTERFACE_VERSION012";
constexpr const char* STEAMUSER_INTERFACE_VERSION = "SteamUser020";
constexpr const char* STEAMFRIENDS_INTERFACE_VERSION = "SteamFriends017";
constexpr const char* STEAMUSERSTATS_INTERFACE_VERSION = "STEAMUSERSTATS_INTERFACE_VERSION011";

using SteamAPICall_t = std::uint64_t;
using PublishedFileId_t = std::uint64_t;
using UGCQueryHandle_t = std::uint64_t;
using UGCUpdateHandle_t = std::uint64_t;
using SteamLeaderboard_t = std::uint64_t;

constexpr SteamAPICall_t k_uAPICallInvalid = 0;
constexpr UGCQueryHandle_t k_UGCQueryHandleInvalid = 0xffffffffffffffffull;
constexpr UGCUpdateHandle_t k_UGCUpdateHandleInvalid = 0xffffffffffffffffull;
// The most ids one details query takes.
constexpr std::uint32_t kNumUGCResultsPerPage = 50;

enum EResult
{
    k_EResultNone = 0,
    k_EResultOK = 1,
    k_EResultFail = 2,
    k_EResultInvalidParam = 8,
    k_EResultFileNotFound = 9,
    k_EResultIOFailure = 15,
    k_EResultTimeout = 16,
    k_EResultNotLoggedOn = 21,
    k_EResultInsufficientPrivilege = 24,
    k_EResultLimitExceeded = 25,
    k_EResultRevoked = 26,
};

enum EItemState
{
    k_EItemStateNone = 0,
    k_EItemStateSubscribed = 1,
    k_EItemStateLegacyItem = 2,
    k_EItemStateInstalled = 4,
    k_EItemStateNeedsUpdate = 8,
    k_EItemStateDownloading = 16,
    k_EItemStateDownloadPending = 32,
};

enum EWorkshopFileType
{
    k_EWorkshopFileTypeCommunity = 0,
};

enum ERemoteStoragePublishedFileVisibility
{
    k_ERemoteStoragePublishedFileVisibilityPublic = 0,
    k_ERemoteStoragePublishedFileVisibilityFriendsOnly = 1,
    k_ERemoteStoragePublishedFileVisibilityPrivate = 2,
};

enum EActivateGameOverlayToWebPageMode
{
    k_EActivateGameOverlayToWebPageMode_Default = 0,
    k_EActivateGameOverlayToWebPageMode_Modal = 1,
};

class CSteamID
{
public:
    CSteamID() = default;
    explicit CSteamID(std::uint64_t id) : m_ulSteamID(id) {}
    std::uint64_t ConvertToUint64() const { return m_ulSteamID; }

private:
    std::uint64_t m_ulSteamID = 0;
};

struct SteamParamStringArray_t
{
    const char** m_ppStrings;
    std::int32_t m_nNumStrings;
};

struct SteamUGCDetails_t
{
    PublishedFileId_t m_nPublishedFileId;
    EResult m_eResult;
    EWorkshopFileType m_eFileType;
    AppId_t m_nConsumerAppID;
    char m_rgchTitle[129];
    char m_rgchDescription[8000];
    std::uint64_t m_ulSteamIDOwner;
    ERemoteStoragePublishedFileVisibility m_eVisibility;
    char m_rgchTags[1025];
};

// Call results, delivered from inside SteamAPI_RunCallbacks to the binding of their call.
struct SteamUGCQueryCompleted_t
{
    enum
    {
        k_iCallback = 3401
    };
    UGCQueryHandle_t m_handle;
    EResult m_eResult;
    std::uint32_t m_unNumResultsReturned;
    std::uint32_t m_unTotalMatchingResults;
    bool m_bCachedData;
};

struct CreateItemResult_t
{
    enum
    {
        k_iCallback = 3403
    };
    EResult m_eResult;
    PublishedFileId_t m_nPublishedFileId;
    bool m_bUserNeedsToAcceptWorkshopLegalAgreement;
};

struct SubmitItemUpdateResult_t
{
    enum
    {
        k_iCallback = 3404
    };
    EResult m_eResult;
    bool m_bUserNeedsToAcceptWorkshopLegalAgreement;
    PublishedFileId_t m_nPublishedFileId;
};

// The longest API name of a stat, an achievement or a leaderboard, in bytes with the terminator.
constexpr std::uint32_t k_cchStatNameMax = 128;
constexpr std::uint32_t k_cchLeaderboardNameMax = 128;

enum ELeaderboardUploadScoreMethod
{
    k_ELeaderboardUploadScoreMethodNone = 0,
    k_ELeaderboardUploadScoreMethodKeepBest = 1,
    k_ELeaderboardUploadScoreMethodForceUpdate = 2,
};

// Notifications, delivered from inside SteamAPI_RunCallbacks to every registered receiver of
// their kind. m_nGameID: the application id in the low 32 bits.
struct UserStatsReceived_t
{
    enum
    {
        k_iCallback = 1101
    };
    std::uint64_t m_nGameID;
    EResult m_eResult;
    CSteamID m_steamIDUser;
};

struct UserStatsStored_t
{
    enum
    {
        k_iCallback = 1102
    };
    std::uint64_t m_nGameID;
    EResult m_eResult;
};

// A stored unlock (both progress values 0) or a progress indication.
struct UserAchievementStored_t
{
    enum
    {
        k_iCallback = 1103
    };
    std::uint64_t m_nGameID;
    bool m_bGroupAchievement;
    char m_rgchAchievementName[k_cchStatNameMax];
    std::uint32_t m_nCurProgress;
    std::uint32_t m_nMaxProgress;
};

struct LeaderboardFindResult_t
{
    enum
    {
        k_iCallback = 1104
    };
    SteamLeaderboard_t m_hSteamLeaderboard;
    std::uint8_t m_bLeaderboardFound;
};

struct LeaderboardScoreUploaded_t
{
    enum
    {
        k_iCallback = 1106
    };
    std::uint8_t m_bSuccess;
    SteamLeaderboard_t m_hSteamLeaderboard;
    std::int32_t m_nScore;
    std::uint8_t m_bScoreChanged;
    std::int32_t m_nGlobalRankNew;
    std::int32_t m_nGlobalRankPrevious;
};

// A receiver of call results or notifications; the library unregisters a call result's receiver
// before it runs.
class CCallbackBase
{
public:
    virtual ~CCallbackBase() = default;
    // A notification.
    virtual void Run(void*) {}
    // A call result.
    virtual void Run(void* param, bool ioFailure, SteamAPICall_t call) = 0;
    int GetICallback() const { return m_iCallback; }

protected:
    int m_iCallback = 0;
};

void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
// Notification receivers stay registered across SteamAPI_Shutdown and SteamAPI_Init, until they
// unregister themselves.
void SteamAPI_RegisterCallback(CCallbackBase* callback, int callbackId);
void SteamAPI_UnregisterCallback(CCallbackBase* callback);
// Delivers the call results and notifications queued before this run, in the order they were
// queued (those queued while it runs wait for the next run).
void SteamAPI_RunCallbacks();

// Binds one kind of notification to a member function for the receiver's whole life.
template <class T, class P> class CCallback final : public CCallbackBase
{
public:
    using Func = void (T::*)(P*);

    CCallback(T* object, Func func) : m_object(object), m_func(func)
    {
        m_iCallback = P::k_iCallback;
        SteamAPI_RegisterCallback(this, P::k_iCallback);
    }
    ~CCallback() override { SteamAPI_UnregisterCallback(this); }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;

    void Run(void* param) override { (m_object->*m_func)(static_cast<P*>(param)); }
    void Run(void* param, bool, SteamAPICall_t) override { Run(param); }

private:
    T* m_object;
    Func m_func;
};

// Binds one call's result to a member function; unregistered when replaced, cancelled or
// destroyed, so no result reaches a receiver that is gone.
template <class T, class P> class CCallResult final : public CCallbackBase
{
public:
    using Func = void (T::*)(P*, bool);

    using CCallbackBase::Run;

    CCallResult() { m_iCallback = P::k_iCallback; }
    ~CCallResult() override { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    void Set(SteamAPICall_t call, T* object, Func func)
    {
        Cancel();
        m_object = object;
        m_func = func;
        if (call != k_uAPICallInvalid)
        {
            m_call = call;
            SteamAPI_RegisterCallResult(this, call);
        }
    }
    bool IsActive() const { return m_call != k_uAPICallInvalid; }
    void Cancel()
    {
        if (m_call != k_uAPICallInvalid)
        {
            SteamAPI_UnregisterCallResult(this, m_call);
            m_call = k_uAPICallInvalid;
        }
    }
    void Run(void* param, bool ioFailure, SteamAPICall_t call) override
    {
        if (call != m_call || !m_object)
        {
            return;
        }
        m_call = k_uAPICallInvalid;
        (m_object->*m_func)(static_cast<P*>(param), ioFailure);
    }

private:
    SteamAPICall_t m_call = k_uAPICallInvalid;
    T* m_object = nullptr;
    Func m_func = nullptr;
};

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

class ISteamUGC
{
public:
    virtual ~ISteamUGC() = default;
    virtual std::uint32_t GetNumSubscribedItems() = 0;
    virtual std::uint32_t GetSubscribedItems(PublishedFileId_t* ids, std::uint32_t maxEntries) = 0;
    virtual std::uint32_t GetItemState(PublishedFileId_t id) = 0;
    // folder: UTF-8 of the folder's program path ("Z:\..."); false when it does not fit.
    virtual bool GetItemInstallInfo(PublishedFileId_t id, std::uint64_t* sizeOnDisk, char* folder,
                                    std::uint32_t folderSize, std::uint32_t* timeStamp) = 0;
    // At most kNumUGCResultsPerPage ids; k_UGCQueryHandleInvalid otherwise.
    virtual UGCQueryHandle_t CreateQueryUGCDetailsRequest(PublishedFileId_t* ids, std::uint32_t count) = 0;
    virtual bool SetReturnLongDescription(UGCQueryHandle_t handle, bool longDescription) = 0;
    virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t handle) = 0;
    virtual bool GetQueryUGCResult(UGCQueryHandle_t handle, std::uint32_t index, SteamUGCDetails_t* details) = 0;
    virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t handle) = 0;
    virtual SteamAPICall_t CreateItem(AppId_t consumerAppId, EWorkshopFileType type) = 0;
    virtual UGCUpdateHandle_t StartItemUpdate(AppId_t consumerAppId, PublishedFileId_t id) = 0;
    // Texts and paths are UTF-8; paths are program paths.
    virtual bool SetItemTitle(UGCUpdateHandle_t handle, const char* title) = 0;
    virtual bool SetItemVisibility(UGCUpdateHandle_t handle, ERemoteStoragePublishedFileVisibility visibility) = 0;
    virtual bool SetItemTags(UGCUpdateHandle_t handle, const SteamParamStringArray_t* tags) = 0;
    virtual bool SetItemContent(UGCUpdateHandle_t handle, const char* contentFolder) = 0;
    virtual bool SetItemPreview(UGCUpdateHandle_t handle, const char* previewFile) = 0;
    virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t handle, const char* changeNote) = 0;
};

class ISteamUser
{
public:
    virtual ~ISteamUser() = default;
    virtual bool BLoggedOn() = 0;
    virtual CSteamID GetSteamID() = 0;
};

class ISteamFriends
{
public:
    virtual ~ISteamFriends() = default;
    virtual void ActivateGameOverlayToWebPage(const char* url, EActivateGameOverlayToWebPageMode mode) = 0;
};

// Stats, achievements and leaderboards of the one offline user. Stats and achievements can be read
// and changed only after RequestCurrentStats was accepted; changes reach the file only through
// StoreStats. Any name of 1 to 127 printable characters without blanks is a valid API name: the
// offline platform has no schema, so a name never written reads as 0 (not achieved).
class ISteamUserStats
{
public:
    virtual ~ISteamUserStats() = default;
    // Answered by UserStatsReceived_t; false when not logged on or refused.
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(const char* name, std::int32_t* data) = 0;
    virtual bool SetStat(const char* name, std::int32_t data) = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    // Answered by UserStatsStored_t, and by UserAchievementStored_t for each achievement it
    // stored as unlocked; false when nothing was requested, not logged on or refused.
    virtual bool StoreStats() = 0;
    // Answered by UserAchievementStored_t with the two values; false for an unlocked achievement.
    virtual bool IndicateAchievementProgress(const char* name, std::uint32_t current, std::uint32_t maximum) = 0;
    // Answered by LeaderboardFindResult_t; every valid name is found (made on first use).
    virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
    // Empty for a handle that was never found.
    virtual const char* GetLeaderboardName(SteamLeaderboard_t leaderboard) = 0;
    // Answered by LeaderboardScoreUploaded_t; the details are not kept.
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t leaderboard, ELeaderboardUploadScoreMethod method,
                                                  std::int32_t score, const std::int32_t* details, int detailCount) = 0;
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
bool SteamAPI_IsInitialised();

// The interfaces by version text, as the library's context initialisation hands them out;
// null before SteamAPI_Init or for an unknown version.
ISteamClient* SteamClient();
ISteamUtils* SteamUtils();
ISteamApps* SteamApps();
ISteamUGC* SteamUGC();
ISteamUser* SteamUser();
ISteamFriends* SteamFriends();
ISteamUserStats* SteamUserStats();
void* SteamAPI_GetInterface(const char* version);

namespace steam
{
// Routes a warning through the installed hook (the library's own warnings use it).
void EmitWarning(int severity, const char* text);

// The offline game's application number; there is no store behind it.
constexpr AppId_t kOfflineAppId = 480;

// The offline user's id, which owns every item it creates.
constexpr std::uint64_t kOfflineUserId = 76561197960265729ull;

// The content root ("<$XDG_DATA_HOME>/menagerie/platform/content" as a host path; the environment
// variable MENAGERIE_CONTENT_ROOT names another). Read at every call.
std::string ContentRoot();

// The file of the user's stats, achievements and leaderboard bests
// ("<$XDG_DATA_HOME>/menagerie/platform/userstats.txt" as a host path; the environment variable
// MENAGERIE_USERSTATS_FILE names another). Read at every load and store.
std::string UserStatsFile();

// The game id notifications carry: the application id in the low 32 bits.
std::uint64_t NotificationGameId();

// Faults of the offline platform for tests, from the comma-separated environment variable
// MENAGERIE_STEAM_FAULTS, read at every call: "notloggedon", "timeout", "limit",
// "notallowed" (the result of every content call result), "iofailure" (the I/O-failure flag;
// stats are not written and their store answers k_EResultIOFailure), "agreement" (the
// legal-agreement flag of created and submitted items); for user stats "requestrefused" and
// "storerefused" (RequestCurrentStats, StoreStats return false), "storeinvalid" (a store answers
// k_EResultInvalidParam and the values go back to the stored ones), "storefail" (a store answers
// k_EResultFail and keeps the values), "othergame" (notifications carry another game's id).
bool HasFault(const char* name);

// The last address the overlay was asked to open (it is only logged), empty when none.
std::string LastOverlayPage();
} // namespace steam
