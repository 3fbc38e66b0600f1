#pragma once
// One graphic file the graphic data knows: where it lies, its kind, how many users hold it and,
// while it is loaded, what was made of it (a texture, a scene-file stream, an actor).
#include "base/graphic/data/GraphicDataKind.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class File;
class GraphicDataFileStream;
class GraphicDataStream;
class NiActorManager;
class NiControllerSequence;
class NiAVObject;
class NiSourceTexture;
class PathInterpolator;

class GraphicDataEntry : public NiRefObject
{
public:
    // Path interpolators by sequence id.
    using PathInterpolatorMap = std::map<std::int32_t, NiPointer<PathInterpolator>>;

    GraphicDataEntry(const std::wstring& path, GraphicDataKind kind, std::int32_t rootIndex);
    ~GraphicDataEntry() override;

    // The first top object of the loaded stream when it is a scene object, else the actor's
    // scene root when that is a node; null when nothing is loaded.
    NiAVObject* GetSceneRoot() const;
    // Brings the scene's world transforms up to date (time 0, controllers run).
    void UpdateScene();
    // The composite of the local transforms of "position_node" and "position_node NonAccum"
    // (each identity when missing): its rotation (identity without a scene) and its
    // translation (zero without a scene).
    Matrix3x3 GetPositionRotation() const;
    NiPoint3 GetPositionTranslation() const;
    // Converts the root-motion track of a sequence into a path interpolator placed by the position
    // node, stores it under the id and takes the track out of the sequence; false while the entry
    // holds no actor, without such a track, or when the id has its path already.
    bool CreatePathInterpolator(std::int32_t sequenceId);
    // The slot of the actor's sequence (read from its files when not loaded yet) whose transform
    // track drives the root node named rootNodeName, over a clip starting at 0 and of some length;
    // -1 when there is none or the map holds an interpolator for the id already.
    std::int32_t FindPathTrack(std::int32_t sequenceId, NiControllerSequence*& sequence);
    PathInterpolator* GetPathInterpolator(std::int32_t sequenceId) const;
    // Releases the actor, the texture, the stream, the path interpolators, the file stream and
    // the file, in that order.
    void Unload();
    // Lets the stream's background load finish and drops its loaded objects.
    void FinishStream();

    // Open while a scene or actor file is loaded.
    std::unique_ptr<File> file;
    std::unique_ptr<GraphicDataFileStream> fileStream;
    std::wstring path;
    GraphicDataKind kind = kGraphicDataTexture;
    std::uint32_t serial = 0;
    NiPointer<NiActorManager> actorManager;
    NiPointer<NiSourceTexture> texture;
    std::unique_ptr<GraphicDataStream> stream;
    std::uint32_t useCount = 0;
    std::int32_t rootIndex = 0;
    std::unique_ptr<PathInterpolatorMap> pathInterpolators;
    // The actor's accumulation root node, set by the game's actor callback.
    std::string rootNodeName;
};

using GraphicDataEntryPtr = NiPointer<GraphicDataEntry>;
