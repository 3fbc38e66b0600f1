#pragma once
// The actor manager: one animated actor made from a KFM description, its scene root and the
// sequences of its animation files. Only the creation entry exists so far, and it refuses every
// actor, so that the graphic data's actor entries fail honestly until the KFM reader and the
// sequence handling arrive in this class.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

class NiAVObject;
class NiBinaryStream;
class NiStream;

class NiActorManager : public NiRefObject
{
public:
    ~NiActorManager() override;

    // The actor described by the KFM file open in `file` (path: the file's name, for the
    // animation files it names); `stream` is the scene-file reader to load the model with.
    // Null, with the reason in the debug output, while KFM files cannot be read.
    static NiActorManager* CreateFromKFMFile(NiBinaryStream& file, const char* path, bool cumulativeAnimations,
                                             bool loadFilesNow, NiStream* stream);

    // The actor's scene root; null until a model is loaded.
    NiAVObject* GetNIFRoot() const;

private:
    NiActorManager();

    NiPointer<NiAVObject> m_spNIFRoot;
};

using NiActorManagerPtr = NiPointer<NiActorManager>;
