#pragma once
// What the location service tells a client about the game objects of its location: create one
// (17), destroy one (18), take new values of some of its variables (19), apply an operation to
// one variable (20) and move it (21). 19 and 21 carry the time-stamp block.
#include "base/Network/GameObjectDataType.h"
#include "base/Network/NetMessage.h"
#include "base/Network/NetMessages/ObjectOperationMessage.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>
#include <vector>

class ClientCreateLocationObject : public ClientNetMessage
{
public:
    ClientCreateLocationObject() : NetMessage(MID_CLIENT_CREATELOCATIONOBJECT) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;
    // The base text, an empty line and "[<id>] <folder>\<name>" with a line feed.
    std::string Dump() const override;

    std::int32_t locationId = 0;
    std::uint32_t objectId = 0;
    std::wstring objectName;
    std::wstring folderName;
};

class ClientDestroyLocationObject : public ClientNetMessage
{
public:
    ClientDestroyLocationObject() : NetMessage(MID_CLIENT_DESTROYLOCATIONOBJECT) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;
    // The base text, an empty line and "[<id>] ".
    std::string Dump() const override;

    std::int32_t locationId = 0;
    std::uint32_t objectId = 0;
};

// The body ends in the object's value block as a tail (MessageTail.h): the last thing in its
// stream. Reading applies the values to the object at once and marks them changed; destroying
// the message clears the changed flags of the listed variables, so a sender records them as
// sent by letting the message go.
class ClientUpdateLocationObject : public ClientNetMessage
{
public:
    ClientUpdateLocationObject() : NetMessage(MID_CLIENT_UPDATELOCATIONOBJECT, true) {}
    ClientUpdateLocationObject(std::uint32_t object, std::int32_t location)
        : NetMessage(MID_CLIENT_UPDATELOCATIONOBJECT, true), locationId(location), objectId(object)
    {
    }
    ~ClientUpdateLocationObject() override;
    ClientUpdateLocationObject(const ClientUpdateLocationObject&) = delete;
    ClientUpdateLocationObject& operator=(const ClientUpdateLocationObject&) = delete;

    void WriteBody(NetStream* stream) override;
    // Fails for an object the manager does not hold, also with an empty list.
    bool ReadBody(NetStream* stream) override;
    // The base text, an empty line, the listed variables and a line feed.
    std::string Dump() const override;

    // Appends without looking for the entry: the values travel in the order of the entries.
    void AddEntry(std::uint8_t code, KeyId keyId) { changes.push_back({code, keyId}); }

    std::int32_t locationId = 0;
    std::uint32_t objectId = 0;
    GameObjectDataChanges changes;
    // The value block as written or read.
    std::vector<std::uint8_t> valueData;
};

// An operation is a tail itself: the last thing in its stream. Reading does not apply it.
class ClientLocationObjectOperation : public ObjectOperationMessage, public ClientNetMessage
{
public:
    ClientLocationObjectOperation() : NetMessage(MID_CLIENT_LOCATIONOBJECTOPERATION) {}

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;
    // The base text and the operation's lines.
    std::string Dump() const override;
};

class ClientMoveLocationObject : public ClientNetMessage
{
public:
    ClientMoveLocationObject() : NetMessage(MID_CLIENT_MOVELOCATIONOBJECT, true) {}

    // The rotation travels before the translation.
    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t locationId = 0;
    std::uint32_t objectId = 0;
    NiPoint3 translation;
    NiPoint3 rotation;
    std::uint16_t animation = 0;
};
