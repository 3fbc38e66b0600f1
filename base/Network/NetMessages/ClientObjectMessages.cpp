/*
 * Writes and reads the messages about objects of a client's location, leaving most layouts to
 * helpers in ObjectMessageBodies and to the operation base class. An update is filled through
 * AddEntry, written, and then destroyed, which clears the changed flags of its entries. Reading an
 * update goes through the object id first, because the value block is handled for that object.
 */
#include "base/Network/NetMessages/ClientObjectMessages.h"

#include "base/Network/GameObjectData.h"
#include "base/Network/NetMessages/ObjectMessageBodies.h"
#include "base/Network/NetStream.h"

void ClientCreateLocationObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        WriteObjectPairBody(*stream, locationId, objectId);
        stream->Write(objectName);
        stream->Write(folderName);
    }
}

bool ClientCreateLocationObject::ReadBody(NetStream* stream)
{
    return stream && ReadObjectPairBody(*stream, locationId, objectId) && stream->Read(objectName) &&
           stream->Read(folderName);
}

std::string ClientCreateLocationObject::Dump() const
{
    // The qualified call picks the base text; an unqualified Dump would call this override again
    // without end.
    return NetMessage::Dump() + DumpObjectName(objectId, folderName, objectName);
}

void ClientDestroyLocationObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        WriteObjectPairBody(*stream, locationId, objectId);
    }
}

bool ClientDestroyLocationObject::ReadBody(NetStream* stream)
{
    return stream && ReadObjectPairBody(*stream, locationId, objectId);
}

std::string ClientDestroyLocationObject::Dump() const
{
    return NetMessage::Dump() + DumpObjectId(objectId);
}

ClientUpdateLocationObject::~ClientUpdateLocationObject()
{
    // Runs for each destroyed update, written or not, so discarding an unsent one also clears the
    // flags of the variables it lists.
    ClearGameObjectDataChanged(objectId, changes);
}

void ClientUpdateLocationObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        WriteObjectPairBody(*stream, locationId, objectId);
        // Has to stay the last write, since the value block takes the rest of the stream.
        WriteObjectUpdateBody(*stream, objectId, changes, valueData);
    }
}

bool ClientUpdateLocationObject::ReadBody(NetStream* stream)
{
    // The order matters: the pair fills objectId, which ReadObjectUpdateBody then uses.
    return stream && ReadObjectPairBody(*stream, locationId, objectId) &&
           ReadObjectUpdateBody(*stream, objectId, changes, valueData);
}

std::string ClientUpdateLocationObject::Dump() const
{
    return NetMessage::Dump() + DumpObjectUpdate(objectId, changes);
}

void ClientLocationObjectOperation::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // The whole body comes from the inherited operation; this class adds no fields of its own.
        WriteOperation(*stream);
    }
}

bool ClientLocationObjectOperation::ReadBody(NetStream* stream)
{
    return stream && ReadOperation(*stream);
}

std::string ClientLocationObjectOperation::Dump() const
{
    return NetMessage::Dump() + DumpText();
}

void ClientMoveLocationObject::WriteBody(NetStream* stream)
{
    if (stream)
    {
        // Rotation and translation have the same type, so swapping them would still compile but
        // exchange the two on the wire.
        WriteObjectMoveBody(*stream, locationId, objectId, rotation, translation, animation);
    }
}

bool ClientMoveLocationObject::ReadBody(NetStream* stream)
{
    return stream && ReadObjectMoveBody(*stream, locationId, objectId, rotation, translation, animation);
}
