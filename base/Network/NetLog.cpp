/*
 * Opens and closes the record and replay files independently of each other. A closed file's
 * pointer is set back to null, which lets Close run more than once.
 */
#include "base/Network/NetLog.h"

#include "platform/win32/FileApi.h"

namespace
{
void CloseFile(std::FILE*& file)
{
    if (file)
    {
        std::fclose(file);
        file = nullptr;
    }
}
} // namespace

NetLog::~NetLog()
{
    Close();
}

bool NetLog::Open(const std::wstring& path)
{
    // The old file is closed first, so a failed open leaves no record file.
    CloseFile(recordFile);
    recordFile = _wfopen(path.c_str(), L"wb");
    return recordFile != nullptr;
}

bool NetLog::OpenReplay(const std::wstring& path)
{
    CloseFile(replayFile);
    replayFile = _wfopen(path.c_str(), L"rb");
    return replayFile != nullptr;
}

void NetLog::Close()
{
    CloseFile(recordFile);
    CloseFile(replayFile);
}
