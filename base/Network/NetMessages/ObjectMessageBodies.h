#pragma once
// Bodies that a client message and a location-service message share: the destroy body (a 32-bit
// value and the object id: ids 18 and 37) and the move body (a 32-bit value, the object id, the
// rotation, the translation and the animation code: ids 21 and 44). The first value is the
// location id in the client messages, the user id in 37 and a reserved value in 44.
#include "base/Network/GameObjectDataType.h"

#include <cstdint>
#include <string>
#include <vector>

class NetStream;
class NiPoint3;

void WriteObjectPairBody(NetStream& stream, std::int32_t first, std::uint32_t objectId);
bool ReadObjectPairBody(NetStream& stream, std::int32_t& first, std::uint32_t& objectId);

// Rotation goes before translation.
void WriteObjectMoveBody(NetStream& stream, std::int32_t first, std::uint32_t objectId, const NiPoint3& rotation,
                         const NiPoint3& translation, std::uint16_t animation);
bool ReadObjectMoveBody(NetStream& stream, std::int32_t& first, std::uint32_t& objectId, NiPoint3& rotation,
                        NiPoint3& translation, std::uint16_t& animation);

// The change list and the value block as a tail (ids 19 and 39); the block is kept in `block`.
// Reading applies the values to the object (ReadGameObjectData).
void WriteObjectUpdateBody(NetStream& stream, std::uint32_t objectId, const GameObjectDataChanges& changes,
                           std::vector<std::uint8_t>& block);
bool ReadObjectUpdateBody(NetStream& stream, std::uint32_t objectId, GameObjectDataChanges& changes,
                          std::vector<std::uint8_t>& block);

// The dump lines the object messages append after the base text: "\n[<id>] <folder>\<name>\n"
// (ids 17 and 36), "\n[<id>] " (18 and 37) and the listed variables (19 and 39).
std::string DumpObjectName(std::uint32_t objectId, const std::wstring& folderName, const std::wstring& objectName);
std::string DumpObjectId(std::uint32_t objectId);
std::string DumpObjectUpdate(std::uint32_t objectId, const GameObjectDataChanges& changes);
