#pragma once
// The build list of the customise mode and of the detail panel's variants: the same list, with a
// cache and a selection of its own.
#include "game/screens/GuiBuildData.h"

class GuiCustomizeBuildData : public GuiBuildData
{
};
