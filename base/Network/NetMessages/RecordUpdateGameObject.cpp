/*
 * Writes and reads the replay record of one object's changed variables. The change list goes
 * before the values because ReadBody passes it on to ReadGameObjectData; a null stream writes
 * nothing and fails to read.
 */
#include "base/Network/NetMessages/RecordUpdateGameObject.h"

#include "base/Network/GameObjectData.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetStream.h"

void RecordUpdateGameObject::WriteBody(NetStream* stream)
{
    if (!stream)
    {
        return;
    }
    stream->Write(objectId);
    WriteGameObjectDataChanges(*stream, changes);
    if (!changes.empty())
    {
        WriteGameObjectData(*stream, objectId, changes);
    }
}

bool RecordUpdateGameObject::ReadBody(NetStream* stream)
{
    return stream && stream->Read(objectId) && ReadGameObjectDataChanges(*stream, changes) &&
           ReadGameObjectData(objectId, changes, *stream);
}

NetMessage* CreateRecordUpdateGameObject(NetStream* stream)
{
    return CreateNetMessage<RecordUpdateGameObject>(stream);
}
