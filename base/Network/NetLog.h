#pragma once
// The network record and replay files of a connection ("net_" and the configured name, in the
// log folder). A connection counts as connected exactly while its replay file is open.
#include <cstdio>
#include <string>

class NetLog
{
public:
    NetLog() = default;
    // Closes both files.
    virtual ~NetLog();
    NetLog(const NetLog&) = delete;
    NetLog& operator=(const NetLog&) = delete;

    // Opens the record file for writing ("wb"), closing one that is open; false when it cannot
    // be opened.
    virtual bool Open(const std::wstring& path);
    // Opens the replay file for reading ("rb"), closing one that is open; false when it cannot be
    // opened.
    bool OpenReplay(const std::wstring& path);
    void Close();

    std::FILE* recordFile = nullptr;
    std::FILE* replayFile = nullptr;
};
