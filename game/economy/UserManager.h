#pragma once
// The users of the game and the current user's avatar. So far it holds what the quest system
// needs: the current user's record of strings (its identifying string owns the user's quests)
// and the avatar's list of quest ids, through which quests are given to and taken from the user.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class GameObjectPtr;
class QuestHandle;

// The key of the user's record that identifies the user (the owner of the user's quests).
inline constexpr const char* kUserNameKey = "name";

class XMLDocument;

class UserManager
{
public:
    UserManager();
    virtual ~UserManager();
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    // The start of the game: no user record and no avatar. Always true (the user
    // table and the user files come with the users proper).
    bool Initialize();

    // A string value of the current user's record (empty when the record has none).
    void GetUserString(std::wstring& out, const std::string& key) const;
    void SetUserString(const std::string& key, const std::wstring& value);

    // The current user's avatar object; 0 when there is none.
    void SetAvatarId(std::uint32_t id) { m_avatarId = id; }
    std::uint32_t GetAvatarId() const { return m_avatarId; }
    bool GetAvatar(GameObjectPtr& out) const;

    // ---- the user's quests (UserManagerQuests*.cpp) ----
    // Gives the quest of that name to the current user: loads its file for the user (pre
    // commands run when the flag is set; AddQuest sets it), attaches it and announces it by its
    // kind. A quest that cannot be attached leaves the quest system again, unless it was there
    // before. False when no quest was given; AddQuestEx then leaves the id untouched.
    bool AddQuest(const std::wstring& name);
    bool AddQuestEx(const std::wstring& name, std::int32_t& id, bool runPreCommands);
    // Enters a quest of the quest system in the avatar's quest list (made when the avatar has
    // none), stamped with the current AI time unless this id is listed already (it keeps its
    // age). True also when the user holds a quest of that name under another id or this id
    // already (both logged, nothing listed); false without an avatar or the quest.
    bool AttachQuest(std::int32_t id);
    // The user's quests in list order (ids the quest system does not hold are passed over); false
    // without an avatar or its quest list.
    bool GetQuests(std::vector<QuestHandle>& out) const;
    // The first of the user's quests of exactly that name.
    bool FindQuest(const std::wstring& name, QuestHandle& out) const;
    bool HasQuestNamed(const std::string& name) const;
    // The ids of the avatar's quest list (empty without avatar or list).
    std::vector<std::int32_t> GetQuestIds() const;
    // Takes the first entry of the id out of the avatar's quest list; when it was there and the
    // flag is set, the quest leaves the quest system too.
    void RemoveQuestById(std::int32_t id, bool alsoFromQuestSystem);
    // The last of the user's quests of that name leaves list and quest system; an empty name
    // removes all.
    void RemoveQuestByName(const std::wstring& name);
    // Every quest of the user leaves list and quest system; false without the user's quests.
    bool RemoveAllQuests();
    // The user's quests assigned to that location (its file title) leave list and quest system;
    // an empty name names no location (the user-wide quests stay).
    bool RemoveLocationQuests(const std::string& location);
    // ---- end of the user's quests ----

    // The user's active actor (UserManagerActors.cpp): the avatar's first linked object; without
    // one, unless only the linked actor is asked for, the one object of the avatar's actor list
    // that is an active actor (none when two are). Empty without an avatar.
    bool GetActiveActor(GameObjectPtr& out, bool onlyLinked) const;
    // The object's USERACTORLIST when its ANIMALOWNER is set, else an empty list.
    std::vector<std::uint32_t> GetUserActorIds(std::uint32_t objectId) const;

    // ---- the location quests (UserManagerLocationQuests.cpp) ----
    // The user's quests that are assigned to a location, written into the node "quests" of a
    // game document: per quest a child named by a running count with "questid" and the quest
    // with its run-time state, then "size". True without writing when "quests" cannot be entered;
    // false at the first write that failed.
    bool SaveLocationQuests(XMLDocument& document);
    // The location's file title becomes the current location name (told to the quest system);
    // the quests of the node "quests" assigned to that location are given to the user anew with
    // their run-time state. False when "size" is missing, without an avatar for a quest of the
    // location, or when a quest's objective count differs from the stored one ("Could not load
    // quests."); the quests given until then stay.
    bool LoadLocationQuests(XMLDocument& document, const std::wstring& location);
    const std::string& GetCurrentLevelBaseName() const { return m_currentLevelBaseName; }
    void SetCurrentLevelBaseName(const std::string& name) { m_currentLevelBaseName = name; }
    // ---- end of the location quests ----

    // ---- the user's folders (UserManagerFolders.cpp) ----
    // The current user's folder: the settings base folder (with its closing backslash) followed
    // by the value of the key in the user's record (the key kUserNameKey gives the user's own
    // folder, which holds the saved games). False, out empty, when the value is empty, when it
    // is no usable file name (logged) or when the base folders are not set up.
    bool TryGetUserString(std::wstring& out, const std::string& key) const;
    // The current user's own folder (the saved games, the editor levels): TryGetUserString of
    // kUserNameKey.
    bool GetUserFolder(std::wstring& out) const;
    // ---- end of the user's folders ----
    // Owned actors (UserManagerOwnership.cpp) ----------------------------------------------
    // The current user's id (0 while no user is chosen); creation gives it to the new avatar.
    std::uint32_t GetCurrentUserId() const { return m_currentUserId; }
    void SetCurrentUserId(std::uint32_t id) { m_currentUserId = id; }
    // Whether the actor is in the owner's USERACTORLIST.
    bool OwnsActor(std::uint32_t owner, std::uint32_t actor) const;
    // Takes the actor out of the owner's USERACTORLIST; false when the owner (0: none) does not
    // exist or its list does not hold the actor.
    bool RemoveActor(std::uint32_t owner, std::uint32_t actor);
    // Puts the actor into the owner's USERACTORLIST (made when missing) once; false when the
    // owner does not exist or the actor is 0. The user's maximum of animals comes with the users.
    bool AddActor(std::uint32_t owner, std::uint32_t actor, bool announce);
    // The achievement ids the current user has unlocked (what the quests unlock); a new user
    // starts with none.
    bool IsAchievementUnlocked(std::uint16_t id) const { return m_unlockedAchievements.contains(id); }
    void SetAchievementUnlocked(std::uint16_t id, bool unlocked);
    const std::set<std::uint16_t>& GetUnlockedAchievements() const { return m_unlockedAchievements; }
    // End of owned actors -------------------------------------------------------------------

