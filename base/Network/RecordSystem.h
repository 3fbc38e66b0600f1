#pragma once
// The replay recorder's least form: whether a recorded game plays back (controllers that change
// the game leave it alone then) and, while a recording runs, the stream its records go into. A
// record is the AI tick in the 64-bit form, the message id, then the message as it writes itself
// (its id once more, then its body). Opening and closing recording files, the player and the
// object sets come with the replay recordings. Main thread only.
#include <cstdint>

class NetStream;
class RecordMessage;

class RecordSystem
{
public:
    RecordSystem() = default;
    virtual ~RecordSystem();
    RecordSystem(const RecordSystem&) = delete;
    RecordSystem& operator=(const RecordSystem&) = delete;

    bool IsReplayActive() const { return m_replayActive; }
    void SetReplayActive(bool active) { m_replayActive = active; }

    // The stream is not owned; null stops recording.
    void SetRecordStream(NetStream* stream) { m_stream = stream; }
    NetStream* GetRecordStream() const { return m_stream; }
    bool IsRecording() const { return m_stream != nullptr; }

    // Writes the record when recording, no replay plays and the message carries something;
    // false when nothing was written.
    bool Record(RecordMessage& message);

private:
    bool m_replayActive = false;
    NetStream* m_stream = nullptr;
};

RecordSystem* RECORDSYSTEM();
