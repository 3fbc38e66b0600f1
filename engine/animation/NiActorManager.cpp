#include "engine/animation/NiActorManager.h"

#include "engine/main/scene/NiAVObject.h"
#include "platform/win32/DebugOutput.h"

#include <string>

NiActorManager::NiActorManager() = default;

NiActorManager::~NiActorManager() = default;

NiActorManager* NiActorManager::CreateFromKFMFile(NiBinaryStream&, const char* path, bool, bool, NiStream*)
{
    const std::string text = std::string("NiActorManager::CreateFromKFMFile> KFM actor files cannot be read yet: \"") +
                             (path ? path : "") + "\"\n";
    OutputDebugStringA(text.c_str());
    return nullptr;
}

NiAVObject* NiActorManager::GetNIFRoot() const
{
    return m_spNIFRoot;
}
