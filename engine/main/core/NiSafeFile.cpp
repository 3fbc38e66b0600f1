/*
 * Passes engine stream writes on to a platform file writer. A failed open or write clears m_bGood,
 * after which writes return 0 and Commit answers false.
 */
#include "engine/main/core/NiSafeFile.h"

#include "platform/win32/SafeFileWriter.h"
#include "platform/win32/TextEncoding.h"

NiSafeFile::NiSafeFile(const char* path)
{
    if (path)
    {
        m_pkWriter = std::make_unique<win32::SafeFileWriter>(win32::Cp1252ToWide(path));
        m_bGood = m_pkWriter->Open();
    }
}

NiSafeFile::~NiSafeFile() = default;

bool NiSafeFile::IsGood() const
{
    return m_bGood;
}

std::uint32_t NiSafeFile::Read(void*, std::uint32_t)
{
    return 0;
}

std::uint32_t NiSafeFile::Write(const void* buffer, std::uint32_t bytes)
{
    if (!m_bGood || !m_pkWriter->Write(buffer, bytes))
    {
        m_bGood = false;
        return 0;
    }
    return bytes;
}

bool NiSafeFile::Commit()
{
    if (!m_pkWriter)
    {
        return false;
    }
    const bool committed = m_bGood && m_pkWriter->Commit();
    // Runs after a successful commit as well; with m_bGood cleared too, the stream takes no more
    // writes.
    m_pkWriter->Abandon();
    m_bGood = false;
    return committed;
}
