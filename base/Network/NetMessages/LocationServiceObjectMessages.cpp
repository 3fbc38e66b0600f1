/*
 * Writes and reads a client's requests about objects, sharing the body helpers with the messages
 * that go to clients. The two creation requests put the names ahead of the numbers, while the
 * destroy, update and move requests start with a number. An update is filled through AddEntry and
 * written while the object's values are current; destroying it clears the changed flags of its
 * entries.
 */
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"

#include "base/Network/GameObjectData.h"
#include "base/Network/NetMessages/ObjectMessageBodies.h"
#include "base/Network/NetStream.h"

void LocationServiceCreateObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // Names come first here, unlike ClientCreateLocationObject, which starts with its two ids,
        // so the two bodies are not interchangeable.
        stream->Write(objectName);
        stream->Write(folderName);
        stream->Write(userId);
        stream->Write(requestedObjectId);
    }
}

bool LocationServiceCreateObject::ReadBody(NetStream* stream)
{
    return stream && stream->Read(objectName) && stream->Read(folderName) && stream->Read(userId) &&
           stream->Read(requestedObjectId);
}

std::string LocationServiceCreateObject::Dump() const
{
    // Shows the requested id, so a request for the next free id appears as [0].
    return NetMessage::Dump() + DumpObjectName(requestedObjectId, folderName, objectName);
}

void LocationServiceDestroyObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // The user id takes the place that the location id has in the client's message.
        WriteObjectPairBody(*stream, userId, objectId);
    }
}

bool LocationServiceDestroyObject::ReadBody(NetStream* stream)
{
    return stream && ReadObjectPairBody(*stream, userId, objectId);
}

std::string LocationServiceDestroyObject::Dump() const
{
    return NetMessage::Dump() + DumpObjectId(objectId);
}

LocationServiceUpdateObject::~LocationServiceUpdateObject()
{
    // Also runs for an update that was never written, so dropping one clears the flags of its
    // listed variables too.
    ClearGameObjectDataChanged(objectId, changes);
}

void LocationServiceUpdateObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        stream->Write(contextId);
        stream->Write(objectId);
        // Nothing may be written after this, since the value block reaches to the end of the
        // stream.
        WriteObjectUpdateBody(*stream, objectId, changes, valueData);
    }
}

bool LocationServiceUpdateObject::ReadBody(NetStream* stream)
{
    // objectId must be read before the update body, which applies the values to that object.
    return stream && stream->Read(contextId) && stream->Read(objectId) &&
           ReadObjectUpdateBody(*stream, objectId, changes, valueData);
}

std::string LocationServiceUpdateObject::Dump() const
{
    return NetMessage::Dump() + DumpObjectUpdate(objectId, changes);
}

void LocationServiceObjectOperation::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // The operation supplies the whole body, so no user or context id is added here.
        WriteOperation(*stream);
    }
}

bool LocationServiceObjectOperation::ReadBody(NetStream* stream)
{
    return stream && ReadOperation(*stream);
}

std::string LocationServiceObjectOperation::Dump() const
{
    return NetMessage::Dump() + DumpText();
}

void LocationServiceMoveObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // Rotation goes before translation, as in ReadBody; both are NiPoint3, so the compiler
        // would not notice a swap.
        WriteObjectMoveBody(*stream, reserved, objectId, rotation, translation, animation);
    }
}

bool LocationServiceMoveObject::ReadBody(NetStream* stream)
{
    return stream && ReadObjectMoveBody(*stream, reserved, objectId, rotation, translation, animation);
}

void LocationServiceCreateUserObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // Begins like LocationServiceCreateObject but ends in the inventory flag instead of a
        // requested id, so each body needs its own reader.
        stream->Write(objectName);
        stream->Write(folderName);
        stream->Write(userId);
        stream->Write(addToInventory);
    }
}

bool LocationServiceCreateUserObject::ReadBody(NetStream* stream)
{
    return stream && stream->Read(objectName) && stream->Read(folderName) && stream->Read(userId) &&
           stream->Read(addToInventory);
}
