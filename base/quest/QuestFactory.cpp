/*
 * Turns the "type" keyword of a quest file element into an objective or command object. Keyword
 * tables translate between text and numeric codes, and two maps in one shared registry lead from a
 * code to the creator function registered for it. Creators must therefore be registered before a
 * quest is loaded, or creation logs the gap and returns null. Created objects belong to the
 * caller.
 */
#include "base/quest/QuestFactory.h"

#include "base/quest/Command.h"
#include "base/quest/Objective.h"
#include "base/quest/QuestKeywordTable.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"

namespace
{
void LogNoObjectiveCreator(const std::string& keyword, std::int32_t code)
{
    LogDebugFormat(LOGSOURCE(), L"No Create function for Objective \"#\" (ObjectiveCode: #) registered", keyword, code);
}
} // namespace

QuestFactory::~QuestFactory()
{
    ReleaseSingleton(this);
}

QuestFactory& QuestFactory::Registry()
{
    return *AccessSingleton<QuestFactory>();
}

bool QuestFactory::RegisterObjectiveCreator(std::int32_t code, ObjectiveCreator creator)
{
    // Empty creators are refused so that the create methods can call what they find without
    // testing it.
    if (!creator)
    {
        return false;
    }
    // A second registration for the same code replaces the first and also returns true.
    Registry().m_objectiveCreators[code] = creator;
    return true;
}

bool QuestFactory::RegisterCommandCreator(std::int32_t code, CommandCreator creator)
{
    if (!creator)
    {
        return false;
    }
    Registry().m_commandCreators[code] = creator;
    return true;
}

bool QuestFactory::HasObjectiveCreator(std::int32_t code)
{
    return Registry().m_objectiveCreators.count(code) != 0;
}

bool QuestFactory::HasCommandCreator(std::int32_t code)
{
    return Registry().m_commandCreators.count(code) != 0;
}

// Affects later creation only: objects already made stay, and each code must be registered again
// before it can be created.
void QuestFactory::ClearCreators()
{
    Registry().m_objectiveCreators.clear();
    Registry().m_commandCreators.clear();
}

// The document must stand inside the objective's own element, as Quest::LoadObjectiveList arranges
// with Enter. Null covers a missing type, an unregistered code and a failed load alike.
Objective* QuestFactory::CreateObjective(XMLDocument* document, bool definition)
{
    if (!document)
    {
        return nullptr;
    }
    std::string keyword;
    if (!document->GetString("type", keyword))
    {
        return nullptr;
    }
    const std::int32_t code = GetObjectiveCode(keyword);
    const auto& creators = Registry().m_objectiveCreators;
    const auto found = creators.find(code);
    if (found == creators.end())
    {
        LogNoObjectiveCreator(keyword, code);
        return nullptr;
    }
    Objective* objective = found->second();
    if (!objective)
    {
        return nullptr;
    }
    if (!objective->Load(document, definition))
    {
        // No one else holds the new objective yet, so it has to be deleted here.
        delete objective;
        return nullptr;
    }
    // Start runs only after a successful Load, so it works on the loaded values.
    objective->Start();
    return objective;
}

Command* QuestFactory::CreateCommand(XMLDocument* document)
{
    if (!document)
    {
        return nullptr;
    }
    std::string keyword;
    if (!document->GetString("type", keyword))
    {
        return nullptr;
    }
    const std::int32_t code = GetCommandCode(keyword);
    const auto& creators = Registry().m_commandCreators;
    const auto found = creators.find(code);
    if (found == creators.end())
    {
        LogDebugFormat(LOGSOURCE(), L"No Create function for Command \"#\" (CommandCode: #) registered", keyword, code);
        return nullptr;
    }
    // A command creator receives the document and does its own reading; unlike objectives, there
    // is no separate Load or Start step here.
    return found->second(document);
}

// Makes an objective without a document: Load is not called, and Start runs on the values the
// creator left.
Objective* QuestFactory::CreateObjectiveByCode(std::int32_t code)
{
    const auto& creators = Registry().m_objectiveCreators;
    const auto found = creators.find(code);
    if (found == creators.end())
    {
        LogNoObjectiveCreator(GetObjectiveKeyword(code), code);
        return nullptr;
    }
    Objective* objective = found->second();
    if (objective)
    {
        objective->Start();
    }
    return objective;
}

const std::string& QuestFactory::GetObjectiveKeyword(std::int32_t code)
{
    return ObjectiveKeywordTable().GetKeyword(code);
}

const std::string& QuestFactory::GetCommandKeyword(std::int32_t code)
{
    return CommandKeywordTable().GetKeyword(code);
}

const std::string& QuestFactory::GetQuestKindKeyword(std::int32_t code)
{
    return QuestKindTable().GetKeyword(code);
}

std::int32_t QuestFactory::GetObjectiveCode(std::string_view keyword)
{
    return ObjectiveKeywordTable().GetCode(keyword);
}

std::int32_t QuestFactory::GetCommandCode(std::string_view keyword)
{
    return CommandKeywordTable().GetCode(keyword);
}

// Quest::Load takes code 0 as an invalid kind, so no usable kind may have that code.
std::int32_t QuestFactory::GetQuestKindCode(std::string_view keyword)
{
    return QuestKindTable().GetCode(keyword);
}

void QuestFactory::InitObjectiveKeywords()
{
    ObjectiveKeywordTable();
}

void QuestFactory::InitCommandKeywords()
{
    CommandKeywordTable();
}

void QuestFactory::InitQuestKindKeywords()
{
    QuestKindTable();
}
