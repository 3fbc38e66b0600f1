#pragma once
// The users of the game and the current user's avatar. So far it holds what the quest system
// needs: the current user's record of strings (its identifying string owns the user's quests)
// and the avatar's list of quest ids, through which quests are given to and taken from the user.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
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

    // The start of the game: no user record, no avatar, no achievements; the settings read and,
    // offline, the user table built from the user files. False without the settings.
    bool Initialize();
    // The settings of the data object "usermanager" (folder "."): the default avatar's type, the
    // most animals a user owns (0: no limit) and the longest name. False without the object.
    bool ReadSettings();
    std::uint16_t GetMaxAnimals() const { return m_maxAnimals; }

    // A string value of the current user's record (empty when the record has none).
    void GetUserString(std::wstring& out, const std::string& key) const;
    // The name of the user of that id (empty for an id not in the table).
    const std::wstring& GetUserString(std::wstring& out, std::uint32_t id) const;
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
    std::vector<std::uint32_t> GetUserActorList(std::uint32_t objectId) const;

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
    bool GetCurrentUserFolder(std::wstring& out) const;
    // ---- end of the user's folders ----
    // Owned actors (UserManagerOwnership.cpp) ----------------------------------------------
    // The current user's id (0 while no user is chosen); creation gives it to the new avatar.
    std::uint32_t GetCurrentUserId() const { return m_currentUserId; }
    void SetCurrentUserId(std::uint32_t id) { m_currentUserId = id; }
    // Whether the owner (ANIMALOWNER set) lists the actor in its USERACTORLIST.
    bool OwnsActor(std::uint32_t owner, std::uint32_t actor) const;
    // Takes the actor out of the owner's USERACTORLIST: its USERID becomes 0 and the items it
    // wears leave the owner's inventory. Nothing for a non-actor, an owner without ANIMALOWNER
    // or an actor not listed, and nothing in network-client mode.
    void RemoveActor(std::uint32_t owner, std::uint32_t actor);
    // The owner (ANIMALOWNER set) takes the actor (ACTOR set): appended to its USERACTORLIST,
    // given the owner's USERID, placed in the current state when it has none, and what it
    // carries goes into the owner's inventory. ANIMALLIST becomes the flag even for an actor
    // already owned, which gives false. An animal beyond the user's maximum is refused with the
    // notice "maxnumanimalsreached".
    bool AddActor(std::uint32_t owner, std::uint32_t actor, bool showInAnimalList);
    // The owned actors matching the name and folder (empty: any) and, unless key is -1, whose
    // bool variable of that key is set; -1 for an owner that owns nothing or when none matches.
    std::int32_t CountOwnedActors(std::uint32_t owner, const std::wstring& name, const std::wstring& folder,
                                  std::int32_t key) const;
    // Tells the clients of a location service that the object's owner (USERID) or owned actors
    // (USERACTORLIST) changed; a network client or location service then clears those changed
    // flags. Offline nothing happens and the flags stay.
    void SyncUserObject(const GameObjectPtr& object);
    // The achievement ids the current user has unlocked (what the quests unlock); a new user
    // starts with none.
    bool IsAchievementUnlocked(std::uint16_t id) const { return m_unlockedAchievements.contains(id); }
    void AddUnlockedAchievement(std::uint16_t id) { m_unlockedAchievements.insert(id); }
    void RemoveUnlockedAchievement(std::uint16_t id) { m_unlockedAchievements.erase(id); }
    const std::set<std::uint16_t>& GetUnlockedAchievements() const { return m_unlockedAchievements; }
    // End of owned actors -------------------------------------------------------------------

    // ---- the users and their files (UserManagerUsers.cpp) ----
    // One file per user in the settings folder: name, hyphen, decimal id, ".usr". The user
    // table (id to name) comes from those files.
    const std::map<std::uint32_t, std::wstring>& GetUsers() const { return m_users; }
    // Rebuilds the table from the files; the current user becomes the last one written.
    void ScanUserFiles();
    // The id of the user whose file was written last (1 without files; the first listed wins
    // among equal times).
    std::uint32_t GetLastUserId();
    // "name-id" of a file name or path: the title cut at its last hyphen, the id read up to the
    // first non-digit (0 when none). False (console line) for an empty text or one without a
    // hyphen in its title.
    static bool ParseUserFileName(std::uint32_t& id, const std::wstring& fileName, std::wstring& name);
    // "default" gets 1; any other name the first free id from the table's size plus 2. The name
    // becomes the current user and reseeds the random generator (same name, same sequence).
    std::uint32_t RegisterUser(const std::wstring& name);
    // A new user: the name must fit the maximum length and name one folder (it becomes the
    // user's save folder) that no other user's name names already; "shader" and "shadercache"
    // name the shader folders. The avatar is made from the type "default" of "user" and the
    // user file written. False when refused or not written.
    bool CreateUser(const std::wstring& name);
    // Reads the current user's file (with no user chosen, the default user). A user whose file
    // fails to read is never written by this run (SaveCurrentUser refuses), so a damaged profile
    // stays as it was for repair.
    bool LoadLastUser();
    // The default profile of the first init folder, else a new avatar of the default avatar type.
    bool LoadDefaultUser();
    // Writes the current user's file; false without a current user that was read or created in
    // this run, or when the write fails.
    bool SaveCurrentUser();
    // The user file of that name: the avatar, its owned actors and items, the random generator
    // and the unlocked achievements. True without an avatar (nothing written). A failed write
    // leaves the previous file as it was.
    bool WriteUserFile(const std::wstring& name);
    // Recreates the user of the file: new objects with new ids, tied by the file's numbers;
    // USERID stamped with a non-zero stampId; then the user's access tables are read.
    bool ReadUserFile(std::uint32_t stampId, const std::wstring& path);
    // Whether the animation of the object (its code when saved) is kept in a user file.
    bool KeepsAnimationOnSave(std::int32_t code, std::uint32_t id) const;
    // Carries the avatar and its actors into the location entered; without an avatar, false
    // unless a user of this run is in play.
    bool EnterLocation();
    // The avatar's name and clothing as the front end shows them between reads.
    void StoreUserObjects(const GameObjectPtr& avatar);
    // The id of the user of exactly that name (case counts); out untouched when there is none.
    bool FindUserId(const std::wstring& name, std::uint32_t& id) const;
    // Takes the user out of the table and deletes its saved games and its file; false for an id
    // not in the table or without a file. The deleted user is no longer the one this run may
    // write, so no later save brings it back.
    bool DeleteUser(std::uint32_t id);
    // Where the user was last: the location and the application state its file keeps (the
    // avatar's "applocation" and "appstate" when the file was written). False when the file
    // cannot be read or keeps no place; the outputs are then untouched.
    bool ReadUserPlace(std::uint32_t id, std::wstring& location, std::string& state);
    // The developer's user windows. The load window ("Load User") lists the settings folder's
    // user files; the save window ("Save User") writes the avatar there is as the user the
    // chosen name gives. Nothing happens on cancel or without the GUI.
    void LoadUserFromDialog();
    void SaveUserToDialog();
    // What the windows' choice leads to. Loading reads the file of a known user, named exactly as
    // the table names it, in place of the avatar there is ("could not load #" in the debug log
    // otherwise). Saving takes the user's name from "name-id", else the whole title ("Error
    // while saving #" when the write fails). True when done.
    bool LoadChosenUserFile(const std::wstring& fileName);
    bool SaveChosenUserFile(const std::wstring& fileName);
    // The current avatar's name: its OBJECTNAME while it exists, else the last one stored.
    std::wstring GetAvatarName() const;
    // The setting "maxusernamelength": -1 is no limit.
    std::int32_t maxUserNameLength = -1;
    // The avatar data last stored or read.
    const std::wstring& GetStoredAvatarName() const { return m_storedAvatarName; }
    const std::vector<std::wstring>& GetStoredAttachments() const { return m_storedAttachments; }
    // ---- end of the users ----

