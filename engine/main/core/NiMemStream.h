#pragma once
// A byte stream over memory: read-only over a caller's buffer, or growable and owned.
#include "engine/main/core/NiBinaryStream.h"

class NiMemStream : public NiBinaryStream
{
public:
    // Growable: a new 1024-byte buffer, no data.
    NiMemStream();
    // Read-only over the caller's bytes, which are neither copied nor freed.
    NiMemStream(const void* buffer, std::uint32_t size);
    ~NiMemStream() override;

    bool IsGood() const override { return true; }
    std::uint32_t Read(void* buffer, std::uint32_t bytes) override;
    // Writes always append; a read-only stream refuses them.
    std::uint32_t Write(const void* buffer, std::uint32_t bytes) override;

    // Hands the buffer (allocated with new[]) to the caller.
    char* Detach();
    const char* GetBuffer() const { return m_pcBuffer; }
    std::uint32_t GetSize() const { return m_uiSize; }
    std::uint32_t GetAllocatedSize() const { return m_uiAllocated; }
    std::uint32_t GetPosition() const { return m_uiPos; }

private:
    char* m_pcBuffer;
    std::uint32_t m_uiPos = 0;
    std::uint32_t m_uiSize;
    std::uint32_t m_uiAllocated;
    bool m_bDetached = false;
};
