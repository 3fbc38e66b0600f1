#pragma once
// Hand-made scene files of one controller (object 0) and one object it links (object 1), for the
// controllers' older and damaged file forms.
#include "EngineTestSupport.h"

#include <functional>
#include <memory>

// The controller's block after its time-controller part is written by the caller.
inline SceneBytes OneControllerFile(std::uint32_t version, const char* controllerClass, std::uint16_t flags,
                                    const std::function<void(SceneBytes&)>& controllerTail, const char* linkedClass,
                                    const std::function<void(SceneBytes&)>& linkedBlock)
{
    const bool groups = version <= NiStream::Version(10, 1, 0, 113);
    SceneBytes b;
    b.Header(version, 2).U16(2).String(controllerClass).String(linkedClass).U16(0).U16(1).U32(0);
    if (groups)
    {
        b.U32(0);
    }
    b.U32(0xFFFFFFFF).U16(flags).F32(1).F32(0).F32(0).F32(1).U32(0xFFFFFFFF);
    controllerTail(b);
    if (groups)
    {
        b.U32(0);
    }
    linkedBlock(b);
    return b.U32(1).U32(0);
}

// The loaded stream, or null when the file is refused.
inline std::unique_ptr<NiStream> LoadSceneBytes(const SceneBytes& b)
{
    auto stream = std::make_unique<NiStream>();
    if (!stream->LoadFromBuffer(b.Data(), b.Size()))
    {
        return nullptr;
    }
    return stream;
}
