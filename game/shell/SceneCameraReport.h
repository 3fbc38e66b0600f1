#pragma once
// Tells the console where the master camera stands once the scene has been drawn through it for a
// while without a change: "Scene drawn through the master camera: <placement>" (the text form of
// engine/main/scene/CameraPlacement.h). A camera on the move is told again when it comes to rest,
// so the last such line names the view on screen whenever the camera is still.
#include "engine/main/scene/CameraPlacement.h"

#include <cstdint>
#include <optional>

class SceneCameraReport
{
public:
    // Frames drawn through an unchanged camera before it is told.
    static constexpr std::int32_t kStillFrames = 25;

    // The camera of the frame about to be drawn; true when the line was written now.
    bool Note(const CameraPlacement& placement);

private:
    std::optional<CameraPlacement> m_told;
    CameraPlacement m_previous;
    std::int32_t m_stillFrames = 0;
};
