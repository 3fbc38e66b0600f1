#pragma once
// The base of every network message and replay record. On the wire: when the class carries a
// time stamp, the byte `timeStampId` and `timeStamp` in the 32-bit form; then the id byte; for
// the client and location-service families their 32-bit `contextId`; then the body of the class.
// A class sets its id and whether it is time-stamped when it is made, so writer and reader agree
// on the header without a flag on the wire.
#include "base/Network/NetAddress.h"
#include "base/Network/NetMessageId.h"

#include <cstdint>
#include <string>

class NetStream;

class NetMessage
{
public:
    NetMessage() = default;
    explicit NetMessage(std::uint8_t messageId, bool timeStamped = false) : id(messageId), hasTimeStamp(timeStamped) {}
    virtual ~NetMessage() = default;

    // The header, then WriteBody.
    virtual void Write(NetStream* stream);
    virtual void WriteBody(NetStream* stream);
    // The header (the id byte is taken as it comes), then ReadBody; false at the first field that
    // cannot be read, with the fields read so far kept.
    virtual bool Read(NetStream* stream);
    virtual bool ReadBody(NetStream* stream);
    // "Type: <name>\n", and "Delay: <delay>\n" for a time-stamped message; classes append their
    // own lines.
    virtual std::string Dump() const;

    // The measured transport delay of a time-stamped message; -1 otherwise or when none was
    // measured.
    std::int64_t GetDelay() const { return hasTimeStamp ? delay : -1; }

    std::uint8_t id = MID_NUM_IDS;
    NetAddress source;
    // Where a sender addresses the message; not on the wire.
    NetAddress target;
    std::uint32_t timeStamp = 0;
    std::uint8_t timeStampId = MID_NETWORK_TIMESTAMP;
    bool hasTimeStamp = false;
    std::int64_t delay = -1;

protected:
    // The time-stamp block (when carried) and the id byte.
    void WriteHeader(NetStream* stream) const;
    bool ReadHeader(NetStream* stream);
};

// Messages to an online client. `contextId` is stamped by the sender: the addressed client's
// user id, the client's current location, or the user's own id in the login reply.
class ClientNetMessage : public virtual NetMessage
{
public:
    void Write(NetStream* stream) override;
    bool Read(NetStream* stream) override;

    std::int32_t contextId = 0;
};

// Messages to the location service; the same layout as the client family.
class LocationServiceNetMessage : public virtual NetMessage
{
public:
    void Write(NetStream* stream) override;
    bool Read(NetStream* stream) override;

    std::int32_t contextId = 0;
};
