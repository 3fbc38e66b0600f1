#pragma once
// The record of a replay recording: one game object and the variables of it that changed, with
// their values. On the wire after the id byte: the object id in the 32-bit form, the change list,
// then (only when the list is not empty) the object's value block. Reading it applies the values
// to the object of that id and marks them changed, so a replayed record is already applied.
#include "base/Network/GameObjectDataType.h"
#include "base/Network/NetMessages/RecordMessage.h"

#include <cstdint>

// The id has no printable name.
constexpr std::uint8_t kRecordUpdateGameObjectId = 52;

class RecordUpdateGameObject : public RecordMessage
{
public:
    RecordUpdateGameObject() : RecordMessage(kRecordUpdateGameObjectId) {}
    explicit RecordUpdateGameObject(std::uint32_t object) : RecordMessage(kRecordUpdateGameObjectId), objectId(object)
    {
    }

    void WriteBody(NetStream* stream) override;
    // Fails for an object id the game-object manager does not hold, also with an empty list.
    bool ReadBody(NetStream* stream) override;
    bool IsEmpty() const override { return changes.empty(); }

    void AddChange(std::uint8_t type, KeyId key) { changes.push_back({type, key}); }

    std::uint32_t objectId = 0;
    GameObjectDataChanges changes;
};

// The creator of id 52, which the record system installs.
NetMessage* CreateRecordUpdateGameObject(NetStream* stream);
