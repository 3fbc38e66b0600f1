// What the registry tells about its loaded entries: counts by folder and kind, the texture
// memory of the developer report, node transforms and path interpolators.
#include "base/graphic/data/GraphicData.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiProperty.h"
#include "engine/main/scene/NiTexturingProperty.h"

namespace
{
using SizeMap = std::map<std::wstring, std::uint32_t>;

// w x h x bits / 8 for the top level and each smaller level of a chain that halves the longer
// side first.
std::uint32_t EstimateChainBytes(std::uint32_t width, std::uint32_t height, std::uint32_t bits)
{
    // Fewer than 8 bits count as 8, so a pixel takes at least one byte.
    bits = bits < 8 ? 8 : bits;
    // The product is formed in 64 bits: 16384 x 16384 x 32 is 2^33 and would not fit in 32 bits.
    std::uint64_t total = static_cast<std::uint64_t>(width) * height * bits / 8;
    while (true)
    {
        // Both sides halve while both exceed 2, then the longer one alone, until neither exceeds
        // 2. For 8 x 4 at 32 bits the levels are 8x4 (128 bytes), 4x2 (32) and 2x2 (16), 176 in
        // all; a 1x1 level is not added after 2x2.
        if (width > 2)
        {
            if (height > 2)
            {
                height /= 2;
            }
            width /= 2;
        }
        else if (height <= 2)
        {
            break;
        }
        else
        {
            height /= 2;
        }
        total += static_cast<std::uint64_t>(width) * height * bits / 8;
    }
    // A sum beyond 32 bits is capped at the largest value instead of wrapping to a small one.
    return static_cast<std::uint32_t>(total > 0xFFFFFFFFull ? 0xFFFFFFFFull : total);
}

// The last component of a narrow file name.
std::wstring FileNamePart(const char* name)
{
    const std::wstring wide = ToWide(name ? name : "");
    const std::size_t separator = wide.find_last_of(L"\\/");
    return separator == std::wstring::npos ? wide : wide.substr(separator + 1);
}

// Takes the best figure at hand: the size of the pixel data still in memory, else the size of the
// image file on disk, else an estimate from the renderer's dimensions. Only the first two enter
// the size map, keyed by the path with the texture's own extension, even if the bytes came from a
// file with another one.
std::uint32_t TextureMemory(NiTexture* texture, SizeMap* sizes, const std::wstring& folderText)
{
    // A texture without renderer data is not on the device and counts 0.
    if (!texture || !texture->GetRendererData())
    {
        return 0;
    }
    if (auto* source = NiDynamicCast<NiSourceTexture>(static_cast<NiObject*>(texture)))
    {
        // The texture's file lies in its entry's folder: a scene's images are resolved there,
        // and an image entry names its own file.
        const std::wstring path =
            GetExecutableFolder() + L"\\" + folderText + L"\\" + FileNamePart(source->GetFileName());
        std::uint32_t bytes = 0;
        bool measured = false;
        if (NiPixelData* pixels = source->GetSourcePixelData())
        {
            bytes = pixels->GetTotalSizeInBytes();
            measured = true;
        }
        else if (!folderText.empty())
        {
            // The dot must lie behind the last separator. In "C:\game.v2\rock" the only dot
            // belongs to a folder, so the whole path is the stem.
            const std::size_t dot = path.rfind(L'.');
            const std::size_t separator = path.find_last_of(L"\\/");
            const std::wstring stem = dot != std::wstring::npos && dot > separator ? path.substr(0, dot) : path;
            // The first extension that exists wins, so a .dds beside a .tga of the same stem gives
            // the size.
            for (const wchar_t* extension : {L".dds", L".tga", L".png", L".bmp"})
            {
                if (GetFileSizeByName(stem + extension, bytes))
                {
                    measured = true;
                    break;
                }
            }
        }
        if (measured)
        {
            if (sizes)
            {
                (*sizes)[path] = bytes;
            }
            return bytes;
        }
    }
    // The renderer's data do not tell their pixel size: 32 bits are assumed.
    return EstimateChainBytes(texture->GetRendererData()->GetWidth(), texture->GetRendererData()->GetHeight(), 32);
}

// Walks the children depth first, adding the base map of each geometry and descending into child
// nodes. A texture shared by two shapes is added twice to the total, while the size map keeps one
// item per path.
std::uint32_t SceneTextureMemory(NiNode& node, SizeMap* sizes, const std::wstring& folderText)
{
    std::uint32_t total = 0;
    for (std::uint32_t index = 0; index < node.GetArrayCount(); ++index)
    {
        NiAVObject* child = node.GetAt(index);
        if (auto* geometry = NiDynamicCast<NiGeometry>(static_cast<NiObject*>(child)))
        {
            auto* texturing = static_cast<NiTexturingProperty*>(geometry->FindPropertyOfType(NiProperty::TEXTURING));
            // Only the base map is counted; other maps of the property add nothing.
            if (texturing && texturing->GetBaseMap())
            {
                total += TextureMemory(texturing->GetBaseMap()->m_spTexture, sizes, folderText);
            }
        }
        else if (auto* childNode = NiDynamicCast<NiNode>(static_cast<NiObject*>(child)))
        {
            total += SceneTextureMemory(*childNode, sizes, folderText);
        }
    }
    return total;
}
} // namespace

