/*
 * Records which of fourteen fixed candidate formats a device accepts and picks from them the
 * format a texture is stored in. Build has to run first, since it fills the tables, and the
 * defaults point into them. The lookups then go by slot number, so a slot means the same format in
 * every table and in each preference list. Both pickers walk an ordered list and take the first
 * slot that is filled; ChooseSourceFormat also asks the converter whether the image can get there,
 * while PickTexturePixelFormat goes by the preferences alone.
 */
#include "engine/renderer/textures/NiDX9TextureFormats.h"

#include "engine/main/images/ReplacementImages.h"
#include "engine/main/textures/NiImageConverter.h"
#include "engine/renderer/textures/D3DPixelFormats.h"
#include "platform/d3d9/D3D9.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
// The position is the slot number that the lists below spell out as plain integers, so reordering
// this array would silently change every one of them. Slots 8, 9 and 10 are the compressed formats
// and 11 to 13 the bump formats.
constexpr D3DFORMAT Candidates[NiDX9TextureFormats::EntryCount] = {
    D3DFMT_X1R5G5B5, D3DFMT_R5G6B5,  D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
    D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN,  D3DFMT_DXT1,     D3DFMT_DXT3,
    D3DFMT_DXT5,     D3DFMT_V8U8,    D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8};

constexpr std::uint32_t DefaultOrder[] = {1, 0, 2, 4, 3, 5};

void Append(std::vector<std::uint32_t>& list, std::initializer_list<std::uint32_t> entries)
{
    list.insert(list.end(), entries);
}

// The candidate entries for a source image, in the order they are tried.
std::vector<std::uint32_t> SourceCandidates(std::uint32_t kind, const TexturePrefs& prefs)
{
    const std::uint32_t layout = prefs.m_uiLayout;
    const bool oneBitAlpha = prefs.m_uiAlpha == 1;
    std::vector<std::uint32_t> list;
    // Layout 4 asks for a bump format whatever the image's kind is; whether the image can be
    // converted into one is left to the caller. Images of kind PF_BUMPLUMA or PF_RGBA try the two
    // formats with a luminance channel before plain V8U8.
    if (layout == 4)
    {
        if (kind == PixelFormat::PF_BUMPLUMA || kind == PixelFormat::PF_RGBA)
        {
            Append(list, {13, 12, 11});
        }
        else
        {
            Append(list, {11, 13, 12});
        }
        return list;
    }
    switch (kind)
    {
    case PixelFormat::PF_RGB:
    case PixelFormat::PF_PAL:
        if (layout == 3)
        {
            Append(list, {8, 9, 10});
        }
        // Layout 1 puts the 16-bit formats first, the other layouts the 32-bit ones. With layout 1
        // the full order is 1, 0, 2, 5, 3, 4, so a device without R5G6B5 gets X1R5G5B5.
        if (layout == 1)
        {
            Append(list, {1, 0, 2, 5});
        }
        else
        {
            Append(list, {2, 5, 1, 0});
        }
        Append(list, {3, 4});
        return list;
    case PixelFormat::PF_DXT1:
    case PixelFormat::PF_DXT3:
    case PixelFormat::PF_DXT5:
        if (layout != 1 && layout != 2)
        {
            // This needs PF_DXT1, PF_DXT3 and PF_DXT5 to be consecutive values, so that they land
            // on slots 8, 9 and 10.
            list.push_back(8 + (kind - PixelFormat::PF_DXT1));
        }
        // Compressed images go on to the alpha formats as fallbacks. A slot may then be listed
        // twice, as 9 is for a DXT3 image with layout 3, which does no harm because the first
        // usable slot ends the search.
        [[fallthrough]];
    case PixelFormat::PF_RGBA:
    case PixelFormat::PF_PALALPHA:
        if (layout == 3)
        {
            if (oneBitAlpha)
            {
                Append(list, {8, 9, 10});
            }
            else
            {
                Append(list, {9, 10, 8});
            }
        }
        // One-bit alpha moves A1R5G5B5 ahead of A4R4G4B4, and other alpha preferences do the
        // reverse. Layout 1 tries a 16-bit format before A8R8G8B8, the other layouts start with
        // A8R8G8B8.
        if (layout != 1)
        {
            list.push_back(5);
            if (oneBitAlpha)
            {
                Append(list, {3, 4});
            }
            else
            {
                Append(list, {4, 3});
            }
        }
        else if (oneBitAlpha)
        {
            Append(list, {3, 4, 5});
        }
        else
        {
            Append(list, {4, 5, 3});
        }
        return list;
    case PixelFormat::PF_BUMP:
        Append(list, {11, 13, 12});
        return list;
    case PixelFormat::PF_BUMPLUMA:
        Append(list, {12, 13, 11});
        return list;
    default:
        return list;
    }
}
} // namespace

