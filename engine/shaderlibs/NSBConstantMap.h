#pragma once
// The constants one program of a binary shader needs, as the file stores them: a list valid on
// every platform and one list each for DX8, DX9 and Xbox. For a Direct3D 9 shader the common
// entries and then the DX9 ones become a Direct3D constant map.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMapEntry.h"

#include <cstdint>
#include <vector>

class NSBStreamContext;
class NiD3DRendererServices;
class NiD3DShaderConstantMap;
class NiShaderDesc;

class NSBConstantMap : public NiRefObject
{
public:
    enum ProgramType : std::uint32_t
    {
        PROGRAM_NONE = 0,
        PROGRAM_PIXEL = 1,
        PROGRAM_VERTEX = 2
    };
    enum Platform : std::uint32_t
    {
        PLATFORM_DX8 = 1,
        PLATFORM_DX9 = 2,
        PLATFORM_XBOX = 4
    };

    class NSBCM_Entry : public NiD3DShaderConstantMapEntry
    {
    public:
        using NiD3DShaderConstantMapEntry::NiD3DShaderConstantMapEntry;
        bool SaveBinary(NSBStreamContext& context) const;
        // A fresh entry from the stream, or null (the reason in the context).
        static NiPointer<NSBCM_Entry> LoadBinary(NSBStreamContext& context);
    };
    using EntryList = std::vector<NiPointer<NSBCM_Entry>>;

    explicit NSBConstantMap(std::uint32_t programType = PROGRAM_NONE) : m_uiProgramType(programType) {}

    std::uint32_t GetProgramType() const { return m_uiProgramType; }
    void SetProgramType(std::uint32_t type) { m_uiProgramType = type; }

    // Appends to the common list; a key already there (case-sensitive) is refused with an error.
    virtual bool AddEntry(const char* key, std::uint32_t flags, std::uint32_t extra, std::uint32_t shaderRegister,
                          std::uint32_t registerCount, const char* variableName, std::uint32_t dataSize,
                          std::uint32_t dataStride, const void* data, bool copy);
    // Appends to the list of each platform bit (DX8 1, DX9 2, Xbox 4) that lacks the key; false
    // when any of them already held it.
    virtual bool AddEntryForPlatforms(std::uint32_t platforms, const char* key, std::uint32_t flags,
                                      std::uint32_t extra, std::uint32_t shaderRegister, std::uint32_t registerCount,
                                      const char* variableName, std::uint32_t dataSize, std::uint32_t dataStride,
                                      const void* data, bool copy);
    // A Direct3D map of the program's kind bound to the renderer holding the common entries, then
    // the DX9 ones; null without a renderer, for another program type or with no entry at all.
    // Attribute entries take their value from the description's attribute of the same name.
    virtual NiD3DShaderConstantMap* GetD3DSCM_Pixel(NiD3DRendererServices* renderer, NiShaderDesc* description);
    virtual NiD3DShaderConstantMap* GetD3DSCM_Vertex(NiD3DRendererServices* renderer, NiShaderDesc* description);
    virtual bool SaveBinary(NSBStreamContext& context) const;
    virtual bool LoadBinary(NSBStreamContext& context);

    const EntryList& CommonEntries() const { return m_kEntries; }
    const EntryList& DX8Entries() const { return m_kDX8Entries; }
    const EntryList& DX9Entries() const { return m_kDX9Entries; }
    const EntryList& XboxEntries() const { return m_kXboxEntries; }
    std::uint32_t GetTotalEntryCount() const;
    // In the common and DX9 lists, without regard to case.
    NSBCM_Entry* FindEntry(const char* key) const;

protected:
    virtual bool SaveEntries(NSBStreamContext& context, const EntryList& entries) const;
    virtual bool LoadEntries(NSBStreamContext& context, EntryList& entries);
    NiD3DShaderConstantMap* FillD3DMap(NiD3DShaderConstantMap* map, NiShaderDesc* description,
                                       const char* caller) const;

    std::uint32_t m_uiProgramType;
    EntryList m_kEntries;
    EntryList m_kDX8Entries;
    EntryList m_kDX9Entries;
    EntryList m_kXboxEntries;
};

using NSBConstantMapPtr = NiPointer<NSBConstantMap>;
