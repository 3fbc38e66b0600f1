#include "game/ai/DehydrationColorController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
void SetTriple(Color4f& colour, const std::vector<float>& values, std::size_t triple)
{
    colour.r = values[3 * triple];
    colour.g = values[3 * triple + 1];
    colour.b = values[3 * triple + 2];
}
} // namespace

void DehydrationColorController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& plant = *object;
    const float* dehydration = FindValue<VariableMap::Float>(plant, DEHYDRATION);
    const std::vector<float>* dry = FindValue<VariableMap::FloatList>(plant, DIFFUSECOLORVECTORDEHYDRATED);
    Color4f* colour = FindValue<VariableMap::Color4>(plant, COLORFORTEXSET0);
    if (!dehydration || !dry || !colour)
    {
        return;
    }
    // Below 0.5, and a value that is no number, is healthy.
    float d = *dehydration;
    d = d > 1.0f ? 1.0f : (d >= 0.5f ? d : 0.0f);
    const std::size_t triples = dry->size() / 3;
    if (d > 0.0f && triples > 0)
    {
        std::size_t index = static_cast<std::size_t>((2.0f * d - 1.0f) * static_cast<float>(triples));
        index = index < triples ? index : triples - 1;
        SetTriple(*colour, *dry, index);
        return;
    }
    const std::vector<float>* healthy = FindValue<VariableMap::FloatList>(plant, DIFFUSECOLORVECTOR);
    std::int32_t* chosen = FindValue<VariableMap::Int>(plant, DIFFUSECOLORINDEX);
    if (!healthy || !chosen)
    {
        colour->r = colour->g = colour->b = 1.0f;
        return;
    }
    // An index whose triple does not lie wholly inside the list (beyond it, negative, or in a
    // list whose length is no multiple of 3) starts over at the first.
    if (*chosen < 0 || 3 * static_cast<std::size_t>(*chosen) + 3 > healthy->size())
    {
        *chosen = 0;
    }
    if (healthy->size() >= 3)
    {
        SetTriple(*colour, *healthy, static_cast<std::size_t>(*chosen));
    }
}
