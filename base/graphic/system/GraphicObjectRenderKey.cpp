// Filling a graphic object's render key from its texture slots, texture replacements, colours,
// shader and snow factors.
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"

void GraphicObject::FillKeyTextures(RenderKey& key, const GraphicObject& object, bool withEntryNumber)
{
    // Each slot number goes through the clamp before it enters the key, so the key may differ from
    // the object's raw number.
    for (std::int32_t slot = 0; slot < GraphicObjectTextureSlots::kSlotCount; ++slot)
    {
        key.textureSlotNumbers[slot] = ClampSlotNumber(object.textureSlots.numbers[slot]);
    }
    if (withEntryNumber)
    {
        // Set first so that a failed lookup leaves -1 and not the serial of an earlier entry. The
        // lookup uses the name in slot 0 together with the object's folder.
        key.keyEntryNumber = -1;
        if (const GraphicDataEntry* entry = GRAPHICDATA()->FindEntry(object.textureSlots.slots[0].name, object.folder))
        {
            key.keyEntryNumber = static_cast<std::int32_t>(entry->serial);
        }
    }
    std::size_t filled = 0;
    for (const auto& [replacementKey, replacement] : object.textureReplacements)
    {
        // Replacements beyond the key's room are left out, so two objects that differ only in
        // those get the same texture ids.
        if (filled == key.textureIds.size())
        {
            break;
        }
        key.textureIds[filled++] = replacement.textureNumber;
    }
    // Unused places become -1, which clears ids from an earlier fill: replacements 7 and 9 give 7,
    // 9, -1 and so on.
    for (; filled < key.textureIds.size(); ++filled)
    {
        key.textureIds[filled] = -1;
    }
}

void GraphicObject::FillKeyColours(const GraphicObject& object, RenderKey& out)
{
    for (std::size_t index = 0; index < object.colours.size(); ++index)
    {
        const NiColorA& colour = object.colours[index];
        out.packedColours[index] = PackColour(colour.r, colour.g, colour.b, colour.a);
    }
    // The shader travels with the colours, so a changed shader reaches the key only when the
    // colour part is rebuilt.
    out.keyShader = object.shader;
}

void GraphicObject::FillKeySnowStages(const GraphicObject& object, RenderKey& out)
{
    // One more than the system's setting: with snowStages 4, the factors are staged against a
    // count of 5.
    const std::uint32_t stageCount = GRAPHICSYSTEM()->snowStages + 1;
    // The pair is stored crosswise: factor 1 fills stage 0 and factor 0 fills stage 1.
    out.snowStages[0] = SnowStage(stageCount, object.snowFactors[1]);
    out.snowStages[1] = SnowStage(stageCount, object.snowFactors[0]);
}

void GraphicObject::BuildRenderKey(GraphicObject* object, std::uint32_t parts)
{
    if (!object)
    {
        return;
    }
    if ((parts & kRenderKeyTextures) != 0)
    {
        // The entry number is refreshed only along with the textures; otherwise the key keeps the
        // one it had.
        FillKeyTextures(object->renderKey, *object, (parts & kRenderKeyEntryNumber) != 0);
    }
    if ((parts & kRenderKeyColours) != 0)
    {
        FillKeyColours(*object, object->renderKey);
    }
    if ((parts & kRenderKeySnow) != 0)
    {
        FillKeySnowStages(*object, object->renderKey);
    }
    if ((parts & (kRenderKeyTextures | kRenderKeyColours | kRenderKeySnow)) != 0)
    {
        // Hashed last, over a key whose unrequested parts still hold their earlier values.
        object->renderKeyHash = HashRenderKey(object->renderKey);
    }
}
