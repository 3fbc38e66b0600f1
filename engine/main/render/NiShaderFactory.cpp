#include "engine/main/render/NiShaderFactory.h"

#include <cstdarg>
#include <cstdio>

namespace
{
NiShaderFactory* s_pkFactory = nullptr;
}

NiShaderFactory::~NiShaderFactory()
{
    if (s_pkFactory == this)
    {
        s_pkFactory = nullptr;
    }
}

NiShaderFactory* NiShaderFactory::GetInstance()
{
    return s_pkFactory;
}

void NiShaderFactory::SetInstance(NiShaderFactory* factory)
{
    s_pkFactory = factory;
}

bool NiShaderFactory::AssignShader(NiGeometry*, const char*, std::uint32_t)
{
    return false;
}

bool NiShaderFactory::AttachShaderToGeometry(NiGeometry*, NiShader*)
{
    return false;
}

bool AssignShaderThroughFactory(NiGeometry* geometry, const char* name, std::uint32_t implementation)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!geometry || !factory)
    {
        return false;
    }
    return factory->AssignShader(geometry, name, implementation);
}

bool AttachShader(NiGeometry* geometry, NiShader* shader)
{
    if (!geometry)
    {
        return false;
    }
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!factory || !shader)
    {
        return false;
    }
    return factory->AttachShaderToGeometry(geometry, shader);
}

bool RemoveShaderThroughFactory(NiGeometry* geometry)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!geometry || !factory)
    {
        return false;
    }
    return factory->RemoveShader(geometry);
}

void ClearShaderCacheThroughFactory()
{
    if (NiShaderFactory* factory = NiShaderFactory::GetInstance())
    {
        factory->ClearShaderCache();
    }
}

void ClearShaderLibrariesThroughFactory()
{
    if (NiShaderFactory* factory = NiShaderFactory::GetInstance())
    {
        factory->ClearShaderLibraries();
    }
}

bool SetShaderLibraryCallback(ShaderLibraryCreateCallback callback)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!factory)
    {
        return false;
    }
    factory->m_pfnLibraryCreate = callback;
    return true;
}

bool SetShaderParserCallback(ShaderParserCallback callback)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!factory)
    {
        return false;
    }
    factory->m_pfnParser = callback;
    return true;
}

std::int32_t ShaderErrorReport(std::uint32_t code, std::uint32_t flag, const char* format, ...)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!factory)
    {
        return 0;
    }
    char message[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    return factory->m_pfnErrorReport ? factory->m_pfnErrorReport(message, code, flag) : 0;
}
