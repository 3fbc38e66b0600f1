#include "game/ai/AppAIHooks.h"

void AdvanceTerraform(float eventTime)
{
    AppAIHooks::Tell(&AppAIHooks::advanceTerraform, eventTime);
}

bool TerraformChangedGround()
{
    return AppAIHooks::Ask(&AppAIHooks::terraformChangedGround, false);
}
