#pragma once
// A named block of application data carried by a binary shader, an implementation or a pass:
// entries of a constant map whose values live in their data. The shader never reads them.
#include "engine/shaderlibs/NSBConstantMap.h"

#include <string>

class NSBUserDefinedDataBlock : public NSBConstantMap
{
public:
    explicit NSBUserDefinedDataBlock(const std::string& name = std::string()) : m_kName(name) {}

    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& name) { m_kName = name; }

    // An entry with extra 0, register -1, count 1 and no variable name; a duplicate key is refused.
    virtual bool AddEntry(const char* key, std::uint32_t flags, std::uint32_t dataSize, std::uint32_t dataStride,
                          const void* data, bool copy);
    using NSBConstantMap::AddEntry;

    // Application data, not program constants.
    NiD3DShaderConstantMap* GetD3DSCM_Pixel(NiD3DRendererServices*, NiShaderDesc*) override { return nullptr; }
    NiD3DShaderConstantMap* GetD3DSCM_Vertex(NiD3DRendererServices*, NiShaderDesc*) override { return nullptr; }
    // The name, then the constant-map record.
    bool SaveBinary(NSBStreamContext& context) const override;
    bool LoadBinary(NSBStreamContext& context) override;

private:
    std::string m_kName;
};
