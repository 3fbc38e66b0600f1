/*
 * Walks a scene recursively and prints it as indented text. WriteSceneTree finishes the object's
 * own line first, then finds out by dynamic casts what else the object has to show, so one
 * function serves nodes, geometry, cameras and extra data. The details follow one level deeper in
 * a fixed order: properties, extra data, geometry data and skin, a camera's scene, then the
 * children. WriteName and WriteTransform add to a line that is already begun: they put a space in
 * front and leave the newline to the caller.
 */
#include "engine/main/debug/SceneTreeText.h"

#include "engine/main/core/NiExtraData.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/geometry/NiTriBasedGeomData.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiProperty.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"

#include <string>

namespace
{
// Two spaces per level, so depth 3 gives six. The depth must not be negative, because the cast to
// an unsigned size would turn it into a huge count.
void Indent(std::ostream& out, int depth)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
}

void WriteName(std::ostream& out, const char* name)
{
    if (name)
    {
        out << " \"" << name << '"';
    }
}

void WriteTransform(std::ostream& out, const Transform& t)
{
    const auto& m = t.m_Rotate.m;
    out << " T=(" << t.m_Translate.x << ',' << t.m_Translate.y << ',' << t.m_Translate.z << ')';
    // The rotation is printed only when it differs from the identity, which keeps the lines of
    // unrotated objects short; a missing R therefore means no rotation.
    if (!t.m_Rotate.Equals(Matrix3x3::IDENTITY))
    {
        out << " R=((" << m[0][0] << ',' << m[0][1] << ',' << m[0][2] << "),(" << m[1][0] << ',' << m[1][1] << ','
            << m[1][2] << "),(" << m[2][0] << ',' << m[2][1] << ',' << m[2][2] << "))";
    }
    out << " S=" << t.m_fScale;
}
// The model data in one line, and the skin binding: which nodes move the mesh and in how many
// partitions the renderer draws it.
void WriteGeometry(std::ostream& out, const NiGeometry& geometry, int depth)
{
    if (const NiGeometryData* data = geometry.GetModelData())
    {
        Indent(out, depth);
        out << "data " << data->GetClassName() << " vertices=" << data->GetVertexCount();
        // The triangle count exists only on triangle-based data, so for other kinds of data the
        // line ends after the vertex count.
        if (const auto* triangles = NiDynamicCast<NiTriBasedGeomData>(data))
        {
            out << " triangles=" << triangles->GetTriangleCount();
        }
        out << '\n';
    }
    const NiSkinInstance* skin = geometry.GetSkinInstance();
    if (!skin)
    {
        return;
    }
    Indent(out, depth);
    out << "skin bones=" << skin->GetBoneCount() << " (";
    for (std::uint32_t i = 0; i < skin->GetBoneCount(); ++i)
    {
        const NiAVObject* bone = skin->GetBones()[i];
        // A null bone and a bone without a name both print as <noname>, so the list still has one
        // entry per bone and positions match the bone indices.
        out << (i ? ", " : "") << (bone && bone->GetName() ? bone->GetName() : "<noname>");
    }
    out << ')';
    if (const NiSkinPartition* partition = skin->GetSkinPartition())
    {
        out << " partitions=" << partition->GetPartitionCount();
    }
    out << '\n';
}
} // namespace

void WriteSceneTree(const NiObject* object, std::ostream& out, int depth)
{
    Indent(out, depth);
    // A null object still gets an indented line, so a caller may pass the root of an empty scene.
    if (!object)
    {
        out << "(none)\n";
        return;
    }
    out << object->GetClassName();
    const auto* named = NiDynamicCast<NiObjectNET>(object);
    if (named)
    {
        WriteName(out, named->GetName());
    }
    // Extra data is tested separately for its own name, since the cast to NiObjectNET above does
    // not cover it.
    if (const auto* extra = NiDynamicCast<NiExtraData>(object))
    {
        WriteName(out, extra->GetName());
    }
    const auto* avObject = NiDynamicCast<NiAVObject>(object);
    if (avObject)
    {
        WriteTransform(out, avObject->GetLocalTransform());
        if (avObject->GetAppCulled())
        {
            out << " culled";
        }
    }
    // The object's line ends here; everything below starts lines of its own.
    out << '\n';
    if (avObject)
    {
        for (const NiPropertyPtr& property : avObject->GetProperties())
        {
            if (property)
            {
                Indent(out, depth + 1);
                out << "property " << property->GetClassName();
                WriteName(out, property->GetName());
                out << '\n';
            }
        }
    }
    if (named)
    {
        for (std::uint32_t i = 0; i < named->GetExtraDataSize(); ++i)
        {
            const NiExtraData* extra = named->GetExtraDataAt(i);
            Indent(out, depth + 1);
            out << "extra " << extra->GetClassName();
            WriteName(out, extra->GetName());
            out << '\n';
        }
    }
    if (const auto* geometry = NiDynamicCast<NiGeometry>(object))
    {
        WriteGeometry(out, *geometry, depth + 1);
    }
    if (const auto* camera = NiDynamicCast<NiCamera>(object))
    {
        if (camera->GetScene())
        {
            Indent(out, depth + 1);
            out << "scene:\n";
            // Two levels deeper than the camera, because the "scene:" label already takes the
            // level between.
            WriteSceneTree(camera->GetScene(), out, depth + 2);
        }
    }
    if (const auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            if (const NiAVObject* child = node->GetAt(i))
            {
                WriteSceneTree(child, out, depth + 1);
            }
            else
            {
                // Empty slots are printed with their index, so the children after them can still
                // be matched to their positions in the node's array.
                Indent(out, depth + 1);
                out << "(empty slot " << i << ")\n";
            }
        }
    }
}
