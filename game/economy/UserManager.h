#pragma once
// The users of the game and the current user's avatar. So far it holds what the quest system
// needs: the current user's record of strings (its identifying string owns the user's quests)
// and the avatar's list of quest ids, through which quests are given to and taken from the user.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GameObjectPtr;
class QuestHandle;

// The key of the user's record that identifies the user (the owner of the user's quests).
inline constexpr const char* kUserNameKey = "name";

class UserManager
{
public:
    UserManager();
    virtual ~UserManager();
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    // The start of the game: no user record, no avatar, no active actor. Always true (the user
    // table and the user files come with the users proper).
    bool Initialize();

    // A string value of the current user's record (empty when the record has none).
    void GetUserString(std::wstring& out, const std::string& key) const;
    void SetUserString(const std::string& key, const std::wstring& value);

    // The current user's avatar object; 0 when there is none.
    void SetAvatarId(std::uint32_t id) { m_avatarId = id; }
    std::uint32_t GetAvatarId() const { return m_avatarId; }
    bool GetAvatar(GameObjectPtr& out) const;

    // The actor the user plays through (the animal ridden, ...); 0 for none.
    void SetActiveActorId(std::uint32_t id) { m_activeActorId = id; }
    std::uint32_t GetActiveActorId() const { return m_activeActorId; }
    // The active actor's object; false (out emptied) when there is none. Without keep the user
    // no longer holds the actor afterwards (the states that hand the actor over fetch it so).
    bool GetActiveActor(GameObjectPtr& out, bool keep);
    // The object's actors (USERACTORLIST) when it owns animals (its ANIMALOWNER is set); empty
    // otherwise and for an unknown id.
    static std::vector<std::uint32_t> GetUserActorIds(std::uint32_t objectId);

    // Gives the quest of that name to the current user: loads its file with the pre commands
    // run, stamps its creation time with the current AI time and enters it in the avatar's
    // quest list. False when no quest was added.
    bool AddQuest(const std::wstring& name);
    bool AddQuestEx(const std::wstring& name, bool runPreCommands);
    // Takes the id out of the avatar's quest list; when it was there and the flag is set, the
    // quest leaves the quest system too.
    void RemoveQuest(std::int32_t id, bool removeFromQuestSystem);
    // Takes every quest of the avatar's list out of the list and out of the quest system.
    void RemoveAllQuests();
    // The ids of the avatar's quest list (empty without avatar or list).
    std::vector<std::int32_t> GetQuestIds() const;
    // The user's quest of that name (the handle holds a reference).
    bool FindQuest(const std::wstring& name, QuestHandle& out) const;

private:
    std::vector<std::int32_t>* QuestIdList(bool create) const;

    std::map<std::string, std::wstring> m_userStrings;
    std::uint32_t m_avatarId = 0;
    std::uint32_t m_activeActorId = 0;
};

UserManager* USERMANAGER();
