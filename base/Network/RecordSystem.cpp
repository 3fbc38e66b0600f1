/*
 * Hands out the shared RecordSystem and appends messages to its stream, each behind its tick and
 * id.
 */
#include "base/Network/RecordSystem.h"

#include "base/Network/NetMessages/RecordMessage.h"
#include "base/Network/NetStream.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"

RecordSystem* RECORDSYSTEM()
{
    return AccessSingleton<RecordSystem>();
}

RecordSystem::~RecordSystem()
{
    ReleaseSingleton(this);
}

bool RecordSystem::Record(RecordMessage& message)
{
    if (!m_stream || m_replayActive || message.IsEmpty())
    {
        return false;
    }
    // The declared type fixes the tick's written width at 64 bits, whatever type m_Count has.
    const std::int64_t tick = AITIME()->m_Count;
    m_stream->Write(tick);
    m_stream->Write(message.id);
    message.Write(m_stream);
    return true;
}
