/*
 * Walks a scene subtree and prints the collision settings of the objects that carry collision
 * data. WriteCollisionSummary visits the objects and counts those it reports, while WriteObject
 * prints one of them and adds a line for its box tree if there is one. Writing a summary is not
 * read-only, because it asks the collision data to create that tree.
 */
#include "engine/collision/CollisionSummaryText.h"

#include "engine/collision/NiBoundingVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiOBBNode.h"
#include "engine/collision/NiOBBRoot.h"
#include "engine/main/scene/NiNode.h"

#include <ostream>
#include <vector>

namespace
{
// The words are looked up by numeric value, so the order in each list must follow the values of
// its enum.
const char* const PropagationWords[] = {"PROPAGATE_ON_SUCCESS", "PROPAGATE_ON_FAILURE", "PROPAGATE_ALWAYS",
                                        "PROPAGATE_NEVER"};
const char* const CollisionWords[] = {"USE_OBB", "USE_TRI", "USE_ABV", "NOTEST", "USE_NIBOUND"};
const char* const VolumeWords[] = {"SPHERE_BV", "BOX_BV", "CAPSULE_BV", "LEGACY_BV", "UNION_BV", "HALFSPACE_BV"};

// N comes from the array itself, so a longer list needs no change here. Value 4 is past the four
// propagation words and gives UNKNOWN, but picks USE_NIBOUND from the five collision words.
template <std::size_t N> const char* Word(const char* const (&words)[N], std::int32_t value)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? words[value] : "UNKNOWN";
}

std::ostream& operator<<(std::ostream& out, const NiPoint3& p)
{
    return out << '(' << p.x << ", " << p.y << ", " << p.z << ')';
}

void WriteObject(NiAVObject& object, NiCollisionData& data, std::ostream& out, std::uint32_t leafSize)
{
    const char* name = object.GetName();
    // An object without a name prints as empty quotes, since a null pointer must not be streamed
    // as text.
    out << object.GetTypeRecord()->m_pcName << " \"" << (name ? name : "")
        << "\": " << Word(PropagationWords, data.GetPropagationMode()) << ", "
        << Word(CollisionWords, data.GetCollisionMode());
    if (const NiBoundingVolume* volume = data.GetModelABV())
    {
        out << ", volume " << Word(VolumeWords, volume->GetType());
    }
    out << '\n';
    // This has to come before GetOBBTree, which is then checked for null; without a tree the
    // object gets only its first line.
    data.CreateOBB(leafSize);
    const NiOBBRoot* tree = data.GetOBBTree();
    if (!tree)
    {
        return;
    }
    const NiOBBRoot::Statistics statistics = tree->GetStatistics();
    const OrientedBox& top = tree->GetTop()->GetModelBox();
    out << "  box tree: " << statistics.m_uiLeaves << " leaves, " << statistics.m_uiNodes << " nodes ("
        << statistics.m_uiUnsplit << " unsplit), depth " << statistics.m_uiDepth << "; top box centre " << top.m_kCenter
        << ", axes " << top.m_akAxis[0] << ' ' << top.m_akAxis[1] << ' ' << top.m_akAxis[2] << ", half-extents ("
        << top.m_afExtent[0] << ", " << top.m_afExtent[1] << ", " << top.m_afExtent[2] << ")\n";
}
} // namespace

std::uint32_t WriteCollisionSummary(NiAVObject* root, std::ostream& out, std::uint32_t leafSize)
{
    std::uint32_t count = 0;
    std::vector<NiAVObject*> pending;
    if (root)
    {
        pending.push_back(root);
    }
    // An explicit stack replaces recursion, so a deep scene cannot exhaust the call stack.
    while (!pending.empty())
    {
        NiAVObject* object = pending.back();
        pending.pop_back();
        if (auto* data = NiDynamicCast<NiCollisionData>(object->GetCollisionObject()))
        {
            WriteObject(*object, *data, out, leafSize);
            ++count;
        }
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            // Children are pushed last to first, so they are popped in array order: A, B, C go on
            // as C, B, A and A is visited next. The test before the decrement also ends the loop
            // correctly for an empty array, despite the unsigned index.
            for (std::uint32_t i = node->GetArrayCount(); i-- > 0;)
            {
                // Empty slots in the child array are skipped, so the stack never holds null.
                if (NiAVObject* child = node->GetAt(i))
                {
                    pending.push_back(child);
                }
            }
        }
    }
    return count;
}
