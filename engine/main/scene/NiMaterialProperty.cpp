/*
 * Gives each material a process-wide index on construction and tells the renderer when the
 * material dies. The colours, shininess and alpha are what is cloned, streamed and compared; the
 * index, revision and renderer data belong to one object and stay out of all three.
 */
#include "engine/main/scene/NiMaterialProperty.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"

#include <atomic>

NI_IMPLEMENT_TYPE_RECORD(NiMaterialProperty, NiProperty)

namespace
{
// Atomic, so materials built on different threads still draw different numbers.
std::atomic<std::int32_t> s_iMaterialCounter{1};
}

NiObject* NiMaterialProperty::CreateObject()
{
    return new NiMaterialProperty;
}

// Increments before use, so the first material gets index 2, the next 3.
NiMaterialProperty::NiMaterialProperty() : m_iIndex(++s_iMaterialCounter) {}

NiMaterialProperty::~NiMaterialProperty()
{
    // Runs while the members are still alive, so the renderer can read the index or renderer data
    // from this pointer.
    NiRenderer::NotifyMaterialDeleted(this);
}

NiObject* NiMaterialProperty::CloneInstance(CloneContext& context)
{
    // The constructor gives the clone its own index, a revision of 1 and null renderer data; the
    // copies below leave those three as they are.
    auto* clone = new NiMaterialProperty;
    CopyMembers(clone, context);
    clone->m_amb = m_amb;
    clone->m_diff = m_diff;
    clone->m_spec = m_spec;
    clone->m_emit = m_emit;
    clone->m_fShine = m_fShine;
    clone->m_fAlpha = m_fAlpha;
    return clone;
}

void NiMaterialProperty::ReadFromStream(NiStream& stream)
{
    NiProperty::ReadFromStream(stream);
    m_amb.ReadFromStream(stream);
    m_diff.ReadFromStream(stream);
    m_spec.ReadFromStream(stream);
    m_emit.ReadFromStream(stream);
    stream.Read(m_fShine);
    stream.Read(m_fAlpha);
}

void NiMaterialProperty::WriteToStream(NiStream& stream)
{
    NiProperty::WriteToStream(stream);
    m_amb.WriteToStream(stream);
    m_diff.WriteToStream(stream);
    m_spec.WriteToStream(stream);
    m_emit.WriteToStream(stream);
    stream.Write(m_fShine);
    stream.Write(m_fAlpha);
}

bool NiMaterialProperty::IsEqualTo(const NiObject* other) const
{
    if (!NiProperty::IsEqualTo(other))
    {
        return false;
    }
    const auto* m = static_cast<const NiMaterialProperty*>(other);
    // Equality is by value, so two materials with different indices can be equal.
    return m_amb == m->m_amb && m_diff == m->m_diff && m_spec == m->m_spec && m_emit == m->m_emit &&
           m_fShine == m->m_fShine && m_fAlpha == m->m_fAlpha;
}

void NiMaterialProperty::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiProperty::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiMaterialProperty"));
    strings.push_back(m_amb.MakeViewerString("m_amb"));
    strings.push_back(m_diff.MakeViewerString("m_diff"));
    strings.push_back(m_spec.MakeViewerString("m_spec"));
    strings.push_back(m_emit.MakeViewerString("m_emit"));
    strings.push_back(MakeFloatViewerString("m_fShine", m_fShine));
    strings.push_back(MakeFloatViewerString("m_fAlpha", m_fAlpha));
}
