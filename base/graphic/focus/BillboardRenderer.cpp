/*
 * Collects the frame's sprite and billboard draws and draws the quad batches one draw group at a
 * time. Objects are registered with a sprite id first, and DrawBillboard looks that id up. Sprite
 * handles are places in the frame's list, so they hold only until BeginFrame empties it.
 */
#include "base/graphic/focus/BillboardRenderer.h"

#include "engine/main/scene/NiCamera.h"

void BillboardRenderer::DrawGroup(NiCamera* camera, std::int32_t group, bool shadowPass)
{
    if (!camera)
    {
        return;
    }
    for (const Batch& batch : batches)
    {
        if (batch.drawGroup != group || batch.quadCount == 0 || !batch.geometry)
        {
            continue;
        }
        if (!shadowPass)
        {
            batch.geometry->CullAndCollect(*camera);
            ++drawCount;
            continue;
        }
        if (!batch.shadowShader)
        {
            continue;
        }
        // Held here while the shadow shader is in place, so that the batch can be given its own
        // shader back.
        NiPointer<NiShader> own = batch.geometry->GetShader();
        batch.geometry->SetShader(batch.shadowShader);
        batch.geometry->CullAndCollect(*camera);
        batch.geometry->SetShader(own);
        ++drawCount;
    }
}

std::uint16_t BillboardRenderer::GetSpriteId(const std::wstring& folder, const std::wstring& name) const
{
    std::uint16_t index = 0;
    // The last index has no id: id 0 means none, and ids are 16 bits.
    if (!m_sprites || !m_sprites->FindSprite(index, name, folder) || index == 0xFFFF)
    {
        return 0;
    }
    // Index 0 becomes id 1 and index 65534 becomes id 65535, the highest.
    return static_cast<std::uint16_t>(index + 1);
}

std::uint16_t BillboardRenderer::DrawSprite(const SpriteDraw& draw)
{
    // The last handle given out is 65534, so no real draw can carry kNoHandle.
    if (draw.sprite == 0 || m_spriteDraws.size() >= kNoHandle)
    {
        return kNoHandle;
    }
    m_spriteDraws.push_back(draw);
    return static_cast<std::uint16_t>(m_spriteDraws.size() - 1);
}

bool BillboardRenderer::DrawBillboard(std::uint32_t objectId, const NiPoint3& position, std::uint32_t frame,
                                      const NiColorA& colour)
{
    const auto found = m_objects.find(objectId);
    // An object can be registered with sprite 0, when the atlases held no billboard for it.
    if (found == m_objects.end() || found->second == 0)
    {
        return false;
    }
    m_billboardDraws.push_back({objectId, found->second, position, frame, colour});
    return true;
}
