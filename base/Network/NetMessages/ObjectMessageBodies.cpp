/*
 * Puts the bodies that client and location-service messages share onto a stream and takes them off
 * again, and formats their dump lines. The move body starts with the pair body, and each reader
 * repeats its writer's field order, since nothing on the wire names the fields. The update body is
 * a change list followed by a value block that runs to the end of the stream. Readers report
 * failure by returning false and may by then have changed some of their outputs.
 */
#include "base/Network/NetMessages/ObjectMessageBodies.h"

#include "base/Network/GameObjectData.h"
#include "base/Network/NetMessages/MessageTail.h"
#include "base/Network/NetStream.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"

#include <sstream>

void WriteObjectPairBody(NetStream& stream, std::int32_t first, std::uint32_t objectId)
{
    stream.Write(first);
    stream.Write(objectId);
}

bool ReadObjectPairBody(NetStream& stream, std::int32_t& first, std::uint32_t& objectId)
{
    return stream.Read(first) && stream.Read(objectId);
}

void WriteObjectMoveBody(NetStream& stream, std::int32_t first, std::uint32_t objectId, const NiPoint3& rotation,
                         const NiPoint3& translation, std::uint16_t animation)
{
    WriteObjectPairBody(stream, first, objectId);
    stream.Write(rotation);
    stream.Write(translation);
    stream.Write(animation);
}

bool ReadObjectMoveBody(NetStream& stream, std::int32_t& first, std::uint32_t& objectId, NiPoint3& rotation,
                        NiPoint3& translation, std::uint16_t& animation)
{
    return ReadObjectPairBody(stream, first, objectId) && stream.Read(rotation) && stream.Read(translation) &&
           stream.Read(animation);
}

void WriteObjectUpdateBody(NetStream& stream, std::uint32_t objectId, const GameObjectDataChanges& changes,
                           std::vector<std::uint8_t>& block)
{
    // The list goes first because the reader needs it to make sense of the block.
    WriteGameObjectDataChanges(stream, changes);
    WriteMessageTail(stream, block,
                     [&](NetStream& blockStream) { WriteGameObjectData(blockStream, objectId, changes); });
}

bool ReadObjectUpdateBody(NetStream& stream, std::uint32_t objectId, GameObjectDataChanges& changes,
                          std::vector<std::uint8_t>& block)
{
    // Without this, a change list that cannot be read would leave the previous block in place.
    block.clear();
    return ReadGameObjectDataChanges(stream, changes) &&
           ReadMessageTail(stream, block,
                           [&](NetStream& blockStream) { return ReadGameObjectData(objectId, changes, blockStream); });
}

std::string DumpObjectName(std::uint32_t objectId, const std::wstring& folderName, const std::wstring& objectName)
{
    std::string folder;
    std::string name;
    ToNarrowString(folder, folderName);
    ToNarrowString(name, objectName);
    // Id 7, folder Trees and name Oak give a line break, then [7] Trees\Oak, then a line break.
    return "\n[" + std::to_string(objectId) + "] " + folder + "\\" + name + "\n";
}

std::string DumpObjectId(std::uint32_t objectId)
{
    return "\n[" + std::to_string(objectId) + "] ";
}

std::string DumpObjectUpdate(std::uint32_t objectId, const GameObjectDataChanges& changes)
{
    std::ostringstream text;
    text << "\n";
    DumpGameObjectData(objectId, changes, text);
    text << "\n";
    return text.str();
}
