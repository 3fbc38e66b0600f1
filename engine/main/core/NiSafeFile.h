#pragma once
// A write-only file stream that replaces its file only when the writer commits: the bytes go
// through the platform's safe writer, so a save that fails or is killed half-way leaves the old
// file whole.
#include "engine/main/core/NiBinaryStream.h"

#include <memory>
#include <string>

namespace win32
{
class SafeFileWriter;
}

class NiSafeFile : public NiBinaryStream
{
public:
    // path: in the engine's 8-bit code page, like every engine path.
    explicit NiSafeFile(const char* path);
    ~NiSafeFile() override;

    bool IsGood() const override;
    // Writing only: reads answer 0.
    std::uint32_t Read(void* buffer, std::uint32_t bytes) override;
    std::uint32_t Write(const void* buffer, std::uint32_t bytes) override;
    // Puts the file in place; false when anything written before failed or it could not be done.
    bool Commit();

private:
    std::unique_ptr<win32::SafeFileWriter> m_pkWriter;
    bool m_bGood = false;
};
