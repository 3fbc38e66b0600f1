/*
 * Takes a drawable leaf from loading through culling to drawing, and copies, compares and saves
 * it. Loading runs in stages: ReadFromStream takes the links and a bare shader, ResolveLinks turns
 * the links into model data and skin, and AfterLinkFixup checks that the two fit before it asks
 * for the final shader. While drawing, CollectVisible stores the plane mask and either leaves the
 * geometry with the accumulator or calls DrawImmediate, which gives the stored states and mask to
 * the renderer. Model data may be shared between clones, so a change to its vertices, normals,
 * bound or consistency shows in each geometry that holds it.
 */
#include "engine/main/geometry/NiGeometry.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/core/NiTimeController.h"
#include "engine/main/render/NiAccumulator.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiCollisionObject.h"

NI_IMPLEMENT_TYPE_RECORD(NiGeometry, NiAVObject)

NiGeometry::NiGeometry(NiGeometryData* modelData) : m_spModelData(modelData), m_uiCullPlaneMask(63) {}

// The factory is called in the destructor body because the smart pointer members release their
// references after it, so m_spShader is still held during the call.
NiGeometry::~NiGeometry()
{
    RemoveShaderThroughFactory(this);
}

void NiGeometry::DrawImmediate(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    renderer->SetCurrentPropertyState(m_spPropState);
    renderer->SetCurrentEffectState(m_spEffectState);
    // The whole controller chain runs after the states are set and before the plane mask is. A
    // null renderer has already returned, so controllers get no call without one.
    for (NiTimeController* walk = GetControllers(); walk; walk = walk->GetNext())
    {
        walk->BeforeDraw();
    }
    renderer->SetCullPlaneMask(m_uiCullPlaneMask);
}

void NiGeometry::ReplaceModelData(NiGeometryData* modelData)
{
    // Null is ignored rather than clearing the pointer: a geometry that has model data keeps it.
    if (!modelData)
    {
        return;
    }
    if (NiCollisionObject* collision = GetCollisionObject())
    {
        collision->OnModelDataChange();
        collision->UpdateWorldData();
    }
    if (modelData != m_spModelData)
    {
        m_spModelData = modelData;
    }
}

// The flag lives in the model data, so other geometries sharing that data become per-draw as well.
void NiGeometry::MarkVertexDataAnimated()
{
    if (m_spModelData)
    {
        m_spModelData->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
    }
}

void NiGeometry::CalculateNormals()
{
    if (m_spModelData)
    {
        m_spModelData->CalculateNormals();
    }
}

// Starts from fixed data and moves to per-draw for either of two reasons: a controller that
// changes vertices, or a skin that the processor has to deform. The skin test can raise the choice
// but not lower it, so a vertex-changing controller wins even when the device does the skinning.
void NiGeometry::ChooseConsistency(bool hardwareSkinning)
{
    if (!m_spModelData)
    {
        return;
    }
    std::uint16_t consistency = NiGeometryData::CONSISTENCY_FIXED;
    for (NiTimeController* walk = GetControllers(); walk; walk = walk->GetNext())
    {
        if (walk->ChangesVertexData())
        {
            consistency = NiGeometryData::CONSISTENCY_PER_DRAW;
            break;
        }
    }
    if (m_spSkinInstance)
    {
        // Without partitions, or without a device that skins, the processor deforms every draw.
        const bool partitioned = m_spSkinInstance->GetSkinPartition() != nullptr;
        bool deviceSkins = hardwareSkinning;
        // A true argument is taken as it stands. Otherwise the current renderer is asked, and
        // having no renderer counts as a device that does not skin, which gives per-draw data.
        if (!hardwareSkinning)
        {
            const NiRenderer* renderer = NiRenderer::GetCurrent();
            deviceSkins = renderer && (renderer->QueryFeatureFlags() & NiRenderer::FEATURE_HARDWARE_SKINNING);
        }
        if (!partitioned || !deviceSkins)
        {
            consistency = NiGeometryData::CONSISTENCY_PER_DRAW;
        }
    }
    m_spModelData->SetConsistency(consistency);
}

void NiGeometry::PushPropertyState(NiPropertyState* state)
{
    // Keeps a reference to the incoming state until the function ends, so replacing m_spPropState
    // cannot release the last one while the merge result is being stored.
    NiPropertyStatePtr keep(state);
    m_spPropState = MergeProperties(state, true);
}

void NiGeometry::PushEffectState(NiDynamicEffectState* state)
{
    m_spEffectState = state;
}

