// "sprites.def": the sprite records and texture sets of the last build with the files of their
// atlases, valid while no data, graphic-data or shader file is newer than its stamp.
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/guidx/TextureFunctions.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"

#include <algorithm>
#include <string>

namespace
{
constexpr std::int32_t kCacheVersion = 2;

// Enters the numbered element of a list; false (nothing entered) when it is missing.
bool EnterNumbered(XMLDocument& document, std::uint32_t index, bool reading)
{
    return document.Enter(std::to_string(index), reading);
}

// A count read from the file bounded by the elements actually present, so that a damaged count
// cannot drive billions of look-ups.
std::uint32_t BoundedCount(const XMLDocument& document, std::uint32_t count)
{
    return static_cast<std::uint32_t>(std::min<std::size_t>(count, document.CurrentElementSize()));
}

bool ReadRecord(XMLDocument& document, SpriteInfo& info)
{
    return document.GetWString("name", info.name) && document.GetWString("folder", info.folder) &&
           document.GetUShort("setidx", info.setidx) && document.GetUShort("texidx", info.texidx) &&
           document.GetUShort("objinfoidx", info.objinfoidx) && document.GetUShort("offx", info.offx) &&
           document.GetUShort("offy", info.offy) && document.GetUInt("size", info.size) &&
           document.GetFloat("objsize", info.objsize);
}

bool WriteRecord(XMLDocument& document, const SpriteInfo& info)
{
    return document.SetWString("name", info.name) && document.SetWString("folder", info.folder) &&
           document.SetUShort("setidx", info.setidx) && document.SetUShort("texidx", info.texidx) &&
           document.SetUShort("objinfoidx", info.objinfoidx) && document.SetUShort("offx", info.offx) &&
           document.SetUShort("offy", info.offy) && document.SetUInt("size", info.size) &&
           document.SetFloat("objsize", info.objsize);
}
} // namespace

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
        document.Abandon();
    }
    if (!loaded)
    {
        DropSets();
    }
    return loaded;
}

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
                continue;
            }
            const bool written = WriteRecord(*document, m_spriteInfos[i]);
            document->Leave();
            if (!written)
            {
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
            ok = document->SetWString("texname", t < set.texturePaths.size() ? set.texturePaths[t] : std::wstring());
            document->Leave();
        }
        document->Leave();
    }
    document->Leave();
    return ok;
}

bool SpriteRepository::ReadCache(XMLDocument* document, std::int64_t newestStamp)
{
    if (!document)
    {
        return false;
    }
    std::int32_t version = 0;
    std::int64_t stamp = 0;
    if (!document->GetInt("version", version) || version < kCacheVersion ||
        !document->GetInt64("newestfiletime", stamp) || stamp < newestStamp)
    {
        return false;
    }
    if (document->Enter("spriteinfos", true))
    {
        std::uint32_t count = 0;
        bool ok = document->GetUInt("numinfos", count);
        count = BoundedCount(*document, count);
        for (std::uint32_t i = 0; ok && i < count; ++i)
        {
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
        return true;
    }
    std::uint32_t setCount = 0;
    bool ok = document->GetUInt("numsets", setCount);
    setCount = BoundedCount(*document, setCount);
    CShaderSystem* shaders = SHADERSYSTEM();
    for (std::uint32_t i = 0; ok && i < setCount; ++i)
    {
        if (!EnterNumbered(*document, i, true))
        {
            continue;
        }
        auto set = std::make_unique<SpriteTextureSet>();
        std::uint32_t textureCount = 0;
        ok = document->GetInt("type", set->type) && document->GetWString("shadername", set->shadername) &&
             shaders->FindShader(set->shadername) && document->GetUInt("spritesize", set->spritesize) &&
             document->GetUChar("numstages", set->numstages) &&
             document->GetUChar("numvariations", set->numvariations) && document->GetUInt("numtex", textureCount);
        textureCount = ok ? BoundedCount(*document, textureCount) : 0;
        for (std::uint32_t t = 0; ok && t < textureCount; ++t)
        {
            if (!EnterNumbered(*document, t, true))
            {
                continue;
            }
            std::wstring path;
            ok = document->GetWString("texname", path);
            document->Leave();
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
        if (ok)
        {
            m_textureSets.push_back(std::move(set));
        }
    }
    document->Leave();
    return ok;
}
