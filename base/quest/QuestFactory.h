#pragma once
// Creates objectives and commands by the keyword of their element through the create functions
// the game registers per code, and turns codes back into keywords.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class Command;
class Objective;
class XMLDocument;

// Returns a new objective, constructed with its parameters declared, or null.
using ObjectiveCreator = Objective* (*)();
// Returns a new command loaded from the element the document is on, or null.
using CommandCreator = Command* (*)(XMLDocument* document);
// The two creator registries, by type code.
using ObjectiveCreatorMap = std::map<std::int32_t, ObjectiveCreator>;
using CommandCreatorMap = std::map<std::int32_t, CommandCreator>;

class QuestFactory
{
public:
    QuestFactory() = default;
    ~QuestFactory();
    QuestFactory(const QuestFactory&) = delete;
    QuestFactory& operator=(const QuestFactory&) = delete;

    // False for a null function; otherwise it replaces the code's earlier function.
    static bool RegisterObjectiveCreator(std::int32_t code, ObjectiveCreator creator);
    static bool RegisterCommandCreator(std::int32_t code, CommandCreator creator);
    static bool HasObjectiveCreator(std::int32_t code);
    static bool HasCommandCreator(std::int32_t code);
    // Empties both registries (tests, and a game that registers afresh).
    static void ClearCreators();

    // Reads "type", creates, loads (as a definition or with state) and starts the objective.
    static Objective* CreateObjective(XMLDocument* document, bool definition);
    static Command* CreateCommand(XMLDocument* document);
    // Creates and starts an objective without loading it (the objective editor).
    static Objective* CreateObjectiveByCode(std::int32_t code);

    static const std::string& GetObjectiveKeyword(std::int32_t code);
    static const std::string& GetCommandKeyword(std::int32_t code);
    static const std::string& GetQuestKindKeyword(std::int32_t code);
    static std::int32_t GetObjectiveCode(std::string_view keyword);
    static std::int32_t GetCommandCode(std::string_view keyword);
    static std::int32_t GetQuestKindCode(std::string_view keyword);

    static void InitObjectiveKeywords();
    static void InitCommandKeywords();
    static void InitQuestKindKeywords();

private:
    static QuestFactory& Registry();

    ObjectiveCreatorMap m_objectiveCreators;
    CommandCreatorMap m_commandCreators;
};
