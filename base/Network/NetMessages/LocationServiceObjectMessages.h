#pragma once
// What a client asks of the location service about game objects: create one (36), destroy one
// (37), take new values of some of its variables (39), apply an operation to one variable (40),
// move it (44) and create an item for a user (49). 39 and 44 carry the time-stamp block. The
// service acts on 36 and 37 only when `userId` is not 0.
#include "base/Network/GameObjectDataType.h"
#include "base/Network/NetMessage.h"
#include "base/Network/NetMessages/ObjectOperationMessage.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>
#include <vector>

class LocationServiceCreateObject : public LocationServiceNetMessage
{
public:
    LocationServiceCreateObject() : NetMessage(MID_LOCATIONSERVICE_CREATEOBJECT) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;
    // The base text, an empty line and "[<requested id>] <folder>\<name>" with a line feed.
    std::string Dump() const override;

    std::wstring objectName;
    std::wstring folderName;
    std::int32_t userId = 0;
    // 0 asks for the next free id.
    std::uint32_t requestedObjectId = 0;
};

// The same body as ClientDestroyLocationObject, with the user id first.
class LocationServiceDestroyObject : public LocationServiceNetMessage
{
public:
    LocationServiceDestroyObject() : NetMessage(MID_LOCATIONSERVICE_DESTROYOBJECT) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;
    // The base text, an empty line and "[<id>] ".
    std::string Dump() const override;

    std::int32_t userId = 0;
    std::uint32_t objectId = 0;
};

// `contextId` a second time, the object id, the change list and the value block as a tail
// (MessageTail.h): the last thing in its stream. Reading applies the values at once; destroying
// the message clears the changed flags of the listed variables.
class LocationServiceUpdateObject : public LocationServiceNetMessage
{
public:
    LocationServiceUpdateObject() : NetMessage(MID_LOCATIONSERVICE_UPDATEOBJECT, true) {}
    explicit LocationServiceUpdateObject(std::uint32_t object)
        : NetMessage(MID_LOCATIONSERVICE_UPDATEOBJECT, true), objectId(object)
    {
    }
    ~LocationServiceUpdateObject() override;
    LocationServiceUpdateObject(const LocationServiceUpdateObject&) = delete;
    LocationServiceUpdateObject& operator=(const LocationServiceUpdateObject&) = delete;

    void WriteBody(NetStream* stream) override;
    // Fails for an object the manager does not hold, also with an empty list.
    bool ReadBody(NetStream* stream) override;
    // The base text, an empty line, the listed variables and a line feed.
    std::string Dump() const override;

    // Appends without looking for the entry: the values travel in the order of the entries.
    void AddEntry(std::uint8_t code, KeyId keyId) { changes.push_back({code, keyId}); }

    std::uint32_t objectId = 0;
    GameObjectDataChanges changes;
    std::vector<std::uint8_t> valueData;
};

// An operation is a tail itself: the last thing in its stream. Reading does not apply it.
class LocationServiceObjectOperation : public ObjectOperationMessage, public LocationServiceNetMessage
{
public:
    LocationServiceObjectOperation() : NetMessage(MID_LOCATIONSERVICE_OBJECTOPERATION) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;
    // The base text and the operation's lines.
    std::string Dump() const override;
};

// The same body as ClientMoveLocationObject, with `reserved` in the place of the location.
class LocationServiceMoveObject : public LocationServiceNetMessage
{
public:
    LocationServiceMoveObject() : NetMessage(MID_LOCATIONSERVICE_MOVEOBJECT, true) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    // The sender's affair; nothing here reads it.
    std::int32_t reserved = 0;
    std::uint32_t objectId = 0;
    NiPoint3 translation;
    NiPoint3 rotation;
    std::uint16_t animation = 0;
};

// A purchase: an item object for a user.
class LocationServiceCreateUserObject : public LocationServiceNetMessage
{
public:
    LocationServiceCreateUserObject() : NetMessage(MID_LOCATIONSERVICE_CREATEUSEROBJECT) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::wstring objectName;
    std::wstring folderName;
    std::int32_t userId = 0;
    bool addToInventory = true;
};
