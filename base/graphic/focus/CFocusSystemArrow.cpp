// The arrow that floats above the focused object.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObjectFactory.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"

#include <cmath>
#include <mutex>

namespace
{
// Walks the tree depth first and appends to out without clearing it. A null object fails both
// casts, so an empty child slot is passed over without a check of its own.
void CollectArrowGeometries(NiAVObject* object, std::vector<NiGeometry*>& out)
{
    if (auto* geometry = dynamic_cast<NiGeometry*>(object))
    {
        out.push_back(geometry);
    }
    else if (auto* node = dynamic_cast<NiNode*>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            CollectArrowGeometries(node->GetAt(i), out);
        }
    }
}

// The object behind the first focus id; null when that id names none.
GameObjectPtr FirstFocusedObject(const CFocusSystemImpl& focus)
{
    GameObjectPtr object;
    const std::uint32_t id = focus.GetFirstFocusObject();
    // Without the object manager the pointer stays null as well, so AnimateArrow needs one test
    // for both cases.
    if (id != 0 && SingletonExists<GameObjectManager>())
    {
        GAMEOBJECTMANAGER()->GetObject(id, object);
    }
    return object;
}
} // namespace

bool CFocusSystemImpl::InitializeFocusArrow()
{
    GraphicObjectPtr arrow = GraphicObjectFactory(L"arrow", L".", false);
    if (!arrow)
    {
        return false;
    }
    arrow->Load(std::wstring());
    if (!arrow->root)
    {
        return false;
    }
    // Stored only once the root is known to exist, so a failed load leaves m_arrow as it was. It
    // has to be set before SetArrowColor below, which returns at once without an arrow.
    m_arrow = arrow;
    if (SingletonExists<LightSystemImpl>())
    {
        LIGHTSYSTEM()->AttachToNode(arrow->root);
    }
    std::vector<NiGeometry*> geometries;
    CollectArrowGeometries(arrow->root, geometries);
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty();
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    alpha->SetTestRef(0);
    NiPointer<NiVertexColorProperty> vertexColour = new NiVertexColorProperty();
    vertexColour->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    vertexColour->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    for (NiGeometry* geometry : geometries)
    {
        // The geometry's own two properties go first, so the shared pair replaces them instead of
        // standing beside them. A later change to a shared property reaches the whole arrow.
        geometry->DetachPropertyOfType(NiProperty::ALPHA);
        geometry->DetachPropertyOfType(NiProperty::VERTEX_COLOR);
        geometry->AttachProperty(alpha);
        geometry->AttachProperty(vertexColour);
    }
    SetArrowColor(0.0f, 1.0f, 1.0f, 0.6f);
    arrow->root->RefreshPropertyStates();
    return true;
}

void CFocusSystemImpl::SetArrowColor(float r, float g, float b, float alpha)
{
    if (!m_arrow || !m_arrow->root)
    {
        return;
    }
    std::vector<NiGeometry*> geometries;
    CollectArrowGeometries(m_arrow->root, geometries);
    for (NiGeometry* geometry : geometries)
    {
        // A geometry without a material is skipped. The static_cast relies on the MATERIAL type
        // tag alone.
        if (auto* material = static_cast<NiMaterialProperty*>(geometry->FindPropertyOfType(NiProperty::MATERIAL)))
        {
            material->SetAmbientColor(NiColor(r, g, b));
            material->SetDiffuseColor(NiColor(r, g, b));
            material->SetEmittance(NiColor(0.0f, 0.0f, 0.0f));
            material->SetAlpha(alpha);
            material->IncRevisionID();
        }
    }
}

void CFocusSystemImpl::AnimateArrow(float time)
{
    if (!m_arrow)
    {
        return;
    }
    GameObjectPtr object = FirstFocusedObject(*this);
    // With nothing focused, or an object that has no position, the arrow keeps its last place and
    // angles.
    if (!object || !object->HasVec3(TRANSLATION))
    {
        return;
    }
    const NiPoint3 p = *object->Vec3At(TRANSLATION);
    const NiPoint3 d = object->HasVec3(DIMENSION) ? *object->Vec3At(DIMENSION) : NiPoint3(0.0f, 0.0f, 0.0f);
    // The sine plus one runs from 0 to 2, so the bob adds 0 to 66 units and never dips below the
    // base height. With a DIMENSION z of 100 the arrow moves between p.z + 233 and p.z + 299;
    // without DIMENSION, between p.z and p.z + 66. One bob takes 2 pi / 5, about 1.26 seconds.
    const NiPoint3 position(p.x, p.y, p.z + (std::sin(5.0f * time) + 1.0f) * 0.33f * 100.0f + d.z * 2.33f);
    const NiPoint3 angles(0.0f, 0.0f, 2.0f * time);
    // The update flag is raised only for a real change, so a repeated call with the same time and
    // an unmoved object asks for no transform update.
    if (m_arrow->translation != position)
    {
        m_arrow->translation = position;
        m_arrow->updateFlags |= GraphicObject::kUpdateTransform;
    }
    if (m_arrow->angles != angles)
    {
        m_arrow->angles = angles;
        m_arrow->updateFlags |= GraphicObject::kUpdateTransform;
    }
}

void CFocusSystemImpl::SetArrowShaderVariant(bool on)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_arrow || m_mainList.empty() || on == m_arrowVariant)
    {
        return;
    }
    // Remembered even when there is no shader system, because RestoreGraphics selects the variant
    // from this flag.
    m_arrowVariant = on;
    if (SingletonExists<CShaderSystem>())
    {
        m_arrow->SelectShaderVariant(SHADERSYSTEM(), on ? SHADERVARIANT_ShadowMap : SHADERVARIANT_Plain, false);
    }
}
