#include "DataStoreFixture.h"

#include "base/data/DataImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <filesystem>
#include <unistd.h>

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

namespace
{
// A host folder made on first use and removed when the test program ends (a forked child leaves
// through _exit and so never removes it).
struct DataLogFolder
{
    std::filesystem::path path;
    DataLogFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-datalog-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~DataLogFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Outlives every test, so log lines written after a test still find their folder.
const std::wstring& PrivateLogFolder()
{
    static const DataLogFolder host;
    static const std::wstring folder = []
    {
        std::wstring program = L"Z:";
        for (char ch : host.path.string())
        {
            program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        return program + L"\\";
    }();
    return folder;
}
} // namespace

void DataStoreFixture::SetUp()
{
    SetLogFolder(PrivateLogFolder());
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
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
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
