// Attachments of a graphic object: nodes of other scene graphics hung into the object's tree,
// their shaders, and the numbered parts of the object ("name:number" geometry) they hide.
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataStream.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sstream>

namespace
{
// Load failures counted across all graphic objects in the process. Attach raises it only when
// LoadResource fails, so a missing node or a failed skin rebind does not show here.
std::atomic<std::uint32_t> g_attachFailures{0};

// The engine's four selective-update bits.
constexpr std::uint16_t kSelectiveUpdateBits = NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_UPDATE_TRANSFORMS |
                                               NiAVObject::SELECTIVE_UPDATE_PROPERTY_CONTROLLERS |
                                               NiAVObject::SELECTIVE_UPDATE_RIGID;

// The part number of "name:number" geometry: the decimal number after the first colon (leading
// blanks skipped); none when the text there does not begin with a number.
bool PartNumber(const char* objectName, std::int32_t& number)
{
    // Only the first colon counts: "arm:12b" gives 12, while "a:b:3" gives nothing because the
    // text read is "b:3". A number too large for 32 bits also makes the read fail.
    const char* colon = objectName ? std::strchr(objectName, ':') : nullptr;
    if (!colon)
    {
        return false;
    }
    std::istringstream text(colon + 1);
    return static_cast<bool>(text >> number);
}
} // namespace

std::uint32_t GraphicObject::GetAttachFailureCount()
{
    return g_attachFailures.load();
}

// Loads the graphic, clones it, hangs one node of the clone into the object, then gives that node
// its shader and records it under the id. Each failure return comes before the old record is
// looked up, so a failed call leaves an existing attachment with the same id in place. On success
// the loaded resource stays held until ReleaseAttachment gives it back. Id 0 is refused because
// FindAttachmentNotIn returns 0 for "none".
bool GraphicObject::Attach(const std::wstring& normalMapName, const std::wstring& attachmentName,
                           const std::wstring& attachmentFolder, std::int32_t attachmentId,
                           const GraphicAttachSettings& settings, const std::vector<std::int32_t>& hiddenNumbers)
{
    if (attachmentId == 0)
    {
        return false;
    }
    GraphicData* graphicData = GRAPHICDATA();
    if (!graphicData->LoadResource(attachmentName, attachmentFolder))
    {
        // The incremented value is kept in a local so that the test uses this call's own count
        // even if another thread fails at the same time. Failures 1 to 99 pass silently and the
        // 100th is logged.
        const std::uint32_t failures = ++g_attachFailures;
        if (failures % 100 == 0)
        {
            LogConsoleFormat(LOGSOURCE(), L"failed to load attachment graphic #/# for node #.", attachmentFolder,
                             attachmentName, StringToWString(settings.sourceNode));
        }
        return false;
    }
    NiNodePtr clone;
    GraphicDataEntry* entry = graphicData->FindEntry(attachmentName, attachmentFolder);
    // The entry's top object stays in its stream; the object gets a clone, so several attachments
    // can come from one loaded graphic.
    if (entry && entry->stream && entry->stream->GetObjectCount() > 0)
    {
        if (NiObject* top = entry->stream->GetObjectAt(0))
        {
            CloneContext context;
            context.m_iNameCopyMode = 1;
            NiObjectPtr copy = top->Clone(context);
            clone = NiDynamicCast<NiNode>(static_cast<NiObject*>(copy));
        }
    }
    if (!clone)
    {
        graphicData->UnloadResource(attachmentName, attachmentFolder);
        return false;
    }
    // The node is the one this call hung into the object; a lookup by name would find an earlier
    // attachment's node of the same name instead.
    NiAVObjectPtr node;
    const bool bound = BindAttachment(clone, settings, &node);
    if (!bound)
    {
        // The node is set only once it has been hung into the tree. Here that means a skin failed
        // to rebind, and the node must come off again; on earlier failures it is null and there is
        // nothing to undo.
        if (node && node->GetParent())
        {
            node->GetParent()->RemoveChild(node);
        }
        clone = nullptr;
        graphicData->UnloadResource(attachmentName, attachmentFolder);
        return false;
    }
    Attachment attachment;
    attachment.node = node;
    attachment.parent = node ? node->GetParent() : nullptr;
    attachment.name = attachmentName;
    attachment.folder = attachmentFolder;
    const std::int32_t attachmentShader = DetermineShader(attachmentName, attachmentFolder, normalMapName, node);
    // The base shader stays as determined here, while the other field follows the variant in use.
    // SelectShaderVariant looks up from the base, so switching variants repeatedly does not build
    // one variant on another.
    attachment.baseShader = attachmentShader;
    attachment.shader = attachmentShader;
    AttachShaderToSubtree(node, attachmentShader);
    SetDefaultShaderMaps(node, false);

    // A record under the same id is replaced: its node comes off and its resource and hidden
    // parts are given back, or they would stay in the tree with nothing left to release them.
    const auto old = attachments.find(attachmentId);
    if (old != attachments.end())
    {
        ReleaseAttachment(old->second);
        attachments.erase(old);
    }
    // The new attachment is not in the map yet, so the rebuild counts only the other records and
    // the loop below adds this one's share once. If one other attachment hides part 3, its count
    // is 1 after the rebuild and 2 after the loop.
    RebuildHiddenParts();
    for (std::int32_t number : hiddenNumbers)
    {
        // The number is recorded even if the object has no such part now; a later rebuild applies
        // it if the part has appeared by then.
        attachment.hiddenParts.push_back(number);
        const auto part = hiddenParts.find(number);
        if (part != hiddenParts.end())
        {
            ++part->second.hideCount;
            part->second.geometry->SetAppCulled(part->second.hideCount != 0);
        }
    }
    if (node)
    {
        // The clone may bring an "ID" of its own, which has to go before this attachment's id is
        // added under the same name.
        node->RemoveExtraData("ID");
        NiPointer<NiIntegerExtraData> id = new NiIntegerExtraData(attachmentId);
        node->AddExtraDataNamed("ID", id);
    }
    attachments[attachmentId] = std::move(attachment);
    return true;
}

