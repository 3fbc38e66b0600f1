/*
 * Counts successive frames with an equal camera placement and logs the placement once it has held
 * long enough.
 */
#include "game/shell/SceneCameraReport.h"

#include "base/utils/LogFormat.h"

bool SceneCameraReport::Note(const CameraPlacement& placement)
{
    if (placement == m_previous)
    {
        ++m_stillFrames;
    }
    else
    {
        m_previous = placement;
        m_stillFrames = 1;
    }
    // The frame that brings a new placement already counts as 1, so the 25th equal call writes the
    // line.
    if (m_stillFrames < kStillFrames || (m_told && *m_told == placement))
    {
        return false;
    }
    m_told = placement;
    LogConsoleFormat(LOGSOURCE(), L"Scene drawn through the master camera: #", FormatCameraPlacement(placement));
    return true;
}
