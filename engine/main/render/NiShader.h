#pragma once
// The shader base: a name and an implementation index. The shader system derives the real
// shaders from it.
#include "engine/main/core/ClassTypeRecord.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cstdint>
#include <optional>
#include <string>

class NiGeometry;
class NiStream;

class NiShader : public NiRefObject
{
public:
    static const ClassTypeRecord ms_kTypeRecord;
    virtual const ClassTypeRecord* GetTypeRecord() const { return &ms_kTypeRecord; }

    const char* GetName() const { return m_kName ? m_kName->c_str() : nullptr; }
    void SetName(const char* name);
    std::uint32_t GetImplementation() const { return m_uiImplementation; }
    void SetImplementation(std::uint32_t implementation) { m_uiImplementation = implementation; }
    // Prepares a geometry for drawing with this shader when it is assigned; the base needs nothing.
    virtual bool SetupGeometry(NiGeometry*) { return true; }

    // The reference a geometry keeps in scene files: the name as a stream string (length 0 for
    // none), then the implementation. The geometry writes its own flag that one follows.
    void ReadShaderReference(NiStream& stream);
    void WriteShaderReference(NiStream& stream) const;

private:
    std::optional<std::string> m_kName;
    std::uint32_t m_uiImplementation = 0;
};

using NiShaderPtr = NiPointer<NiShader>;
