#pragma once
// A shader factory that knows a fixed set of shader names and attaches shaders by storing them on
// the geometry; installed as the process's factory for one test. The log's console and error
// lines are kept while it lives.
#include "TempFolder.h"

#include "engine/main/render/NiShader.h"
#include "engine/main/render/NiShaderFactory.h"

#include <map>
#include <string>
#include <vector>

class ShaderFactoryStandIn : public NiShaderFactory
{
public:
    explicit ShaderFactoryStandIn(const std::vector<std::string>& names);
    ~ShaderFactoryStandIn() override;

    NiShader* RetrieveShader(const char* name, std::uint32_t implementation, bool report) override;
    bool AttachShaderToGeometry(NiGeometry* geometry, NiShader* shader) override;

    NiShader* Shader(const std::string& name) const;

    std::map<std::string, NiShaderPtr> m_kShaders;
    std::uint32_t m_uiRetrievals = 0;
    static std::vector<std::wstring> s_kConsole;
    static std::vector<std::wstring> s_kErrors;

private:
    NiShaderFactory* m_pkPrevious;
};