std::uint32_t GraphicData::CountLoadedInFolder(const std::wstring& folder) const
{
    std::uint32_t count = 0;
    // The folder name is lowered before the lookup, so callers may pass it in any case; a folder
    // that is not found counts 0.
    if (const FolderMap* entries = FindFolder(LowerCase(folder)))
    {
        for (const auto& entry : *entries)
        {
            // An entry counts as loaded while its use count is above 0; registered but unused
            // entries are left out.
            count += entry.second->useCount > 0 ? 1 : 0;
        }
    }
    return count;
}

std::uint32_t GraphicData::CountLoaded() const
{
    std::uint32_t count = 0;
    for (const auto& folder : m_folders)
    {
        count += CountLoadedInFolder(folder.first);
    }
    return count;
}

std::uint32_t GraphicData::CountLoadedOfKindInFolder(const std::wstring& folder, GraphicDataKind kind) const
{
    std::uint32_t count = 0;
    if (const FolderMap* entries = FindFolder(LowerCase(folder)))
    {
        for (const auto& entry : *entries)
        {
            count += entry.second->kind == kind && entry.second->useCount > 0 ? 1 : 0;
        }
    }
    return count;
}

std::uint32_t GraphicData::CountLoadedOfKind(GraphicDataKind kind) const
{
    std::uint32_t count = 0;
    for (const auto& folder : m_folders)
    {
        count += CountLoadedOfKindInFolder(folder.first, kind);
    }
    return count;
}

std::uint32_t GraphicData::GetLoadedTextureMemory(SizeMap* sizes) const
{
    // Summed in 64 bits, so that the cap at the end sees the true sum of the entries' figures.
    std::uint64_t total = 0;
    for (const auto& folder : m_folders)
    {
        for (const auto& item : *folder.second)
        {
            const GraphicDataEntry& entry = *item.second;
            if (entry.useCount == 0)
            {
                continue;
            }
            // "units\tree.nif" gives the folder "units". A path without a backslash gives an empty
            // text, which makes TextureMemory skip the search for a file on disk.
            const std::size_t separator = entry.path.find_last_of(L'\\');
            const std::wstring folderText =
                separator == std::wstring::npos ? std::wstring() : entry.path.substr(0, separator);
            // An entry holding a texture is measured by it alone; otherwise its scene is walked,
            // and a root that is not a node adds nothing.
            if (entry.texture)
            {
                total += TextureMemory(entry.texture, sizes, folderText);
            }
            else if (auto* root = NiDynamicCast<NiNode>(static_cast<NiObject*>(entry.GetSceneRoot())))
            {
                total += SceneTextureMemory(*root, sizes, folderText);
            }
        }
    }
    return static_cast<std::uint32_t>(total > 0xFFFFFFFFull ? 0xFFFFFFFFull : total);
}

PathInterpolator* GraphicData::GetPathInterpolator(const std::wstring& name, const std::wstring& folder,
                                                   std::int32_t sequenceId) const
{
    GraphicDataEntry* entry = FindEntry(name, folder);
    // Null stands for an unknown entry as well as for whatever null the entry itself returns for
    // the sequence.
    return entry ? entry->GetPathInterpolator(sequenceId) : nullptr;
}

bool GraphicData::GetNodeWorldTransform(const std::wstring& name, const std::wstring& folder, const char* nodeName,
                                        Transform& out) const
{
    GraphicDataEntry* entry = FindEntry(name, folder);
    NiAVObject* root = entry ? entry->GetSceneRoot() : nullptr;
    // Each step passes null on, so a missing entry, scene, node name or node all end in the one
    // test below, with the output unchanged.
    NiAVObject* node = root && nodeName ? root->FindObjectByName(nodeName) : nullptr;
    if (!node)
    {
        return false;
    }
    // The scene is not updated here, so the transform is the one from the node's last update.
    out = node->GetWorldTransform();
    return true;
}