// Finds the source node in the clone, hangs it under the object's node named like its parent, and
// points its skins at the object's bones. The parent's name picks the place, so a source without a
// parent is refused. The result can be false with the node already hung; the caller then has to
// take it off.
bool GraphicObject::BindAttachment(NiNode* clone, const GraphicAttachSettings& settings, NiAVObjectPtr* attached)
{
    if (!root || !clone)
    {
        return false;
    }
    NiAVObjectPtr source = clone->FindObjectByName(settings.sourceNode.c_str());
    if (!source || !source->GetParent())
    {
        return false;
    }
    const char* parentName = source->GetParent()->GetName();
    if (!AttachNode(parentName ? parentName : "", source))
    {
        return false;
    }
    // Handed out before the skins are rebound, so that the caller can remove the node if that step
    // fails.
    if (attached)
    {
        *attached = source;
    }
    std::vector<NiGeometry*> visible;
    CollectVisibleGeometry(source, visible);
    bool rebound = true;
    for (NiGeometry* geometry : visible)
    {
        // The call stands before the && so that every geometry is tried even after one has failed.
        rebound = RebindSkin(geometry, root) && rebound;
    }
    return rebound;
}

// An empty parent name means the object's root. The child takes the target's four selective-update
// bits and keeps its other flags.
bool GraphicObject::AttachNode(const std::string& parentName, NiAVObject* child)
{
    NiNode* target = parentName.empty()
                         ? static_cast<NiNode*>(root)
                         : NiDynamicCast<NiNode>(root ? root->FindObjectByName(parentName.c_str()) : nullptr);
    if (!target || !child)
    {
        return false;
    }
    target->AttachChild(child);
    child->SetFlags(static_cast<std::uint16_t>((child->GetFlags() & ~kSelectiveUpdateBits) |
                                               (target->GetFlags() & kSelectiveUpdateBits)));
    return true;
}

// Replaces the skin's bones and root parent with the nodes of the same name below the given root,
// since the clone's own skeleton is not part of the object's tree. Geometry without a skin or skin
// data counts as success.
bool GraphicObject::RebindSkin(NiGeometry* geometry, NiAVObject* skeletonRoot)
{
    NiSkinInstance* skin = geometry ? geometry->GetSkinInstance() : nullptr;
    if (!skeletonRoot || !skin || !skin->GetSkinData())
    {
        return true;
    }
    std::vector<NiAVObject*> bones(skin->GetBones(), skin->GetBones() + skin->GetBoneCount());
    for (NiAVObject*& bone : bones)
    {
        NiAVObject* replacement = bone && bone->GetName() ? skeletonRoot->FindObjectByName(bone->GetName()) : nullptr;
        if (!replacement)
        {
            // Bones matched before the miss are still written back: if the second of three is
            // missing, the first already points into the object and the other two are unchanged.
            skin->SetBones(bones);
            return false;
        }
        bone = replacement;
    }
    skin->SetBones(bones);
    NiAVObject* rootParent = skin->GetRootParent();
    NiAVObject* replacement =
        rootParent && rootParent->GetName() ? skeletonRoot->FindObjectByName(rootParent->GetName()) : nullptr;
    if (!replacement)
    {
        return false;
    }
    skin->SetRootParent(replacement);
    return true;
}

