/*
 * Gives each AI test a fresh world: log hooks that collect lines, game-object hooks backed by the
 * data store, and a store reading from a temporary folder. The hooks are plain functions without a
 * fixture pointer, so the collected lines are static and are cleared both before and after a test.
 * A test writes its files with WriteData and then calls StartStore, since a running store does not
 * pick them up.
 */
#include "AIFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

std::vector<std::wstring> AIFixture::console;
std::vector<std::wstring> AIFixture::debug;
std::vector<std::wstring> AIFixture::errors;

namespace
{
void RecordConsole(std::wstring line)
{
    AIFixture::console.push_back(std::move(line));
}
void RecordDebug(std::wstring line)
{
    AIFixture::debug.push_back(std::move(line));
}
void RecordError(std::wstring line)
{
    AIFixture::errors.push_back(std::move(line));
}
} // namespace

void AIFixture::SetUp()
{
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    ErrorImpl* log = ERROR();
    log->consoleEnabled = true;
    log->debugEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordDebug));
    log->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordError));
    console.clear();
    debug.clear();
    errors.clear();
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    // Written before StartStore, because the types must be known when the settings objects are
    // read.
    WriteData("datatypes.ini", "controller = string_vector\nmountable = bool\nbasicupdateinterval = long\n"
                               "interval = long\nmultiplicator = long\n");
    StartStore();
}

void AIFixture::TearDown()
{
    DestroySingletons();
    GameObjectHooks::Reset();
    console.clear();
    debug.clear();
    errors.clear();
}

void AIFixture::WriteData(const std::string& relative, const std::string& text) const
{
    folder.Write("init/" + relative, text);
}

void AIFixture::StartStore()
{
    // The old store goes first, so DATA() makes a new one without the earlier folders, types and
    // objects.
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    // A failed ASSERT_TRUE leaves only this function: the test is marked as failed, but the caller
    // goes on.
    ASSERT_TRUE(store->Init());
}

GameObjectPtr AIFixture::MakeObject(std::uint32_t id, bool mountable, const std::vector<std::string>* controllers)
{
    GameObjectPtr object;
    // The manager keeps a reference of its own, so callers may drop the returned pointer and use
    // the id alone.
    GAMEOBJECTMANAGER()->CreateObject(object, L"thing" + std::to_wstring(id), L"test", id);
    if (mountable)
    {
        object->AddBool("mountable", true);
    }
    if (controllers)
    {
        object->AddStringList("controller", *controllers);
    }
    return object;
}

int AIFixture::Count(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : lines)
    {
        // Counts lines that contain the text; a line holding it twice still counts once.
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

std::string AIFixture::Lines(const std::vector<std::wstring>& lines)
{
    std::string text;
    for (const std::wstring& line : lines)
    {
        for (const wchar_t ch : line)
        {
            text.push_back(ch < 128 ? static_cast<char>(ch) : '?');
        }
        text.push_back('\n');
    }
    return text;
}
