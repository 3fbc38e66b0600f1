#pragma once
// The texture formats a device accepts, in four tables of fourteen candidates: source textures,
// rendered textures, source cube maps and rendered cube maps. Beside them each table's default
// format with a 4 x 4 white image in it, the depth/stencil format of each rendered-texture format
// and the index of the format replacement images are shown in.
#include "engine/main/images/NiPixelData.h"
#include "engine/main/render/TexturePrefs.h"
#include "platform/d3d9/D3D9Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class NiImageConverter;
class IDirect3D9;

struct TextureFormatEntry
{
    PixelFormat m_kFormat;
    D3DFORMAT m_eD3DFormat = D3DFMT_UNKNOWN;
    std::uint32_t m_uiIndex = 0;
};

class NiDX9TextureFormats
{
public:
    enum Table : std::uint32_t
    {
        SOURCE_TEXTURE = 0,
        RENDERED_TEXTURE = 1,
        SOURCE_CUBE_MAP = 2,
        RENDERED_CUBE_MAP = 3
    };
    static constexpr std::uint32_t TableCount = 4;
    static constexpr std::uint32_t EntryCount = 14;
    // The index that stands for "no entry" wherever an entry index is answered.
    static constexpr std::uint32_t NoEntry = 14;

    // Whether the device takes a format for a resource type (texture or cube texture).
    using FormatCheck = std::function<bool(D3DFORMAT format, D3DRESOURCETYPE type)>;
    // The depth/stencil format that goes with a rendered-texture format (0 for none).
    using DepthPicker = std::function<D3DFORMAT(D3DFORMAT format)>;

    // The candidate of an entry index; D3DFMT_UNKNOWN for the palettised slots 6 and 7.
    static D3DFORMAT CandidateFormat(std::uint32_t index);
    // The device's answers, for its adapter, type and back-buffer format, with no usage.
    static FormatCheck DeviceFormatCheck(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type, D3DFORMAT backBuffer);

    // Fills the tables anew (device creation and every reset): entries, default formats and white
    // images, depth formats, and the replacement-image format (the last colour entry of the
    // rendered-texture table wins). The white images are made through the engine's image
    // converter-independent constructor, so this needs no renderer.
    void Build(const FormatCheck& accepts, const DepthPicker& depth);

    const TextureFormatEntry* Entry(std::uint32_t table, std::uint32_t index) const;
    // The first available of entries 1, 0, 2, 4, 3, 5; null when the table has none of them.
    const TextureFormatEntry* DefaultEntry(std::uint32_t table) const;
    NiPixelData* WhitePixels(std::uint32_t table) const;
    D3DFORMAT DepthFormat(std::uint32_t index) const;
    bool HasAnyEntry(std::uint32_t table) const;
    // The source-texture format replacement images are shown in: the entry at the default format
    // index, or the table's default when that entry is missing.
    const TextureFormatEntry* ReplacementEntry() const;
    std::uint32_t DefaultFormatIndex() const { return m_uiDefaultFormatIndex; }

    // The source-texture entry for a texture's preferences, or null.
    const TextureFormatEntry* PickTexturePixelFormat(const TexturePrefs& prefs) const;
    // The entry (of the source-texture table, or another) an image of `source` format is stored in: the first candidate
    // for the preferences that the table holds and the converter can convert into; null when none.
    const TextureFormatEntry* ChooseSourceFormat(const PixelFormat& source, const TexturePrefs& prefs,
                                                 const NiImageConverter& converter,
                                                 std::uint32_t table = SOURCE_TEXTURE) const;

private:
    std::array<std::array<std::optional<TextureFormatEntry>, EntryCount>, TableCount> m_kTables;
    std::array<const TextureFormatEntry*, TableCount> m_kDefaults{};
    std::array<NiPixelDataPtr, TableCount> m_kWhite;
    std::array<D3DFORMAT, EntryCount> m_kDepthFormats{};
    std::uint32_t m_uiDefaultFormatIndex = 0;
};
