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
