// Icons over objects and the billboards of far objects, drawn through the billboard renderer
// during the scene update.
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/ObjectIconFields.h"
#include "base/graphic/system/SpriteDrawRules.h"
#include "engine/main/math/EngineMath.h"

#include <cmath>

namespace
{
// Two-layer icons: the object's own sprite and its second sprite, blended by the overlay amount.
constexpr std::uint32_t kTwoLayerIcon = 11;
// Exclusive upper bound of the one-sprite kinds: 1 to 9 index iconSprites, while 0 means no icon.
constexpr std::uint32_t kIconKinds = 10;
// Marks a missing second sprite in the 32-bit field; DrawIcon takes 0xFFFF, the same mark in 16
// bits, likewise.
constexpr std::uint32_t kNoSecondSprite = 0xFFFFFFFFu;
} // namespace

// Draws one or two camera-distance-scaled sprites at the position and stores their handles on the
// object. Each early return leaves the object's stored handles as they were.
void GraphicSystemImpl::DrawIcon(const NiPoint3& position, const IconListEntry* entry, NiCamera* /*camera*/)
{
    if (!GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::Icons) || hideIcons || !entry || entry->iconKind == 0 ||
        !billboardRenderer || !entry->graphic || !entry->object)
    {
        return;
    }
    // Kinds 10 and above 11 name no sprite: nothing is drawn for them.
    if (entry->iconKind != kTwoLayerIcon && (entry->iconKind >= kIconKinds || entry->iconKind >= iconSprites.size()))
    {
        return;
    }
    const GraphicObject& graphic = *entry->graphic;
    float alpha = 1.0f;
    if (fadeOutIndication)
    {
        alpha = SpriteFadeAlpha(graphic.farDistance, graphic.cameraDistance);
        // A fully faded icon is not submitted at all.
        if (alpha <= 0.0f)
        {
            return;
        }
    }
    const float size = IconSize(graphic.cameraDistance, billboardDistanceScale, billboardMinSize, billboardMaxSize,
                                iconScale, GRAPHICCONFIG()->iconScale);
    BillboardRenderer::SpriteDraw draw;
    draw.position = position;
    draw.width = size;
    draw.height = size;
    draw.colour = NiColorA(1.0f, 1.0f, 1.0f, alpha);

    std::uint16_t first = BillboardRenderer::kNoHandle;
    std::uint16_t second = BillboardRenderer::kNoHandle;
    if (entry->iconKind == kTwoLayerIcon)
    {
        const float overlay = entry->overlay;
        const auto firstSprite = static_cast<std::uint16_t>(entry->iconSprite);
        const auto secondSprite = static_cast<std::uint16_t>(entry->secondIconSprite);
        // The missing-sprite test reads the full 32-bit field, not the narrowed id. With no second
        // sprite or an overlay of 0, the first sprite is drawn alone at the default weight.
        if (entry->secondIconSprite == kNoSecondSprite || entry->secondIconSprite == 0xFFFF || overlay == 0.0f)
        {
            draw.sprite = firstSprite;
            first = billboardRenderer->DrawSprite(draw);
        }
        else if (overlay != 1.0f)
        {
            // Both layers share place, size and colour, and their weights add up to 1: an overlay
            // of 0.25 draws the first sprite at 0.75 and the second at 0.25.
            draw.sprite = firstSprite;
            draw.weight = 1.0f - overlay;
            first = billboardRenderer->DrawSprite(draw);
            draw.sprite = secondSprite;
            draw.weight = overlay;
            second = billboardRenderer->DrawSprite(draw);
        }
        else
        {
            // At an overlay of exactly 1 the first sprite would weigh nothing, so it is skipped
            // and its handle stays kNoHandle.
            draw.sprite = secondSprite;
            second = billboardRenderer->DrawSprite(draw);
        }
    }
    else
    {
        // The index is in range because the kind was checked against iconSprites at the top.
        draw.sprite = iconSprites[entry->iconKind];
        first = billboardRenderer->DrawSprite(draw);
    }
    // Both handles are stored even if one layer was not drawn, so that layer's earlier handle is
    // replaced by kNoHandle.
    SetIconHandles(*entry->object, first, second);
}

// Draws the billboard under the object's id, with a frame picked from its heading. The icon switch
// and hideIcons, which stop DrawIcon, are not consulted here.
void GraphicSystemImpl::DrawObjectBillboard(NiCamera* /*camera*/, GraphicObject* graphic)
{
    if (!graphic || !billboardRenderer || (graphic->graphicFlags & GraphicObject::kGraphicHasBillboard) == 0)
    {
        return;
    }
    float alpha = 1.0f;
    if (fadeOutIndication)
    {
        alpha = SpriteFadeAlpha(graphic->farDistance, graphic->cameraDistance);
        if (alpha <= 0.0f)
        {
            return;
        }
    }
    // The billboard's frames go round the object: its phase is its heading over a full turn.
    float turn = std::isfinite(graphic->angles.z) ? std::fmod(graphic->angles.z, EngineMathConstants::TwoPi) : 0.0f;
    // fmod keeps the sign of its input, so a negative heading is moved up by one turn: minus a
    // quarter turn becomes three quarters, a phase of 0.75.
    if (turn < 0.0f)
    {
        turn += EngineMathConstants::TwoPi;
    }
    const std::uint32_t frame = IconFrameIndex(iconFrames, turn / EngineMathConstants::TwoPi);
    billboardRenderer->DrawBillboard(static_cast<std::uint32_t>(graphic->objectId), graphic->translation, frame,
                                     NiColorA(1.0f, 1.0f, 1.0f, alpha));
}
