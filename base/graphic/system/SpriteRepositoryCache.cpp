// "sprites.def": the sprite records and texture sets of the last build with the files of their
// atlases, valid while no data, graphic-data or shader file is newer than its stamp.
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/guidx/TextureFunctions.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLTypes.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// ReadCache refuses a file with a lower number, so raise this whenever the stored fields change. A
// higher number in the file is accepted.
constexpr std::int32_t kCacheVersion = 2;

// Enters the numbered element of a list; false (nothing entered) when it is missing.
bool EnterNumbered(XMLDocument& document, std::uint32_t index, bool reading)
{
    return document.Enter(std::to_string(index), reading);
}

// The numbered children of the entered element below the count read from the file, in index
// order: a damaged count cannot drive billions of look-ups, and gaps anywhere among the elements
// only skip what is missing.
std::vector<std::uint32_t> PresentIndices(const XMLDocument& document, std::uint32_t count)
{
    std::vector<std::uint32_t> indices;
    const XMLNodeMap* children = document.CurrentElement();
    if (!children)
    {
        // With no entered element the list is empty, and the caller simply reads nothing.
        return indices;
    }
    for (const XMLNodeEntry& child : *children)
    {
        const std::string_view name = child.Name();
        std::uint32_t index = 0;
        // Parsing must use up the whole name: "12a" stops early, while "-1" and numbers beyond 32
        // bits give an error, so all three are passed over.
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
        // Only the written form of a number ("7", not "07") is entered by that number.
        if (error == std::errc() && end == name.data() + name.size() && !name.empty() &&
            (name.size() == 1 || name.front() != '0') && index < count)
        {
            indices.push_back(index);
        }
    }
    // The children need not come in numeric order; as text, "10" sorts before "2". The reader
    // appends in this order, so sorting keeps each record at its old index as long as no number is
    // missing.
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Stops at the first field that is missing or unreadable, which can leave the record half filled.
// ReadCache does not keep such a record.
bool ReadRecord(XMLDocument& document, SpriteInfo& info)
{
    return document.GetWString("name", info.name) && document.GetWString("folder", info.folder) &&
           document.GetUShort("setidx", info.setidx) && document.GetUShort("texidx", info.texidx) &&
           document.GetUShort("objinfoidx", info.objinfoidx) && document.GetUShort("offx", info.offx) &&
           document.GetUShort("offy", info.offy) && document.GetUInt("size", info.size) &&
           document.GetFloat("objsize", info.objsize);
}

// Names and types mirror ReadRecord. A new field has to go into both, and kCacheVersion has to
// rise, or files without the field would fail in the middle of a read.
bool WriteRecord(XMLDocument& document, const SpriteInfo& info)
{
    return document.SetWString("name", info.name) && document.SetWString("folder", info.folder) &&
           document.SetUShort("setidx", info.setidx) && document.SetUShort("texidx", info.texidx) &&
           document.SetUShort("objinfoidx", info.objinfoidx) && document.SetUShort("offx", info.offx) &&
           document.SetUShort("offy", info.offy) && document.SetUInt("size", info.size) &&
           document.SetFloat("objsize", info.objsize);
}
} // namespace

// Stores the stamp with the data so that a later LoadCache can tell whether the sources have
// changed since. When the document cannot be opened nothing is saved, and the caller is not told.
void SpriteRepository::SaveCache(std::int64_t newestStamp)
{
    XMLDocument document;
    document.Close();
    document.SetCompress(true);
    if (!document.Open(m_cachePath, XMLDocument::kCreate))
    {
        return;
    }
    WriteCache(&document, newestStamp);
    // The document is written through the safe writer: a file that cannot be written leaves the
    // previous cache whole.
    document.Close();
}

// Returns true only when the stored sets were taken over. After false the sets are dropped, so the
// caller can start a build from nothing; rebuild forces that result without opening the file.
bool SpriteRepository::LoadCache(std::int64_t newestStamp, bool rebuild)
{
    // A read appends to the arrays, and the records' set numbers count from the first set.
    DropSets();
    bool loaded = false;
    if (!rebuild)
    {
        XMLDocument document;
        document.Close();
        if (document.Open(m_cachePath, XMLDocument::kRead))
        {
            loaded = ReadCache(&document, newestStamp);
        }
        // Reading ends with Abandon because Close is the step that writes a document out, as in
        // SaveCache.
        document.Abandon();
    }
    if (!loaded)
    {
        // A read can fail after some records and sets were already appended, so the partial result
        // is thrown away.
        DropSets();
    }
    return loaded;
}