void NiGeometry::CollectVisible(NiCamera& camera)
{
    // Stored before the accumulator is asked, because a collected geometry is drawn later and
    // DrawImmediate then reads the mask from this member, not from the camera.
    m_uiCullPlaneMask = camera.GetFrustumPlanes().m_uiActivePlanes;
    NiRenderer* renderer = camera.GetRenderer();
    if (!renderer)
    {
        return;
    }
    NiAccumulator* accumulator = renderer->GetAccumulator();
    // True means the accumulator took the geometry, and drawing it here too would draw it twice.
    // With no accumulator, or one that declines, it is drawn at once.
    if (accumulator && accumulator->CollectObject(this))
    {
        return;
    }
    DrawImmediate(renderer);
}

void NiGeometry::RecomputeWorldBound()
{
    if (m_spModelData)
    {
        // A skin moves the vertices, so it updates the model bound first. The work is done on a
        // copy and written back, and the world bound below is then built from the new value.
        // Without model data the world bound keeps its old value.
        if (m_spSkinInstance)
        {
            BoundSphere bound = m_spModelData->GetBound();
            m_spSkinInstance->UpdateModelBound(bound);
            m_spModelData->SetBound(bound);
        }
        m_kWorldBound.Transform(m_spModelData->GetBound(), m_kWorld);
    }
}

void NiGeometry::BakeTransform(const Matrix3x3& rotate, const NiPoint3& translate, bool keepLocal)
{
    if (!m_spModelData)
    {
        return;
    }
    Matrix3x3 b = rotate;
    NiPoint3 d = translate;
    // With keepLocal the local transform stays and the vertices absorb the change. Solving rotate
    // * (s * r * p + t) + translate = s * r * q + t for q gives the b and d below. For example,
    // with r the identity, t = (1,0,0), s = 2, no rotation and translate (4,0,0), d is (2,0,0),
    // which the scale turns back into 4.
    if (keepLocal)
    {
        const Matrix3x3& r = m_kLocal.m_Rotate;
        const NiPoint3& t = m_kLocal.m_Translate;
        b = r.Transpose() * rotate * r;
        d = (r.Transpose() * (rotate * t + translate - t)) * (1.0f / m_kLocal.m_fScale);
    }
    // Normals take the inverse transpose of b so that they stay perpendicular to the surface if b
    // is not a pure rotation. They get no translation, being directions.
    Matrix3x3 inverse;
    b.Invert(inverse);
    const Matrix3x3 normalMatrix = inverse.Transpose();
    const std::uint16_t count = m_spModelData->GetActiveVertexCount();
    NiPoint3* positions = m_spModelData->GetVertices();
    NiPoint3* normals = m_spModelData->GetNormals();
    for (std::uint16_t i = 0; i < count; ++i)
    {
        if (positions)
        {
            positions[i] = b * positions[i] + d;
        }
        if (normals)
        {
            normals[i] = normalMatrix * normals[i];
        }
    }
    // The old bound no longer fits the moved vertices, so it is rebuilt from the active ones; with
    // none, it is left alone.
    if (positions && count)
    {
        BoundSphere bound;
        bound.ComputeFromPoints(count, positions);
        m_spModelData->SetBound(bound);
    }
}

void NiGeometry::ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid)
{
    NiAVObject::ComputeUpdateFlags(selective, transforms, rigid);
    // Applied after the base call so that its results cannot undo them: a skinned leaf is
    // selectively updated and not rigid.
    if (m_spSkinInstance)
    {
        SetFlag(SELECTIVE_UPDATE, true);
        SetFlag(SELECTIVE_UPDATE_TRANSFORMS, true);
        selective = true;
        rigid = false;
    }
}

void NiGeometry::ReleaseRendererData(NiRenderer* renderer)
{
    NiAVObject::ReleaseRendererData(renderer);
    if (renderer && m_spModelData)
    {
        renderer->DropGeometryData(m_spModelData);
    }
    if (renderer && m_spSkinInstance)
    {
        renderer->DropSkinInstanceData(m_spSkinInstance);
        if (NiSkinPartition* partition = m_spSkinInstance->GetSkinPartition())
        {
            renderer->DropSkinPartitionData(partition);
        }
    }
}

void NiGeometry::ReadFromStream(NiStream& stream)
{
    NiAVObject::ReadFromStream(stream);
    // Two links are taken here, model data and then skin. ResolveLinks and WriteToStream must keep
    // that same order, or each pointer would receive the other's object.
    stream.TakeLinkIndex();
    stream.TakeLinkIndex();
    m_spShader = nullptr;
    // The version test comes first so that older files, which lack the flag, do not lose a byte to
    // it.
    if (stream.GetFileVersion() >= NiStream::Version(5, 0, 0, 21) && stream.ReadBool8())
    {
        // A bare shader that only names the real one; the shader factory swaps it after linking.
        m_spShader = new NiShader;
        m_spShader->ReadShaderReference(stream);
    }
}

