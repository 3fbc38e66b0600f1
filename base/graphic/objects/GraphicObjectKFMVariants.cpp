// Variant attachments of an actor graphic: named variant nodes of the actor's own cast (a
// collar, a saddle) shown under an attachment id, with one node per bone level when the cast
// holds level copies that say in their "UserPropBuffer" which levels they serve.
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/utils/StringConvert.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiStringExtraData.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Gives null for a null node, for a node without that entry and for an entry of another type.
// ParseBoneLevels takes null as a text that names no level.
const char* UserProperties(const NiAVObject* node)
{
    const auto* text = NiDynamicCast<NiStringExtraData>(node ? node->FindExtraData("UserPropBuffer") : nullptr);
    return text ? text->GetValue() : nullptr;
}

// Every different node of the per-level list (each once), or the single current node.
std::vector<NiAVObject*> DistinctNodes(const Attachment& attachment)
{
    std::vector<NiAVObject*> nodes;
    for (const NiAVObjectPtr& node : attachment.boneLevelNodes)
    {
        if (node && std::find(nodes.begin(), nodes.end(), node.Get()) == nodes.end())
        {
            nodes.push_back(node);
        }
    }
    // With an empty per-level list the current node is the sole entry. With a filled list it is
    // added just when the list lacks it, so callers may treat the result as the whole set of nodes
    // this attachment touches.
    if (attachment.node && std::find(nodes.begin(), nodes.end(), attachment.node.Get()) == nodes.end())
    {
        nodes.push_back(attachment.node);
    }
    return nodes;
}
} // namespace

// Reads the levels a node serves from its text, in text order and with repeats kept. With
// levelCount 3, the tag followed by "#0#2#" gives 0 and 2, and "#1#7#" gives 1 because 7 is out of
// range. A null text, another beginning or a levelCount of 0 or less gives an empty list.
std::vector<std::int32_t> GraphicObjectKFM::ParseBoneLevels(const char* text, std::int32_t levelCount)
{
    std::vector<std::int32_t> levels;
    const std::size_t tagLength = std::strlen(kBoneLevelTag);
    if (!text || std::strncmp(text, kBoneLevelTag, tagLength) != 0)
    {
        return levels;
    }
    // Pieces between two '#' from the tag's end on; a piece without a closing '#' names nothing.
    const char* open = std::strchr(text + tagLength, '#');
    while (open)
    {
        const char* close = std::strchr(open + 1, '#');
        if (!close)
        {
            break;
        }
        const std::string piece(open + 1, close);
        char* end = nullptr;
        // strtoul turns "-1" into the largest unsigned value, so the range test below drops
        // negative numbers along with those too big to hold. Text after the digits is ignored:
        // "2x" counts as 2.
        const unsigned long level = std::strtoul(piece.c_str(), &end, 10);
        // A piece without a number counts as level 0; levels the skeleton lacks are ignored, so
        // damaged texts never reach beyond the per-level list.
        const unsigned long taken = end == piece.c_str() ? 0ul : level;
        if (levelCount > 0 && taken < static_cast<unsigned long>(levelCount))
        {
            levels.push_back(static_cast<std::int32_t>(taken));
        }
        // The closing '#' also opens the next piece, so neighbouring numbers share one separator.
        open = close;
    }
    return levels;
}

// Runs DetermineShader for each direct geometry child, even once a result is chosen, and returns
// the result of the first. Deeper nodes are not entered. Anything that is no node, or has no
// geometry child, gives 0.
std::int32_t GraphicObjectKFM::DetermineChildShaders(NiAVObject* node, const std::wstring& textureName,
                                                     const std::wstring& textureFolder)
{
    auto* parent = NiDynamicCast<NiNode>(node);
    if (!parent)
    {
        return 0;
    }
    std::int32_t first = 0;
    bool chosen = false;
    for (std::uint32_t index = 0; index < parent->GetArrayCount(); ++index)
    {
        auto* geometry = NiDynamicCast<NiGeometry>(parent->GetAt(index));
        if (!geometry)
        {
            continue;
        }
        const std::int32_t result = DetermineShader(textureName, textureFolder, std::wstring(), geometry);
        if (!chosen)
        {
            first = result;
            chosen = true;
        }
    }
    return first;
}

