/*
 * Keeps one Direct3D material per material property and sends it to the device only when it has
 * to. SelectMaterial finds or makes the record, rebuilds it from the property and marks a change;
 * ApplyMaterial later sends whatever is current, so several selections before a draw cost one
 * device call. The owner set and the renderer data pointers must agree, because dropping and
 * destruction both rely on them.
 */
#include "engine/renderer/NiDX9MaterialManager.h"

#include "engine/main/scene/NiMaterialProperty.h"

namespace
{
D3DCOLORVALUE MaterialColour(const NiColor& colour, float alpha)
{
    return {colour.r, colour.g, colour.b, alpha};
}

bool SameColour(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

bool NiDX9MaterialManager::Record::Update(const NiMaterialProperty& property)
{
    const float alpha = property.GetAlpha();
    D3DMATERIAL9 material;
    material.Diffuse = MaterialColour(property.GetDiffuseColor(), alpha);
    material.Ambient = MaterialColour(property.GetAmbientColor(), alpha);
    material.Specular = MaterialColour(property.GetSpecularColor(), alpha);
    material.Emissive = MaterialColour(property.GetEmittance(), alpha);
    material.Power = property.GetShineness();
    // Compared exactly, without a tolerance: the smallest step in a colour or in the power counts
    // as a change.
    const bool changed = !SameColour(material.Diffuse, m_kMaterial.Diffuse) ||
                         !SameColour(material.Ambient, m_kMaterial.Ambient) ||
                         !SameColour(material.Specular, m_kMaterial.Specular) ||
                         !SameColour(material.Emissive, m_kMaterial.Emissive) || material.Power != m_kMaterial.Power;
    m_kMaterial = material;
    return changed;
}

NiDX9MaterialManager::~NiDX9MaterialManager()
{
    // The set holds plain pointers, so a property must go through DropMaterialRecord before it
    // dies.
    for (NiMaterialProperty* property : m_kOwners)
    {
        delete static_cast<Record*>(property->GetRendererData());
        property->SetRendererData(nullptr);
    }
}

NiDX9MaterialManager::Record* NiDX9MaterialManager::RecordOf(NiMaterialProperty* property)
{
    auto* record = static_cast<Record*>(property->GetRendererData());
    if (!record)
    {
        record = new Record;
        // A new record differs from every material: its first update reports a change.
        record->m_kMaterial.Power = -1.0f;
        property->SetRendererData(record);
        m_kOwners.insert(property);
    }
    return record;
}

bool NiDX9MaterialManager::SelectMaterial(NiMaterialProperty* property)
{
    if (!property)
    {
        return false;
    }
    Record* record = RecordOf(property);
    // Update stands first so that it runs even when the record differs from the current one; with
    // the operands swapped, a newly selected record would keep stale colours.
    const bool changed = record->Update(*property) || record != m_pkCurrent;
    if (changed)
    {
        m_bChanged = true;
        m_pkCurrent = record;
    }
    return changed;
}

bool NiDX9MaterialManager::SelectDefaultMaterial()
{
    auto* property = static_cast<NiMaterialProperty*>(GetDefaultProperty(NiProperty::MATERIAL));
    if (!property)
    {
        return false;
    }
    SelectMaterial(property);
    // Forces the next ApplyMaterial to send, even if the default record was already current and
    // unchanged.
    m_bChanged = true;
    return true;
}

void NiDX9MaterialManager::ApplyMaterial(IDirect3DDevice9* device)
{
    if (!m_bChanged)
    {
        return;
    }
    m_bChanged = false;
    if (device && m_pkCurrent)
    {
        device->SetMaterial(&m_pkCurrent->m_kMaterial);
    }
}

void NiDX9MaterialManager::DropMaterialRecord(NiMaterialProperty* property)
{
    // The erase doubles as the ownership test: a property without a record from this manager is
    // left alone.
    if (!property || !m_kOwners.erase(property))
    {
        return;
    }
    auto* record = static_cast<Record*>(property->GetRendererData());
    if (record == m_pkCurrent)
    {
        // Otherwise a later record allocated at the same address could pass for the current one.
        m_pkCurrent = nullptr;
    }
    delete record;
    property->SetRendererData(nullptr);
}

void NiDX9MaterialManager::Reset()
{
    m_pkCurrent = nullptr;
    m_bChanged = false;
}