// Undoes what the attachment did to the object but leaves the record in the map; the callers erase
// it and then rebuild the hidden parts.
void GraphicObject::ReleaseAttachment(Attachment& attachment)
{
    if (attachment.parent)
    {
        if (attachment.node)
        {
            attachment.node->RemoveExtraData("ID");
            attachment.parent->RemoveChild(attachment.node);
        }
        attachment.node = nullptr;
        attachment.parent = nullptr;
    }
    for (std::int32_t number : attachment.hiddenParts)
    {
        const auto part = hiddenParts.find(number);
        if (part == hiddenParts.end())
        {
            continue;
        }
        if (part->second.hideCount != 0)
        {
            --part->second.hideCount;
        }
        // The part shows again only when its last hider is gone: a count of 2 drops to 1 and it
        // stays culled, the next release drops it to 0.
        part->second.geometry->SetAppCulled(part->second.hideCount != 0);
    }
    // Variant attachments do not give back a resource here.
    if (!attachment.variant)
    {
        GRAPHICDATA()->UnloadResource(attachment.name, attachment.folder);
    }
}

bool GraphicObject::Detach(std::int32_t attachmentId)
{
    const auto found = attachments.find(attachmentId);
    if (found == attachments.end() || found->second.variant)
    {
        return false;
    }
    ReleaseAttachment(found->second);
    attachments.erase(found);
    // Must follow the erase, because the rebuild counts every record still in the map.
    RebuildHiddenParts();
    return true;
}

// Returns the id of an attachment missing from the list, or 0 when all are listed. Variant
// attachments are returned too, though Detach refuses them.
std::int32_t GraphicObject::FindAttachmentNotIn(const std::vector<std::int32_t>& ids) const
{
    for (const auto& [id, attachment] : attachments)
    {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
        {
            return id;
        }
    }
    return 0;
}

// Collects the numbered geometry anew and recounts its hiders from the attachment records. It only
// culls and never shows a part again, so ReleaseAttachment has to uncull first. Without a root the
// old map is kept.
void GraphicObject::RebuildHiddenParts()
{
    if (!root)
    {
        return;
    }
    hiddenParts.clear();
    std::vector<NiGeometry*> parts;
    CollectGeometryBelow(root, parts, false);
    for (NiGeometry* geometry : parts)
    {
        std::int32_t number = 0;
        if (PartNumber(geometry->GetName(), number))
        {
            // When two geometries carry the same number, the later one in the list takes the
            // entry.
            hiddenParts[number] = GraphicObjectHiddenPart{geometry, 0};
        }
    }
    for (const auto& [id, attachment] : attachments)
    {
        for (std::int32_t number : attachment.hiddenParts)
        {
            const auto part = hiddenParts.find(number);
            if (part != hiddenParts.end())
            {
                ++part->second.hideCount;
                part->second.geometry->SetAppCulled(part->second.hideCount != 0);
            }
        }
    }
}

// Switches the object and its attachments to the shader forms the table gives for the column. The
// fur restriction applies to attachments only; the object's own geometries change either way.
void GraphicObject::SelectShaderVariant(CShaderSystem* shaderSystem, std::int32_t column, bool furOnly)
{
    objectFlags &= ~kObjectNormalMapShader;
    if (!shaderSystem)
    {
        return;
    }
    const ShaderVariantTable* table = SHADERVARIANTTABLE();
    const EShader wanted = table->Lookup(static_cast<EShader>(shader), column);
    if (wanted != attachedShader)
    {
        NiShader* selected = shaderSystem->GetShader(wanted);
        if (!selected)
        {
            // Leaves before the attachments are touched, and the attached shader keeps its old
            // value, so the next call tries again.
            return;
        }
        attachedShader = wanted;
        for (NiGeometry* geometry : geometries)
        {
            AttachShader(geometry, selected);
        }
    }
    for (auto& [id, attachment] : attachments)
    {
        const EShader form = table->Lookup(static_cast<EShader>(attachment.baseShader), column);
        if (form == attachment.shader ||
            (furOnly && !ShaderVariantTable::IsFurShader(static_cast<EShader>(attachment.shader))))
        {
            continue;
        }
        // If the form is not available, the attachment keeps its current shader and record, so a
        // later call can still switch it.
        if (shaderSystem->PeekShader(form))
        {
            AttachShaderToSubtree(attachment.node ? static_cast<NiAVObject*>(attachment.node)
                                                  : static_cast<NiAVObject*>(attachment.parent),
                                  form);
            attachment.shader = form;
        }
    }
}
