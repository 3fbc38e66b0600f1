#pragma once
// The engine's own log files: up to 16 open files framed by banners, and a table that says to
// which file each kind of engine message would go. By default no file is opened.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

class LogFile
{
public:
    LogFile(const char* name, bool flushAfterWrite);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Mode 0 appends, mode 1 truncates; any other mode leaves the file closed.
    bool Open(std::int32_t mode, bool commit);
    void Write(const char* text);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    const std::string& GetName() const { return m_kName; }

private:
    void WriteBanner(const char* event);

    std::string m_kName;
    std::FILE* m_pFile = nullptr;
    bool m_bFlushAfterWrite;
};

struct LogIdEntry
{
    bool m_bFlag = false;
    std::int32_t m_iSlot = -1;
    bool m_bSecondFlag = false;
};

constexpr std::int32_t MaxLogFiles = 16;
constexpr std::int32_t MaxLogIds = 32;

// Which log file each kind of engine message would go to, by log id.
using LogIdTable = std::array<LogIdEntry, MaxLogIds>;

// Slot index, or -1 when no slot is free. A slot is taken even when the file failed to open.
std::int32_t OpenLogFile(const char* name, std::int32_t mode, bool flushAfterWrite, bool commit);
LogFile* GetLogFile(std::int32_t slot);
std::int32_t GetOpenLogFileCount();
void CloseAllLogFiles();
LogIdEntry& GetLogIdEntry(std::int32_t logId);

class NiLogBehavior
{
public:
    virtual ~NiLogBehavior() = default;
    virtual void Initialize();

    static NiLogBehavior* Get();
    // Selects the behaviour the next StartLogSystem applies; null restores the default.
    static void Set(NiLogBehavior* behavior);
};

class NiMemoryLogBehavior : public NiLogBehavior
{
public:
    void Initialize() override;
    static NiMemoryLogBehavior& Instance();
};

class NiProfileLogBehavior : public NiLogBehavior
{
public:
    void Initialize() override;
    static NiProfileLogBehavior& Instance();
};

void StartLogSystem();
void StopLogSystem();
