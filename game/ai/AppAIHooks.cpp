#include "game/ai/AppAIHooks.h"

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