// Writes the version and stamp, then the records, then the texture sets, with list elements named
// by their index. Each Enter needs its own Leave on every way out, since later names are looked up
// in the element currently entered.
bool SpriteRepository::WriteCache(XMLDocument* document, std::int64_t newestStamp)
{
    if (!document || m_spriteInfos.empty())
    {
        return false;
    }
    if (!document->SetInt("version", kCacheVersion) || !document->SetInt64("newestfiletime", newestStamp))
    {
        return false;
    }
    if (document->Enter("spriteinfos"))
    {
        if (!document->SetUInt("numinfos", static_cast<std::uint32_t>(m_spriteInfos.size())))
        {
            document->Leave();
            return false;
        }
        for (std::uint32_t i = 0; i < m_spriteInfos.size(); ++i)
        {
            if (!EnterNumbered(*document, i, false))
            {
                // A skipped element leaves a gap in the numbers, which the reader accepts through
                // PresentIndices.
                continue;
            }
            const bool written = WriteRecord(*document, m_spriteInfos[i]);
            document->Leave();
            if (!written)
            {
                // The record's own element was left above; this second Leave closes "spriteinfos".
                document->Leave();
                return false;
            }
        }
        document->Leave();
    }
    if (m_textureSets.empty())
    {
        return false;
    }
    if (!document->Enter("texsets"))
    {
        return true;
    }
    bool ok = document->SetUInt("numsets", static_cast<std::uint32_t>(m_textureSets.size()));
    // The ok flag ends the loops at the first failure without a return, so that the Leave calls
    // for the set and the list still run.
    for (std::uint32_t i = 0; ok && i < m_textureSets.size(); ++i)
    {
        const SpriteTextureSet& set = *m_textureSets[i];
        if (!EnterNumbered(*document, i, false))
        {
            continue;
        }
        ok = document->SetInt("type", set.type) && document->SetWString("shadername", set.shadername) &&
             document->SetUInt("spritesize", set.spritesize) && document->SetUChar("numstages", set.numstages) &&
             document->SetUChar("numvariations", set.numvariations) &&
             document->SetUInt("numtex", static_cast<std::uint32_t>(set.textures.size()));
        for (std::uint32_t t = 0; ok && t < set.textures.size(); ++t)
        {
            if (!EnterNumbered(*document, t, false))
            {
                continue;
            }
            // A texture without a path still gets an element, so the number of entries matches
            // "numtex".
            ok = document->SetWString("texname", t < set.texturePaths.size() ? set.texturePaths[t] : std::wstring());
            document->Leave();
        }
        document->Leave();
    }
    document->Leave();
    return ok;
}

// Appends the stored records and sets to the repository and stops at the first damaged entry. It
// does not clean up after a failure; LoadCache does that.
bool SpriteRepository::ReadCache(XMLDocument* document, std::int64_t newestStamp)
{
    if (!document)
    {
        return false;
    }
    std::int32_t version = 0;
    std::int64_t stamp = 0;
    // The stored stamp must be at least the newest source time: a cache saved with 100 is used
    // while the newest is 100 and refused once it is 101.
    if (!document->GetInt("version", version) || version < kCacheVersion ||
        !document->GetInt64("newestfiletime", stamp) || stamp < newestStamp)
    {
        return false;
    }
    if (document->Enter("spriteinfos", true))
    {
        std::uint32_t count = 0;
        bool ok = document->GetUInt("numinfos", count);
        const std::vector<std::uint32_t> present = ok ? PresentIndices(*document, count) : std::vector<std::uint32_t>();
        for (std::size_t n = 0; ok && n < present.size(); ++n)
        {
            const std::uint32_t i = present[n];
            if (!EnterNumbered(*document, i, true))
            {
                continue;
            }
            SpriteInfo info;
            ok = ReadRecord(*document, info);
            document->Leave();
            if (ok)
            {
                m_spriteInfos.push_back(std::move(info));
            }
        }
        document->Leave();
        if (!ok)
        {
            return false;
        }
    }
    if (!document->Enter("texsets", true))
    {
        // A file without texture sets still counts as read, with the records alone.
        return true;
    }
    std::uint32_t setCount = 0;
    bool ok = document->GetUInt("numsets", setCount);
    const std::vector<std::uint32_t> presentSets =
        ok ? PresentIndices(*document, setCount) : std::vector<std::uint32_t>();
    CShaderSystem* shaders = SHADERSYSTEM();
    for (std::size_t n = 0; ok && n < presentSets.size(); ++n)
    {
        const std::uint32_t i = presentSets[n];
        if (!EnterNumbered(*document, i, true))
        {
            continue;
        }
        // Width, height, pages and objects are not stored, so a loaded set keeps their defaults.
        // It has only its finished atlases and their paths.
        auto set = std::make_unique<SpriteTextureSet>();
        std::uint32_t textureCount = 0;
        // The chain also asks for the shader by the name just read. A set whose shader is no
        // longer known fails the whole load, which leads to a new build instead of sprites that
        // cannot be drawn.
        ok = document->GetInt("type", set->type) && document->GetWString("shadername", set->shadername) &&
             shaders->FindShader(set->shadername) && document->GetUInt("spritesize", set->spritesize) &&
             document->GetUChar("numstages", set->numstages) &&
             document->GetUChar("numvariations", set->numvariations) && document->GetUInt("numtex", textureCount);
        const std::vector<std::uint32_t> presentTextures =
            ok ? PresentIndices(*document, textureCount) : std::vector<std::uint32_t>();
        for (std::size_t n = 0; ok && n < presentTextures.size(); ++n)
        {
            const std::uint32_t t = presentTextures[n];
            if (!EnterNumbered(*document, t, true))
            {
                continue;
            }
            std::wstring path;
            ok = document->GetWString("texname", path);
            document->Leave();
            // An atlas file that cannot be loaded makes the cache unusable as a whole, because the
            // records refer to textures by index and a missing one would shift those after it.
            NiDX9Direct3DTexturePtr texture = ok ? LoadTextureFromFile(path) : nullptr;
            ok = texture != nullptr;
            if (ok)
            {
                texture->AssignName(ToNarrow(path).c_str());
                set->textures.push_back(NiTexturePtr(texture.Get()));
                set->texturePaths.push_back(path);
            }
        }
        document->Leave();
        // A set joins the list only when complete; otherwise it is destroyed here together with
        // the textures loaded so far.
        if (ok)
        {
            m_textureSets.push_back(std::move(set));
        }
    }
    document->Leave();
    return ok;
}
