/*
 * Manages a fixed set of log file slots and the behaviour that fills them. StartLogSystem closes
 * whatever is open and lets the selected behaviour open its file and point its log ids at the
 * slot. Each file writes a banner after opening and before closing, and StopLogSystem closes them
 * all.
 */
#include "engine/main/core/EngineLog.h"

#include "platform/win32/FileApi.h"
#include "platform/win32/TextEncoding.h"

#include <array>
#include <ctime>
#include <memory>

namespace
{
std::array<std::unique_ptr<LogFile>, MaxLogFiles> s_apkLogFiles;
// Counts taken slots, including those whose file failed to open.
std::int32_t s_iOpenCount = 0;
LogIdTable s_akLogIds;
NiLogBehavior s_kDefaultBehavior;
NiLogBehavior* s_pkBehavior = &s_kDefaultBehavior;
bool s_bLogSystemStarted = false;
} // namespace

LogFile::LogFile(const char* name, bool flushAfterWrite)
    : m_kName(name ? name : ""), m_bFlushAfterWrite(flushAfterWrite)
{
}

LogFile::~LogFile()
{
    Close();
}

bool LogFile::Open(std::int32_t mode, bool commit)
{
    std::wstring modeText;
    if (mode == 0)
    {
        modeText = L"a+t";
    }
    else if (mode == 1)
    {
        modeText = L"wt";
    }
    else
    {
        return false;
    }
    if (commit)
    {
        modeText += L'c';
    }
    // Text mode and commit are Windows flags; the C library here ignores them.
    m_pFile = _wfopen(win32::Cp1252ToWide(m_kName).c_str(), modeText.c_str());
    if (!m_pFile)
    {
        return false;
    }
    // Needs m_pFile to be set already, since Write ignores text while the file is closed.
    WriteBanner("Opened");
    return true;
}

void LogFile::WriteBanner(const char* event)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char line[512];
    Write("/******************************************************\n");
    // A long name is cut to fit the buffer.
    std::snprintf(line, sizeof(line), "* %s - Log File %s\n", m_kName.c_str(), event);
    Write(line);
    // The time is UTC. tm_mon starts at 0 and tm_year at 1900, so month 2 and year 124 print as 03
    // and 2024.
    std::snprintf(line, sizeof(line), "*     %02d/%02d/%04d - %2d:%02d:%02d\n", utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    Write(line);
    Write("******************************************************/\n");
}

void LogFile::Write(const char* text)
{
    if (!m_pFile || !text)
    {
        return;
    }
    std::fputs(text, m_pFile);
    if (m_bFlushAfterWrite)
    {
        std::fflush(m_pFile);
    }
}

void LogFile::Close()
{
    if (!m_pFile)
    {
        return;
    }
    // Must come before fclose, while the file can still be written.
    WriteBanner("Closed");
    std::fclose(m_pFile);
    m_pFile = nullptr;
}

std::int32_t OpenLogFile(const char* name, std::int32_t mode, bool flushAfterWrite, bool commit)
{
    if (s_iOpenCount >= MaxLogFiles)
    {
        return -1;
    }
    for (std::int32_t slot = 0; slot < MaxLogFiles; ++slot)
    {
        if (!s_apkLogFiles[slot])
        {
            s_apkLogFiles[slot] = std::make_unique<LogFile>(name, flushAfterWrite);
            // The result is not passed on; callers check IsOpen on the slot's file, as the
            // behaviours below do.
            s_apkLogFiles[slot]->Open(mode, commit);
            ++s_iOpenCount;
            return slot;
        }
    }
    return -1;
}

LogFile* GetLogFile(std::int32_t slot)
{
    return slot >= 0 && slot < MaxLogFiles ? s_apkLogFiles[slot].get() : nullptr;
}

std::int32_t GetOpenLogFileCount()
{
    return s_iOpenCount;
}

void CloseAllLogFiles()
{
    for (auto& file : s_apkLogFiles)
    {
        file.reset();
    }
    s_iOpenCount = 0;
}

// Wraps the id into the table instead of rejecting it: 32 gives entry 0, and -1 gives entry 31.
// The reference is to the shared entry, so writes through it last.
LogIdEntry& GetLogIdEntry(std::int32_t logId)
{
    return s_akLogIds[static_cast<std::size_t>(logId) % MaxLogIds];
}

void NiLogBehavior::Initialize() {}

NiLogBehavior* NiLogBehavior::Get()
{
    return s_pkBehavior;
}

// Stores the pointer without taking ownership, so the behaviour must outlive its selection.
void NiLogBehavior::Set(NiLogBehavior* behavior)
{
    s_pkBehavior = behavior ? behavior : &s_kDefaultBehavior;
}

void NiMemoryLogBehavior::Initialize()
{
    const std::int32_t slot = OpenLogFile("NiMemory.log", 1, true, false);
    // The slot test comes first because GetLogFile returns null for -1. On failure the log ids
    // keep their earlier values.
    if (slot < 0 || !GetLogFile(slot)->IsOpen())
    {
        return;
    }
    // Ids 6 to 9 share this one file; the profile behaviour uses 3 to 5, so the two ranges do not
    // overlap.
    for (std::int32_t id = 6; id <= 9; ++id)
    {
        GetLogIdEntry(id).m_iSlot = slot;
    }
    GetLogIdEntry(9).m_bSecondFlag = true;
}

NiMemoryLogBehavior& NiMemoryLogBehavior::Instance()
{
    static NiMemoryLogBehavior s_kInstance;
    return s_kInstance;
}

void NiProfileLogBehavior::Initialize()
{
    const std::int32_t slot = OpenLogFile("NiProfile.log", 1, true, false);
    if (slot < 0 || !GetLogFile(slot)->IsOpen())
    {
        return;
    }
    for (std::int32_t id = 3; id <= 5; ++id)
    {
        GetLogIdEntry(id).m_iSlot = slot;
    }
}

NiProfileLogBehavior& NiProfileLogBehavior::Instance()
{
    static NiProfileLogBehavior s_kInstance;
    return s_kInstance;
}

void StartLogSystem()
{
    if (s_bLogSystemStarted)
    {
        return;
    }
    s_bLogSystemStarted = true;
    // Also closes files opened before the start, so the behaviour begins with all slots free.
    CloseAllLogFiles();
    s_pkBehavior->Initialize();
}

void StopLogSystem()
{
    if (!s_bLogSystemStarted)
    {
        return;
    }
    s_bLogSystemStarted = false;
    CloseAllLogFiles();
}