// Shows a named variant under the id. The new record is complete before an old one under the same
// id is taken down, so an id of 0 or an unknown name returns false and leaves what is attached
// untouched.
bool GraphicObjectKFM::AttachVariant(std::int32_t attachmentId, const std::wstring& variantName,
                                     const std::wstring& textureName, const std::wstring& textureFolder,
                                     const std::vector<std::int32_t>& hiddenNumbers)
{
    if (attachmentId == 0)
    {
        return false;
    }
    // The name is made narrow and lower case before the lookup, so the keys of variantNodes have
    // to be lower case to be found.
    const auto found = variantNodes.find(LowerCase(ToNarrow(variantName)));
    if (found == variantNodes.end() || found->second.empty())
    {
        return false;
    }
    const std::vector<NiAVObjectPtr>& nodes = found->second;

    Attachment record;
    record.name = textureName;
    record.folder = textureFolder;
    record.variant = true;
    const std::int32_t levelCount = GetBoneLevelCount();
    if (nodes.size() == 1 || levelCount <= 0)
    {
        record.node = nodes.front();
        record.baseShader = DetermineChildShaders(record.node, textureName, textureFolder);
    }
    else
    {
        // Each level starts with the first node, and the texts then overwrite the levels they
        // name; a later node wins over an earlier one. With 4 levels and three nodes a, b, c,
        // where a names nothing, b names 1 and c names 2, the list becomes a, b, c, a.
        record.boneLevelNodes.assign(static_cast<std::size_t>(levelCount), nodes.front());
        for (std::size_t index = 0; index < nodes.size(); ++index)
        {
            const std::vector<std::int32_t> levels = ParseBoneLevels(UserProperties(nodes[index]), levelCount);
            for (std::int32_t level : levels)
            {
                record.boneLevelNodes[static_cast<std::size_t>(level)] = nodes[index];
            }
            if (levels.empty())
            {
                continue;
            }
            const std::int32_t childShader = DetermineChildShaders(nodes[index], textureName, textureFolder);
            if (index == 0)
            {
                record.baseShader = childShader;
            }
        }
        const std::int32_t last = levelCount - 1;
        // The current level may lie outside the list: with 3 levels, 5 takes entry 2 and -1 takes
        // entry 0.
        record.node = record.boneLevelNodes[static_cast<std::size_t>(std::clamp(lodLevel, 0, last))];
    }
    record.shader = record.baseShader;

    // A record under the id goes first, with everything it holds.
    if (attachments.count(attachmentId) != 0 && !DetachVariant(attachmentId))
    {
        Detach(attachmentId);
    }
    Attachment& stored = attachments[attachmentId] = std::move(record);

    std::vector<NiAVObject*> shown;
    if (stored.boneLevelNodes.empty())
    {
        shown.push_back(stored.node);
    }
    for (std::size_t index = 0; index < stored.boneLevelNodes.size(); ++index)
    {
        // Just neighbouring repeats are dropped: a, a, b, a leaves a, b, a, so a node may pass
        // through the shader step below more than once.
        if (index == 0 || stored.boneLevelNodes[index] != stored.boneLevelNodes[index - 1])
        {
            shown.push_back(stored.boneLevelNodes[index]);
        }
    }
    NiShader* tableShader =
        stored.shader != 0 ? SHADERSYSTEM()->GetShader(static_cast<EShader>(stored.shader)) : nullptr;
    for (NiAVObject* node : shown)
    {
        // A shader number of 0 leaves the nodes with the shaders they have; the default maps are
        // set in either case.
        if (tableShader)
        {
            SetShaderOnSubtree(node, tableShader, true);
        }
        SetDefaultShaderMaps(node, false);
    }

    RebuildHiddenParts();
    for (std::int32_t number : hiddenNumbers)
    {
        // The number is noted even when no part has it; DetachVariant looks each one up again and
        // passes over those it cannot find.
        stored.hiddenParts.push_back(number);
        const auto part = hiddenParts.find(number);
        if (part != hiddenParts.end())
        {
            // Parts are counted, not just switched: when two attachments hide the same number the
            // count is 2, and the part comes back once both have been detached.
            ++part->second.hideCount;
            part->second.geometry->SetAppCulled(true);
        }
    }

    NiPointer<NiIntegerExtraData> id = new NiIntegerExtraData(attachmentId);
    id->SetName("ID");
    // The id goes on the nodes of every level, not just the shown one, because
    // ShowVariantsForBoneLevel later swaps nodes without touching extra data. An "ID" left from
    // before is removed first so that it does not stay beside the new one.
    for (NiAVObject* node : DistinctNodes(stored))
    {
        RemoveExtraDataFromGeometries(node, "ID");
        AddExtraDataToGeometries(node, id);
    }
    stored.node->SetAppCulled(false);
    return true;
}

// Undoes AttachVariant: hides the nodes, takes the id off and releases the hidden parts. An
// unknown id or a record that is no variant returns false with nothing changed, which is how
// AttachVariant knows to call Detach instead.
bool GraphicObjectKFM::DetachVariant(std::int32_t attachmentId)
{
    const auto found = attachments.find(attachmentId);
    if (found == attachments.end() || !found->second.variant)
    {
        return false;
    }
    Attachment& record = found->second;
    for (NiAVObject* node : DistinctNodes(record))
    {
        node->SetAppCulled(true);
        RemoveExtraDataFromGeometries(node, "ID");
    }
    for (std::int32_t number : record.hiddenParts)
    {
        const auto part = hiddenParts.find(number);
        if (part == hiddenParts.end())
        {
            continue;
        }
        // The test keeps the count from going below 0 when a part's count has already been used
        // up.
        if (part->second.hideCount != 0)
        {
            --part->second.hideCount;
        }
        if (part->second.hideCount == 0)
        {
            part->second.geometry->SetAppCulled(false);
        }
    }
    // The record is a reference into this map entry, so the entry can go only after the last use
    // of it.
    attachments.erase(found);
    return true;
}
