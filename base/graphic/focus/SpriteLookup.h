#pragma once
// What the billboard renderer asks of the sprite atlases: the index of a sprite by (name,
// folder). The sprite repository answers it; tests bring a table of their own.
#include <cstdint>
#include <string>

class SpriteLookup
{
public:
    virtual ~SpriteLookup() = default;
    // False when no atlas holds the sprite.
    virtual bool FindSprite(std::uint16_t& index, const std::wstring& name, const std::wstring& folder) const = 0;
};