void NiGeometry::ResolveLinks(NiStream& stream)
{
    NiAVObject::ResolveLinks(stream);
    m_spModelData = stream.NextLinkedObjectAs<NiGeometryData>();
    m_spSkinInstance = stream.NextLinkedObjectAs<NiSkinInstance>();
}

bool NiGeometry::RegisterForWrite(NiStream& stream)
{
    // The linked objects are registered only when the base call returns true; false ends the walk
    // here.
    if (!NiAVObject::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spModelData)
    {
        m_spModelData->RegisterForWrite(stream);
    }
    if (m_spSkinInstance)
    {
        m_spSkinInstance->RegisterForWrite(stream);
    }
    return true;
}

void NiGeometry::WriteToStream(NiStream& stream)
{
    NiAVObject::WriteToStream(stream);
    stream.WriteLink(m_spModelData);
    stream.WriteLink(m_spSkinInstance);
    // A shader without a name is written as absent, since the reference stored in the file is by
    // name.
    const bool shader = m_spShader && m_spShader->GetName();
    stream.WriteBool8(shader);
    if (shader)
    {
        m_spShader->WriteShaderReference(stream);
    }
}

bool NiGeometry::IsEqualTo(const NiObject* other) const
{
    if (!NiAVObject::IsEqualTo(other))
    {
        return false;
    }
    // The cast waits for the base comparison to succeed. Skin and model data are then compared by
    // content, not by pointer, while shader, states and plane mask are not looked at here.
    const auto* g = static_cast<const NiGeometry*>(other);
    if ((m_spSkinInstance == nullptr) != (g->m_spSkinInstance == nullptr))
    {
        return false;
    }
    if (m_spSkinInstance && !m_spSkinInstance->IsEqualTo(g->m_spSkinInstance))
    {
        return false;
    }
    if ((m_spModelData == nullptr) != (g->m_spModelData == nullptr))
    {
        return false;
    }
    return !m_spModelData || m_spModelData->IsEqualTo(g->m_spModelData);
}

void NiGeometry::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiAVObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiGeometry"));
}

void NiGeometry::CopyMembers(NiGeometry* clone, CloneContext& context)
{
    clone->ReplaceModelData(m_spModelData);
    NiAVObject::CopyMembers(clone, context);
}

void NiGeometry::FinishClone(CloneContext& context)
{
    NiAVObject::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found == context.m_kCloneMap.end())
    {
        return;
    }
    auto* clone = static_cast<NiGeometry*>(found->second);
    if (m_spSkinInstance)
    {
        // A skin already cloned in this context is reused, so geometries sharing a skin can share
        // its clone. Otherwise it is cloned and finished here.
        auto skin = context.m_kCloneMap.find(m_spSkinInstance);
        if (skin != context.m_kCloneMap.end())
        {
            clone->m_spSkinInstance = static_cast<NiSkinInstance*>(skin->second);
        }
        else
        {
            clone->m_spSkinInstance = static_cast<NiSkinInstance*>(m_spSkinInstance->CloneInstance(context));
            m_spSkinInstance->FinishClone(context);
        }
    }
    if (m_spShader)
    {
        // An exact NiShader is copied by name and implementation into a new object, while a
        // derived type is requested again from the factory for the clone.
        if (m_spShader->GetTypeRecord() == &NiShader::ms_kTypeRecord)
        {
            NiShaderPtr bare = new NiShader;
            bare->SetName(m_spShader->GetName());
            bare->SetImplementation(m_spShader->GetImplementation());
            clone->m_spShader = bare;
        }
        else
        {
            AssignShaderThroughFactory(clone, m_spShader->GetName(), m_spShader->GetImplementation());
        }
    }
}

void NiGeometry::AfterLinkFixup(NiStream& stream)
{
    NiAVObject::AfterLinkFixup(stream);
    // Deformation writes one output vertex per weight, so a skin may only name vertices the data has.
    if (m_spSkinInstance && m_spModelData && !m_spSkinInstance->FitsVertexCount(m_spModelData->GetVertexCount()))
    {
        stream.MarkCorrupt("a skin weights vertices its geometry does not have");
        return;
    }
    if (m_spShader && NiShaderFactory::GetInstance())
    {
        // The name passed on belongs to the old shader, so this reference keeps it alive while the
        // factory replaces m_spShader.
        NiShaderPtr keep = m_spShader;
        AssignShaderThroughFactory(this, keep->GetName(), keep->GetImplementation());
    }
}
