/*
 * Puts a shader factory with known shaders in place of the process's own and records log lines.
 * The constructor remembers the current factory, hooks the log, makes one shader per name and
 * installs itself last; the destructor puts the old factory back and unhooks the log. Instances
 * that overlap must therefore end in reverse order.
 */
#include "ShaderFactoryStandIn.h"

#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "engine/main/geometry/NiGeometry.h"

// Static because the log hooks are free functions without an instance. The constructor empties
// both lists, so lines stay readable after an instance has gone, until the next one is made.
std::vector<std::wstring> ShaderFactoryStandIn::s_kConsole;
std::vector<std::wstring> ShaderFactoryStandIn::s_kErrors;

namespace
{
void RecordStandInConsole(std::wstring line)
{
    ShaderFactoryStandIn::s_kConsole.push_back(std::move(line));
}

void RecordStandInError(std::wstring line)
{
    ShaderFactoryStandIn::s_kErrors.push_back(std::move(line));
}
} // namespace

ShaderFactoryStandIn::ShaderFactoryStandIn(const std::vector<std::string>& names)
    : m_pkPrevious(NiShaderFactory::GetInstance())
{
    ErrorImpl* log = ERROR();
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    log->consoleEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordStandInConsole));
    log->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordStandInError));
    s_kConsole.clear();
    s_kErrors.clear();
    for (const std::string& name : names)
    {
        NiShaderPtr shader = new NiShader;
        shader->SetName(name.c_str());
        m_kShaders[name] = shader;
    }
    NiShaderFactory::SetInstance(this);
}

ShaderFactoryStandIn::~ShaderFactoryStandIn()
{
    NiShaderFactory::SetInstance(m_pkPrevious);
    ErrorImpl* log = ERROR();
    // The hooks are cleared, not put back to what was set before; consoleEnabled stays true.
    log->SetConsoleHook(nullptr);
    log->SetErrorHook(nullptr);
}

NiShader* ShaderFactoryStandIn::RetrieveShader(const char* name, std::uint32_t, bool)
{
    // Counts requests, including those for unknown names.
    ++m_uiRetrievals;
    return Shader(name ? name : "");
}

bool ShaderFactoryStandIn::AttachShaderToGeometry(NiGeometry* geometry, NiShader* shader)
{
    geometry->SetShader(shader);
    return true;
}

NiShader* ShaderFactoryStandIn::Shader(const std::string& name) const
{
    // A lookup with find leaves the map alone, where operator[] would add a null shader for an
    // unknown name.
    auto found = m_kShaders.find(name);
    return found == m_kShaders.end() ? nullptr : found->second.Get();
}
