/*
 * Rebuilds the store singleton over the test's own folder and records what is logged meanwhile.
 * SetUp hooks two recorders into the error singleton, which append to the two file-level vectors
 * that the counting methods read. TearDown deletes the store while the hooks are still in place,
 * then unhooks and empties the vectors, so no line passes into the next test.
 */
#include "DataStoreFixture.h"

#include "TempFolder.h"

#include "base/data/DataImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

namespace
{
std::vector<std::wstring> g_debug;
std::vector<std::wstring> g_errors;

void RecordDebug(std::wstring line)
{
    g_debug.push_back(std::move(line));
}

void RecordError(std::wstring line)
{
    g_errors.push_back(std::move(line));
}

// Counts the lines that contain the text, not its occurrences: a line holding it twice adds 1.
int Count(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : lines)
    {
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}
} // namespace

void DataStoreFixture::SetUp()
{
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ErrorImpl* log = ERROR();
    log->debugEnabled = true;
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordDebug));
    log->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordError));
    ClearLogs();
}

void DataStoreFixture::TearDown()
{
    DeleteSingleton<DataImpl>();
    ErrorImpl* log = ERROR();
    log->SetDebugHook(nullptr);
    log->SetErrorHook(nullptr);
    log->debugEnabled = false;
    ClearLogs();
}

void DataStoreFixture::WriteData(const std::string& relative, const std::string& text) const
{
    folder.Write("init/" + relative, text);
}

DataImpl* DataStoreFixture::StartStore()
{
    // A pointer from an earlier call is dead after this, so a test that restarts the store must
    // take the new one.
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    // A failed Init marks the test as failed, but the store is still returned and the test body
    // goes on.
    EXPECT_TRUE(store->Init());
    return store;
}

int DataStoreFixture::CountDebug(const std::wstring& text) const
{
    return Count(g_debug, text);
}

int DataStoreFixture::CountErrors(const std::wstring& text) const
{
    return Count(g_errors, text);
}

const std::vector<std::wstring>& DataStoreFixture::ErrorLines() const
{
    return g_errors;
}

void DataStoreFixture::ClearLogs()
{
    g_debug.clear();
    g_errors.clear();
}
