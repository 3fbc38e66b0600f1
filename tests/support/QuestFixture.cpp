/*
 * Gives each quest test a private data folder and a record of what the engine logs. SetUp points
 * the log into that folder, hooks the three log channels to shared static lists and registers the
 * test classes. A test then writes quest files, starts the quest system and counts log lines by
 * their text. TearDown destroys the singletons first and empties the lists last. The free
 * functions at the end build quest-file XML as plain strings.
 */
#include "QuestFixture.h"

#include "TestQuestClasses.h"

#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

// Static because the hooks are plain functions that know no fixture object; all tests of the
// program share these lists, so they are emptied both before and after each test.
std::vector<std::wstring> QuestFixture::console;
std::vector<std::wstring> QuestFixture::debug;
std::vector<std::wstring> QuestFixture::errors;

namespace
{
void RecordConsole(std::wstring line)
{
    QuestFixture::console.push_back(std::move(line));
}
void RecordDebug(std::wstring line)
{
    QuestFixture::debug.push_back(std::move(line));
}
void RecordError(std::wstring line)
{
    QuestFixture::errors.push_back(std::move(line));
}
} // namespace

void QuestFixture::SetUp()
{
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    ErrorImpl* log = ERROR();
    log->consoleEnabled = true;
    log->debugEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordDebug));
    log->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordError));
    // Emptied only after the hooks are in, so a line logged while the log is being set up is not
    // counted.
    console.clear();
    debug.clear();
    errors.clear();
    RegisterTestCreators();
    TestCommand::executed.clear();
    // Writing a placeholder creates data/quest, so the folder exists even for a test that writes
    // no quest.
    folder.Write("data/quest/.keep", "");
}

void QuestFixture::TearDown()
{
    // Goes before the clears, so whatever the singletons log on their way out is dropped too. The
    // folder member still exists here.
    DestroySingletons();
    console.clear();
    debug.clear();
    errors.clear();
    TestCommand::executed.clear();
}

void QuestFixture::WriteQuest(const std::string& relative, const std::string& body) const
{
    // A dot anywhere in the relative path counts as an extension: "intro" becomes "intro.qst",
    // while "intro.txt" keeps its name.
    const bool hasExtension = relative.find('.') != std::string::npos;
    folder.Write("data/quest/" + relative + (hasExtension ? "" : ".qst"), body);
}

void QuestFixture::StartQuestSystem(bool rescan)
{
    // A failed ASSERT_TRUE leaves only this function; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(QUESTSYSTEM()->Initialize({DataFolder()}, rescan));
}

QuestHandle QuestFixture::Active(std::int32_t id) const
{
    QuestHandle quest;
    EXPECT_TRUE(QUESTSYSTEM()->FindQuest(id, quest)) << "no active quest " << id;
    return quest;
}

int QuestFixture::Count(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : lines)
    {
        // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
        // matches every line.
        if (line.find(text) != std::wstring::npos)
        {
            ++count;
        }
    }
    return count;
}

std::string CommandXml(const std::string& element, const std::string& tag, const std::string& action, bool onLoad)
{
    // The arguments go in unescaped, so they must already be valid XML text.
    std::string text = "<" + element + "><type.st>setmusiclist</type.st><tag.st>" + tag + "</tag.st>";
    if (!action.empty())
    {
        text += "<action.st>" + action + "</action.st>";
    }
    if (onLoad)
    {
        text += "<onload.b>1</onload.b>";
    }
    return text + "</" + element + ">";
}

std::string ObjectiveXml(const std::string& element, const std::string& extra)
{
    // Every required leaf of the test objective.
    static const std::string required = "<p0.s>0</p0.s><p1.i>0</p1.i><p2.l>0</p2.l><p3.ll>0</p3.ll><p4.us>0</p4.us>"
                                        "<p5.ul>0</p5.ul><p6.f>0</p6.f><p7.d>0</p7.d><p8.b>0</p8.b>"
                                        "<p9.wst>6100</p9.wst><p10.st>a</p10.st>";
    return "<" + element + "><type.st>timeacceleration</type.st>" + required + extra + "</" + element + ">";
}

std::string ListXml(const std::string& name, std::uint32_t count, const std::string& elements)
{
    // The count is not checked against the elements, so a list can state a number that differs
    // from what it holds.
    return "<" + name + "><count.ul>" + std::to_string(count) + "</count.ul>" + elements + "</" + name + ">";
}

std::string QuestXml(const std::string& body)
{
    return "<quest>" + body + "</quest>\n";
}