private:
    std::vector<std::int32_t>* QuestIdList(bool create) const;
    std::wstring UserFilePath(std::uint32_t id) const;
    // The current user's file read anew in place of the avatar there is; a file that cannot be
    // read keeps this run from writing that user.
    bool ReadCurrentUser();
    bool ReadUserDocument(XMLDocument& document, std::uint32_t stampId, const std::wstring& path);
    void ResolveUserObjectIds(const GameObjectPtr& avatar,
                              const std::unordered_map<std::uint32_t, std::uint32_t>& newIds);
    // The avatar's name and clothing into the stored avatar data.
    void CaptureAvatarData();

    std::map<std::string, std::wstring> m_userStrings;
    std::uint32_t m_avatarId = 0;
    std::uint32_t m_currentUserId = 0;
    std::set<std::uint16_t> m_unlockedAchievements;
    std::string m_currentLevelBaseName;
    std::unique_ptr<XMLDocument> m_document;
    std::int32_t m_fileVersion = 1;
    std::map<std::uint32_t, std::wstring> m_users;
    // The user whose file was read or written by this run (0: none); only it is saved.
    std::uint32_t m_trustedUserId = 0;
    std::wstring m_storedAvatarName;
    std::vector<std::wstring> m_storedAttachments;
    // The settings of "usermanager".
    std::wstring m_defaultAvatarFolder;
    std::wstring m_defaultAvatar;
    std::uint16_t m_maxAnimals = 0;
};

UserManager* USERMANAGER();

struct ScreensHooks;
// The screens' calls into the users.
void AddUserManagerScreensHooks(ScreensHooks& hooks);
