#pragma once
// The base of the records of replay recordings: messages that a recording keeps only when they
// carry something.
#include "base/Network/NetMessage.h"

class RecordMessage : public NetMessage
{
public:
    using NetMessage::NetMessage;

    // True when the record carries nothing; the recorder drops such records.
    virtual bool IsEmpty() const = 0;
};