D3DFORMAT NiDX9TextureFormats::CandidateFormat(std::uint32_t index)
{
    return index < EntryCount ? Candidates[index] : D3DFMT_UNKNOWN;
}

NiDX9TextureFormats::FormatCheck NiDX9TextureFormats::DeviceFormatCheck(IDirect3D9* direct3D, UINT adapter,
                                                                        D3DDEVTYPE type, D3DFORMAT backBuffer)
{
    // The pointer is captured without taking a reference, so the Direct3D object must outlive the
    // returned function. A null pointer makes it refuse every format.
    return [=](D3DFORMAT format, D3DRESOURCETYPE resourceType)
    { return direct3D && SUCCEEDED(direct3D->CheckDeviceFormat(adapter, type, backBuffer, 0, resourceType, format)); };
}

void NiDX9TextureFormats::Build(const FormatCheck& accepts, const DepthPicker& depth)
{
    for (std::uint32_t table = 0; table < TableCount; ++table)
    {
        const D3DRESOURCETYPE type = table < SOURCE_CUBE_MAP ? D3DRTYPE_TEXTURE : D3DRTYPE_CUBETEXTURE;
        for (std::uint32_t index = 0; index < EntryCount; ++index)
        {
            // The palettised slots have no candidate format; skipping them leaves them empty and
            // keeps D3DFMT_UNKNOWN from being put to the device.
            if (index == 6 || index == 7)
            {
                continue;
            }
            // Clearing first keeps a format accepted by an earlier Build from surviving when the
            // device now refuses it.
            m_kTables[table][index].reset();
            if (accepts && accepts(Candidates[index], type))
            {
                m_kTables[table][index] =
                    TextureFormatEntry{PixelFormatFromD3D(Candidates[index]), Candidates[index], index};
            }
        }
        m_kDefaults[table] = nullptr;
        for (std::uint32_t index : DefaultOrder)
        {
            if (m_kTables[table][index])
            {
                // This points into the object's own table and describes the entry only until the
                // next Build refills it.
                m_kDefaults[table] = &*m_kTables[table][index];
                break;
            }
        }
        m_kWhite[table] = nullptr;
        if (m_kDefaults[table])
        {
            NiPixelDataPtr white = new NiPixelData(4, 4, m_kDefaults[table]->m_kFormat);
            // The default order holds only uncompressed colour formats, where all bits set means
            // white, with full alpha if there is any. In R5G6B5 the image takes 4 x 4 x 2 = 32
            // bytes.
            std::memset(white->GetPixels(0), 0xFF, white->GetTotalSizeInBytes());
            m_kWhite[table] = white;
        }
    }
    for (std::uint32_t index = 0; index < EntryCount; ++index)
    {
        const std::optional<TextureFormatEntry>& entry = m_kTables[RENDERED_TEXTURE][index];
        m_kDepthFormats[index] = entry && depth ? depth(entry->m_eD3DFormat) : D3DFMT_UNKNOWN;
        // There is no break, so a later colour entry overrides an earlier one. When no entry
        // qualifies, the index keeps its former value, 0 at first.
        if (entry &&
            (entry->m_kFormat.GetKind() == PixelFormat::PF_RGB || entry->m_kFormat.GetKind() == PixelFormat::PF_RGBA))
        {
            SetReplacementFormat(entry->m_kFormat);
            m_uiDefaultFormatIndex = index;
        }
    }
}

