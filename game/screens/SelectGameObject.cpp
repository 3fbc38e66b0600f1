#include "game/screens/SelectGameObject.h"

namespace
{
std::uint32_t g_selectedObjectId = 0;
} // namespace

void SelectGameObject(std::uint32_t objectId, bool /*keepDialogs*/)
{
    g_selectedObjectId = objectId;
}

std::uint32_t GetSelectedObjectId()
{
    return g_selectedObjectId;
}
