#pragma once
// The quest commands that hand things to the player's avatar: new items or animals of a data type
// ("itemgive"), equipping an item the avatar carries ("itemequip"), and unlocking or locking the
// customisation reward bound to a data type's "achievementid" ("unlockachievement"). The type is
// an object name in a folder of the data store. The load failure texts are the program's own.
#include "base/quest/Command.h"

#include <cstdint>
#include <string>

class ItemGive : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 301;

    ItemGive() : Command(kTypeCode) {}

    // Makes "objectnumber" objects of the type (at most kQuestObjectCountLimit): animals become
    // the user's actors, other objects go into the inventory when its rules allow; what is refused
    // is destroyed again. Nothing for a negative count (logged), an unknown type, no avatar or the
    // avatar's own folder. Always true.
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_objectName;
    std::wstring m_objectFolder;
    std::int32_t m_objectNumber = 0;
};

class ItemEquip : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 303;

    ItemEquip() : Command(kTypeCode) {}

    // Equips the avatar's first item of the type; false only when the avatar carries none.
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    std::wstring m_objectName;
    std::wstring m_objectFolder;
};

class UnlockAchievement : public Command
{
public:
    static constexpr std::int32_t kTypeCode = 304;

    UnlockAchievement() : Command(kTypeCode) {}

    // Adds the type's "achievementid" to the user's unlocked achievements (or takes it out);
    // false when the data store has no such type, true otherwise (also without an id).
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    // Writes the three keys the load requires.
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    bool m_unlock = false;
    std::wstring m_objectName;
    std::wstring m_objectFolder;
};
