#include "game/screens/GuiOperatorsGuide.h"

#include "base/utils/Singleton.h"

GuiOperatorsGuide* GUIOPERATORSGUIDE()
{
    return AccessSingleton<GuiOperatorsGuide>();
}

GuiOperatorsGuide::~GuiOperatorsGuide()
{
    ReleaseSingleton(this);
}

void GuiOperatorsGuide::SetBuildHint(std::int32_t kind, std::int32_t value)
{
    m_hintKind = kind;
    m_hintValue = kind == kNoHint ? 0 : value;
}

const char* GuiOperatorsGuide::HintLabel(std::int32_t kind)
{
    switch (kind)
    {
    case kBuildOnGround:
        return "buildonground";
    case kBuildInsidePark:
        return "buildinsidepark";
    case kBuildOnFlatGround:
        return "buildonflatground";
    case kBlockedAcquirement:
        return "blockedacquirement";
    case kNotEnoughSpace:
        return "buildnotenoughspace";
    default:
        return nullptr;
    }
}
