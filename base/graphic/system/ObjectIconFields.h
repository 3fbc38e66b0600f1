#pragma once
// The icon fields the graphic system keeps in a game object's four render-state words: the icon
// kind (0 none), the icon sprite, the two 16-bit handles the last icon draw stored (0xFFFF none)
// and the second icon sprite of two-layer icons.
#include "base/GameObject/GameObject.h"

#include <cstdint>

inline std::uint32_t IconKindOf(const GameObject& object)
{
    return object.renderState[0];
}
inline std::uint32_t IconSpriteOf(const GameObject& object)
{
    return object.renderState[1];
}
inline std::uint32_t SecondIconSpriteOf(const GameObject& object)
{
    return object.renderState[3];
}
inline void SetIconKind(GameObject& object, std::uint32_t kind)
{
    object.renderState[0] = kind;
}
inline void SetIconSprites(GameObject& object, std::uint32_t sprite, std::uint32_t secondSprite)
{
    object.renderState[1] = sprite;
    object.renderState[3] = secondSprite;
}
// The first handle in the low half, the second in the high half.
inline std::uint16_t IconHandleOf(const GameObject& object, int which)
{
    return static_cast<std::uint16_t>(object.renderState[2] >> (which == 0 ? 0 : 16));
}
inline void SetIconHandles(GameObject& object, std::uint16_t first, std::uint16_t second)
{
    object.renderState[2] = static_cast<std::uint32_t>(first) | (static_cast<std::uint32_t>(second) << 16);
}
