/*
 * Implements an objective and a command whose effects a test can observe through public counters
 * and a static record. Quest files reach them through the create functions registered at the end.
 * The command's action text makes it call back into the quest system while it runs, which lets a
 * test change the set of active quests from inside a command.
 */
#include "TestQuestClasses.h"

#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

bool TestObjective::OnEvent(Objective* event)
{
    ++events;
    // The answer tells whether the flag changed: a second event with the same state is counted but
    // returns false.
    const bool before = m_fullfilled;
    m_fullfilled = event->IsFullfilled();
    return before != m_fullfilled;
}

void TestObjective::DeclareParameters()
{
    AddParameter("p0", ParamShort, &p0);
    AddParameter("p1", ParamInt, &p1);
    AddParameter("p2", ParamLong, &p2);
    AddParameter("p3", ParamInt64, &p3);
    AddParameter("p4", ParamUShort, &p4);
    AddParameter("p5", ParamULong, &p5);
    AddParameter("p6", ParamFloat, &p6);
    AddParameter("p7", ParamDouble, &p7);
    AddParameter("p8", ParamBool, &p8);
    AddParameter("p9", ParamWString, &p9);
    AddParameter("p10", ParamString, &p10);
    // The assignment replaces the flags AddParameter gave, so every wanted flag has to be named
    // here.
    AddParameter("defonly", ParamLong, &defOnly)->flags = ParamInDefinition | ParamEditable | ParamOptional;
    AddParameter("stateonly", ParamLong, &stateOnly)->flags = ParamInState | ParamEditable | ParamOptional;
    AddParameter("opt", ParamLong, &opt)->flags = kParamDefaultFlags | ParamOptional;
    AddParameter("dbg", ParamLong, &dbg)->flags = kParamDefaultFlags | ParamOptional | ParamDebugOnly;
    // Parameters without a member are skipped everywhere.
    AddParameter("nomember", ParamLong, nullptr);
}

bool TestCommand::Execute()
{
    // Recorded before the action runs, so a command that fails shows up as well.
    executed.push_back(tag);
    // Splits at the first colon: "give:intro" gives the verb "give" and the name "intro". Without
    // a colon the whole text is the verb and the name is empty.
    const std::size_t colon = action.find(':');
    const std::string verb = action.substr(0, colon);
    const std::wstring name = colon == std::string::npos ? std::wstring() : ToWide(action.substr(colon + 1));
    if (verb == "give")
    {
        return QUESTSYSTEM()->LoadQuestFile(name, L"u", true, L"") != 0;
    }
    if (verb == "remove")
    {
        for (const auto& [id, quest] : QUESTSYSTEM()->GetQuests())
        {
            if (quest && quest->name == name)
            {
                // Returns at once, so the loop never steps on after a removal.
                return QUESTSYSTEM()->RemoveQuest(id);
            }
        }
        return false;
    }
    if (verb == "has")
    {
        for (const auto& [id, quest] : QUESTSYSTEM()->GetQuests())
        {
            if (quest && quest->name == name)
            {
                // Comes after the tag, so a "has" command leaves two entries.
                executed.push_back(action + " yes");
                return true;
            }
        }
        executed.push_back(action + " no");
        return false;
    }
    // An empty or unknown verb succeeds.
    return verb != "fail";
}

bool TestCommand::LoadParameters(XMLDocument* document)
{
    if (!document || !document->GetString("tag", tag))
    {
        return false;
    }
    // The result is ignored, so a missing action does not fail the load.
    document->GetString("action", action, true);
    return true;
}

bool TestCommand::SaveParameters(XMLDocument* document)
{
    if (!document || !document->SetString("tag", tag))
    {
        return false;
    }
    // An empty action is left out of the document and counts as saved.
    return action.empty() || document->SetString("action", action);
}

Objective* CreateTestObjective()
{
    auto* objective = new TestObjective();
    // Called once construction is over, when virtual calls reach TestObjective's own overrides.
    objective->InitParameters();
    return objective;
}

Command* CreateTestCommand(XMLDocument* document)
{
    return CreateLoadedCommand<TestCommand>(document);
}

void RegisterTestCreators()
{
    QuestFactory::RegisterObjectiveCreator(kTestObjectiveCode, &CreateTestObjective);
    QuestFactory::RegisterCommandCreator(kTestCommandCode, &CreateTestCommand);
}
