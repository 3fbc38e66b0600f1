/*
 * Routes shader requests to one process-wide factory and supplies the answers a factory gives when
 * it overrides nothing. The free functions fetch the recorded pointer on each call, turn away a
 * null geometry or an absent factory, and otherwise forward to a virtual operation or set a
 * callback on the factory. A factory therefore has to be recorded with SetInstance before
 * callbacks are set or shaders assigned.
 */
#include "engine/main/render/NiShaderFactory.h"

#include <cstdarg>
#include <cstdio>

namespace
{
NiShaderFactory* s_pkFactory = nullptr;
}

NiShaderFactory::~NiShaderFactory()
{
    // Only the recorded factory clears the pointer; destroying another instance leaves the current
    // one in place.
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

NiShader* NiShaderFactory::RetrieveShader(const char*, std::uint32_t, bool)
{
    return nullptr;
}

NiShader* NiShaderFactory::FindCachedShader(const char*, std::uint32_t)
{
    return nullptr;
}

bool NiShaderFactory::AttachShaderToGeometry(NiGeometry*, NiShader*)
{
    // True here means that nothing failed, not that a shader was attached: the geometry is left as
    // it was.
    return true;
}

bool NiShaderFactory::AssignShader(NiGeometry*, const char*, std::uint32_t)
{
    return true;
}

void NiShaderFactory::InsertCachedShader(NiShader*, std::uint32_t) {}

void NiShaderFactory::RemoveCachedShader(const char*, std::uint32_t) {}

void NiShaderFactory::AddLibraryEntry(NiShaderLibrary*) {}

NiShaderLibrary* NiShaderFactory::LookUpLibrary(const char*)
{
    return nullptr;
}

void NiShaderFactory::DropLibrary(const char*) {}

NiShaderLibrary* NiShaderFactory::BeginLibraryWalk()
{
    return nullptr;
}

NiShaderLibrary* NiShaderFactory::ContinueLibraryWalk()
{
    return nullptr;
}

std::uint8_t NiShaderFactory::MinorPixelShaderVersion(std::uint32_t version) const
{
    return static_cast<std::uint8_t>(version & 0xFF);
}

std::uint8_t NiShaderFactory::MajorPixelShaderVersion(std::uint32_t version) const
{
    return static_cast<std::uint8_t>((version >> 8) & 0xFF);
}

std::uint32_t NiShaderFactory::MakePixelShaderVersion(std::uint32_t major, std::uint32_t minor) const
{
    // Neither part is masked, so both must fit in 8 bits or they spill into their neighbours.
    // Major 2 and minor 1 give 0xFFFF0201, from which the two getters read back 2 and 1.
    return 0xFFFF0000u | (major << 8) | minor;
}

std::uint8_t NiShaderFactory::MinorVertexShaderVersion(std::uint32_t version) const
{
    return static_cast<std::uint8_t>(version & 0xFF);
}

std::uint8_t NiShaderFactory::MajorVertexShaderVersion(std::uint32_t version) const
{
    return static_cast<std::uint8_t>((version >> 8) & 0xFF);
}

std::uint32_t NiShaderFactory::MakeVertexShaderVersion(std::uint32_t major, std::uint32_t minor) const
{
    // Differs from the pixel form only in the upper half: major 3 and minor 0 give 0xFFFE0300.
    return 0xFFFE0000u | (major << 8) | minor;
}

const char* NiShaderFactory::BeginProgramDirectoryWalk(void*& position)
{
    // Clearing the position along with the null result ends a caller's loop at once.
    position = nullptr;
    return nullptr;
}

const char* NiShaderFactory::ContinueProgramDirectoryWalk(void*& position)
{
    position = nullptr;
    return nullptr;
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
    // A null shader is refused rather than taken as a request to detach;
    // RemoveShaderThroughFactory does that.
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
    return factory->DetachShaderFromGeometry(geometry);
}

void ClearShaderCacheThroughFactory()
{
    if (NiShaderFactory* factory = NiShaderFactory::GetInstance())
    {
        factory->EmptyShaderCache();
    }
}

void ClearShaderLibrariesThroughFactory()
{
    if (NiShaderFactory* factory = NiShaderFactory::GetInstance())
    {
        factory->DropAllLibraries();
    }
}

bool SetShaderLibraryCallback(ShaderLibraryCreateCallback callback)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!factory)
    {
        return false;
    }
    // The callback lives in the factory object, so recording a different factory does not carry it
    // over.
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
    // The size includes the terminator, so at most 2047 characters survive. The buffer is on the
    // stack, and a callback that keeps the message must copy it.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    return factory->m_pfnErrorReport ? factory->m_pfnErrorReport(message, code, flag) : 0;
}
