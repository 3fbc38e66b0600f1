/*
 * Gives each test a complete small environment and takes it down again afterwards. SetUp redirects
 * the log into static line lists, installs the object hooks, builds the code tables, writes the
 * parameter types and then starts the data store, which reads them. A test may add data with
 * WriteData, but the store sees it only after another StartStore. TearDown destroys the singletons
 * while the tables and hooks still exist.
 */
#include "HubFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/quest/QuestFactory.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

// Static because the log hooks are plain functions with no fixture to write to. They outlive a
// test, so SetUp and TearDown both clear them.
std::vector<std::wstring> HubFixture::console;
std::vector<std::wstring> HubFixture::debug;
std::vector<std::wstring> HubFixture::errors;

namespace
{
void RecordConsole(std::wstring line)
{
    HubFixture::console.push_back(std::move(line));
}
void RecordDebug(std::wstring line)
{
    HubFixture::debug.push_back(std::move(line));
}
void RecordError(std::wstring line)
{
    HubFixture::errors.push_back(std::move(line));
}
} // namespace

void HubFixture::SetUp()
{
    // The log singleton picks its own folder when it is made: make it first.
    ErrorImpl* log = ERROR();
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    log->consoleEnabled = true;
    log->debugEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordDebug));
    log->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordError));
    // Drops lines logged before this point, so a test counts from an empty list.
    console.clear();
    debug.clear();
    errors.clear();
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    // Has to be on disk before StartStore below, because the store reads the folder when it is
    // initialised.
    WriteData(
        "datatypes.ini",
        "controller = string_vector\nbasicupdateinterval = long\ninterval = long\n"
        "multiplicator = long\nmaxfee = long\ndefaultfee = long\nprice = long\n"
        "maintenance = long\nattractiveness = float\nwarming = bool\ncooling = bool\n"
        "roofing = bool\noffer = float\noffereat = float\nofferdrink = float\nofferwater = float\nofferrest = float\n"
        "diseasecure = string\nscaleneedrest = float\ncontagious = bool\n");
    StartStore();
    CDateImpl* date = GLOBALDATE();
    date->m_TicksPerDay = 500;
    date->SetStartDate(2012, 1, 1);
}

void HubFixture::TearDown()
{
    DestroySingletons();
    QuestFactory::ClearCreators();
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
    GameObjectHooks::Reset();
    // Cleared last, so lines logged while the singletons were destroyed go too.
    console.clear();
    debug.clear();
    errors.clear();
}

void HubFixture::WriteData(const std::string& relative, const std::string& text) const
{
    folder.Write("init/" + relative, text);
}

void HubFixture::StartStore()
{
    // Deleting the old store makes DATA() build a new one. Pointers into the earlier store are
    // invalid from here on.
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
}

GameObjectPtr HubFixture::MakeObject(std::uint32_t id)
{
    GameObjectPtr object;
    // The name is built from the id, so id 7 becomes "thing7"; callers must use a different id for
    // each object.
    GAMEOBJECTMANAGER()->CreateObject(object, L"thing" + std::to_wstring(id), L"test", id);
    return object;
}

int HubFixture::Count(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : lines)
    {
        // Counts matching lines, not matches: a line holding the text twice adds 1.
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}
