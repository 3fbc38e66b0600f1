#pragma once
// The quest commands that bring objects into the game or take them out: "objectcreate" makes
// objects of a type and puts them into the world, into the player's care or into the avatar's
// inventory; "objectdestroy" destroys addressed objects; "useraddobject" moves a marked object
// into the avatar's inventory. The type or the address comes from AppObjectCommand.
#include "game/quests/AppObjectCommand.h"

#include <cstdint>
#include <string>

class ObjectCreate : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 203;

    ObjectCreate() : AppObjectCommand(kTypeCode) {}

    // Takes the marker from its earlier carriers, then makes "objectnumber" objects (0 means 1, at
    // most kQuestObjectCountLimit) at the origin. Items go into the avatar's inventory (refused
    // ones are destroyed again); other objects go to the player with "adduser" (refused: destroyed)
    // and enter through the entrance. Each gets the marker. With "addtouserinventory" the first
    // object goes into the inventory and the command ends: false when the inventory refused it.
    // An unknown type makes nothing (logged); every other case ends with true.
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;
    // "adduser" and "addtouserinventory" when set, "entrancemarker" when given.
    bool SaveParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);

    bool m_addUser = false;
    std::wstring m_entranceMarker;
    bool m_addToInventory = false;
};

class ObjectDestroy : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 204;

    ObjectDestroy() : AppObjectCommand(kTypeCode) {}

    // Destroys the first "objectnumber" addressed objects (0 means 1) with their linked objects,
    // unsold. Always true.
    bool Execute() override;
    bool LoadParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);
};

class UserAddObject : public AppObjectCommand
{
public:
    static constexpr std::int32_t kTypeCode = 209;

    UserAddObject() : AppObjectCommand(kTypeCode) {}

    // The first active object of the folder with the marker leaves the world into the avatar's
    // inventory. False without an avatar, when nothing carries the marker or the inventory refuses
    // the object; an inactive object is left as it is (true).
    bool Execute() override;
    // "objectfolder" and "objectmarker" are required.
    bool LoadParameters(XMLDocument* document) override;

    static Command* Create(XMLDocument* document);
};