    // ---- the users and their files (UserManagerUsers.cpp) ----
    // One file per user in the settings folder: name, hyphen, decimal id, ".usr". The user
    // table (id to name) comes from those files.
    const std::map<std::uint32_t, std::wstring>& GetUsers() const { return m_users; }
    // Rebuilds the table from the files; the current user becomes the newest one.
    void ScanUserFiles();
    // The id of the user whose file was written last (1 without files).
    std::uint32_t GetNewestUserId();
    // Enters the name in the table under a new id (an existing name keeps its id) and makes it
    // the current user.
    std::uint32_t RegisterUser(const std::wstring& name);
    // A new user: the name must fit the maximum length and name one folder (it becomes the
    // user's save folder); "shader" and "shadercache" name the shader folders. The avatar is
    // made from the type "default" of "user" and the user file written. False when refused or
    // not written.
    bool CreateUser(const std::wstring& name);
    // Reads the current user's file. A user whose file fails to read is never written by this
    // run (SaveCurrentUser refuses), so a damaged profile stays as it was for repair.
    bool LoadLastUser();
    // Writes the current user's file; false without a current user that was read or created in
    // this run, or when the write fails.
    bool SaveCurrentUser();
    // Carries the user into a state of the same location: false without a user of this run.
    bool EnterLocation();
    // The avatar's name and clothing into the user data that the next save writes.
    void StoreUserObjects(const GameObjectPtr& avatar);
    // Whether the user holds a quest of that name.
    bool HasQuest(const std::wstring& name) const;
    // The id of the user of exactly that name (case counts); out untouched when there is none.
    bool FindUserId(const std::wstring& name, std::uint32_t& id) const;
    // Takes the user out of the table and deletes its file; false for an id not in the table.
    // The deleted user is no longer the one this run may write, so no later save brings it back.
    bool DeleteUser(std::uint32_t id);
    // Where the user was last: the location and the application state its file keeps (the
    // avatar's "applocation" and "appstate" when the file was written). False when the file
    // cannot be read or keeps no place; the outputs are then untouched.
    bool ReadUserPlace(std::uint32_t id, std::wstring& location, std::string& state) const;
    // The current avatar's name: its OBJECTNAME while it exists, else the name its user file
    // keeps; empty without either.
    std::wstring GetAvatarName() const;
    // The setting "maxusernamelength": -1 is no limit.
    std::int32_t maxUserNameLength = -1;
    // The stored avatar data the user file holds.
    const std::wstring& GetStoredAvatarName() const { return m_storedAvatarName; }
    const std::vector<std::wstring>& GetStoredAttachments() const { return m_storedAttachments; }
    // ---- end of the users ----

    // ---- the level progress (UserManagerLevelProgress.cpp) ----
    // The avatar's mission and map lists as the user file keeps them: names and their flags,
    // index by index.
    struct LevelProgress
    {
        std::vector<std::string> missions;
        std::vector<std::uint32_t> missionFlags;
        std::vector<std::string> maps;
        std::vector<std::uint32_t> mapFlags;
    };
    const LevelProgress& GetStoredLevelProgress() const { return m_storedLevelProgress; }
    // An avatar without the lists gets them from the user file (one that has either list keeps
    // what it has); false without an avatar.
    bool RestoreLevelProgress(const GameObjectPtr& avatar);
    // ---- end of the level progress ----

private:
    std::vector<std::int32_t>* QuestIdList(bool create) const;

    std::map<std::string, std::wstring> m_userStrings;
    std::uint32_t m_avatarId = 0;
    std::uint32_t m_currentUserId = 0;
    std::set<std::uint16_t> m_unlockedAchievements;
    std::string m_currentLevelBaseName;

    bool WriteUserFile(const std::wstring& name);
    // The avatar's "applocation" and "appstate", when it has them, become the stored place.
    void CaptureAvatarPlace();
    std::wstring UserFilePath(std::uint32_t id) const;
    std::map<std::uint32_t, std::wstring> m_users;
    // The user whose file was read or written by this run (0: none); only it is saved.
    std::uint32_t m_trustedUserId = 0;
    std::wstring m_storedAvatarName;
    std::vector<std::wstring> m_storedAttachments;
    std::wstring m_storedLocation;
    std::wstring m_storedState;
    LevelProgress m_storedLevelProgress;
    // The avatar's lists, when it has them, become the stored level progress.
    void CaptureLevelProgress();
    // The file's lines of the stored level progress, and one line read back (false: not one).
    void AppendLevelProgress(std::string& content) const;
    bool ReadLevelProgressEntry(const std::string& key, const std::wstring& value, LevelProgress& progress) const;
};

UserManager* USERMANAGER();

struct ScreensHooks;
// The screens' calls into the users.
void AddUserManagerScreensHooks(ScreensHooks& hooks);