const TextureFormatEntry* NiDX9TextureFormats::Entry(std::uint32_t table, std::uint32_t index) const
{
    // NoEntry equals EntryCount, so passing it in fails the range test and gives null like an
    // empty slot does.
    if (table >= TableCount || index >= EntryCount || !m_kTables[table][index])
    {
        return nullptr;
    }
    return &*m_kTables[table][index];
}

const TextureFormatEntry* NiDX9TextureFormats::DefaultEntry(std::uint32_t table) const
{
    return table < TableCount ? m_kDefaults[table] : nullptr;
}

NiPixelData* NiDX9TextureFormats::WhitePixels(std::uint32_t table) const
{
    return table < TableCount ? static_cast<NiPixelData*>(m_kWhite[table]) : nullptr;
}

D3DFORMAT NiDX9TextureFormats::DepthFormat(std::uint32_t index) const
{
    return index < EntryCount ? m_kDepthFormats[index] : D3DFMT_UNKNOWN;
}

bool NiDX9TextureFormats::HasAnyEntry(std::uint32_t table) const
{
    if (table >= TableCount)
    {
        return false;
    }
    for (const std::optional<TextureFormatEntry>& entry : m_kTables[table])
    {
        if (entry)
        {
            return true;
        }
    }
    return false;
}

const TextureFormatEntry* NiDX9TextureFormats::ReplacementEntry() const
{
    // The index comes from the rendered-texture table; a device may lack that format for source
    // textures, and then the source table's default stands in.
    const TextureFormatEntry* entry = Entry(SOURCE_TEXTURE, m_uiDefaultFormatIndex);
    return entry ? entry : DefaultEntry(SOURCE_TEXTURE);
}

const TextureFormatEntry* NiDX9TextureFormats::PickTexturePixelFormat(const TexturePrefs& prefs) const
{
    // Layout 6 is handled exactly like layout 2.
    std::uint32_t layout = prefs.m_uiLayout == 6 ? 2 : prefs.m_uiLayout;
    if (layout == 4 || layout == 5 || layout > 6)
    {
        return nullptr;
    }
    const std::uint32_t alpha = prefs.m_uiAlpha;
    if (layout == 0)
    {
        // The palettised slots: never filled, tried for completeness.
        const std::uint32_t palettised = (alpha == 0 || alpha == 3) ? 6 : (alpha == 1 || alpha == 2) ? 7 : NoEntry;
        if (const TextureFormatEntry* entry = Entry(SOURCE_TEXTURE, palettised))
        {
            return entry;
        }
    }
    // Alpha is the second index into Lists, which has three columns, so larger values must stop
    // here.
    if (alpha > 2)
    {
        return nullptr;
    }
    static const std::vector<std::uint32_t> Lists[3][3] = {{{8, 1, 0, 2, 5, 3, 4}, {8, 3, 4, 5}, {9, 4, 5}},
                                                           {{1, 0, 2, 5, 3, 4}, {3, 4, 5}, {4, 5}},
                                                           {{2, 5, 1, 0, 3, 4}, {5, 3, 4}, {5, 4}}};
    // Row 0 tries a compressed format first, row 1 the 16-bit formats and row 2 the 32-bit ones.
    // Layout 1 with alpha 2, for example, tries slot 4 and then slot 5.
    const std::uint32_t row = (layout == 0 || layout == 3) ? 0 : layout == 1 ? 1 : 2;
    for (std::uint32_t index : Lists[row][alpha])
    {
        if (const TextureFormatEntry* entry = Entry(SOURCE_TEXTURE, index))
        {
            return entry;
        }
    }
    return nullptr;
}

const TextureFormatEntry* NiDX9TextureFormats::ChooseSourceFormat(const PixelFormat& source, const TexturePrefs& prefs,
                                                                  const NiImageConverter& converter,
                                                                  std::uint32_t table) const
{
    if (source.m_uiLayoutFlag != 0)
    {
        return nullptr;
    }
    // An unknown image kind yields an empty list, so the loop does not run and the answer is null.
    for (std::uint32_t index : SourceCandidates(source.GetKind(), prefs))
    {
        const TextureFormatEntry* entry = Entry(table, index);
        if (entry && converter.CanConvertPixelData(source, entry->m_kFormat))
        {
            return entry;
        }
    }
    return nullptr;
}
