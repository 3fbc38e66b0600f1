#include "game/screens/SelectGameObject.h"

#include "base/utils/Singleton.h"
#include "game/screens/GuiCustomize.h"

namespace
{
std::uint32_t g_selectedObjectId = 0;
} // namespace

void SelectGameObject(std::uint32_t objectId, bool /*keepDialogs*/)
{
    g_selectedObjectId = objectId;
    // The customisation screen follows the selection while it shows an object.
    if (SingletonExists<GuiCustomize>() && GUICUSTOMIZE()->GetMode() == kCustomizeModeObject)
    {
        GUICUSTOMIZE()->Refresh();
    }
}

std::uint32_t GetSelectedObjectId()
{
    return g_selectedObjectId;
}
