#include "game/build/PlacementHint.h"

#include "game/screens/GuiOperatorsGuide.h"

const wchar_t* PlacementHintLabel(PlacementHint hint)
{
    // The hints are the guide's message codes; it keeps their labels.
    const wchar_t* label = GuiOperatorsGuide::MessageLabel(static_cast<std::int32_t>(hint));
    return label ? label : L"";
}
