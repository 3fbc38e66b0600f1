/*
 * Forwards the AI hub's calls through the entries of the AppAIHooks table. The wrappers name the
 * entry to use, and those with an answer also pass Ask the value that stands for an empty entry.
 * Only the cell hardness has a second way to its answer: through the cell's object.
 */
#include "game/ai/AppAIHooks.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

void AdvanceTerraform(float eventTime)
{
    AppAIHooks::Tell(&AppAIHooks::advanceTerraform, eventTime);
}

bool TerraformChangedGround()
{
    return AppAIHooks::Ask(&AppAIHooks::terraformChangedGround, false);
}

std::uint32_t GetFocusedObjectId()
{
    return AppAIHooks::Ask(&AppAIHooks::focusedObject, std::uint32_t{0});
}

GameObjectPtr GetTerrainCellObject(std::int32_t cell)
{
    return AppAIHooks::Ask(&AppAIHooks::terrainCellObject, GameObjectPtr(), cell);
}

bool GetTerrainCellHardness(std::int32_t cell, std::int32_t& hardness)
{
    // An installed entry decides alone: its false is passed on without a look at the cell's
    // object.
    if (const auto entry = AppAIHooks::Get().terrainCellHardness)
    {
        return entry(cell, hardness);
    }
    const GameObjectPtr object = GetTerrainCellObject(cell);
    if (!object)
    {
        return false;
    }
    const std::int32_t* value = FindValue<VariableMap::Long>(*object, HARDNESS);
    // A cell object without the value still counts as found: hardness 0, result true.
    hardness = value ? *value : 0;
    return true;
}

void OnTerrainCellWearChanged(std::int32_t cell)
{
    AppAIHooks::Tell(&AppAIHooks::terrainCellWearChanged, cell);
}

float GetToiletIrrigation()
{
    return AppAIHooks::Ask(&AppAIHooks::toiletIrrigation, 0.0f);
}

bool SurveyEnvironment(const GameObjectPtr& subject, float radius, EnvironmentSurvey& survey)
{
    return AppAIHooks::Ask(&AppAIHooks::surveyEnvironment, false, subject, radius, survey);
}

std::uint32_t GetChosenEditorWay()
{
    return AppAIHooks::Ask(&AppAIHooks::chosenEditorWay, std::uint32_t{0});
}
