#pragma once
// How the path being built attaches to what stands already: the object its start and its end
// are attached to and at which of their ends, the last snapped position, and the held object's
// snapped state. So far the state, which the build system, the build tools and the shutdown
// reset; the snapping itself comes with the drag-to-build controllers.
#include "engine/main/math/NiPoint3.h"

#include <cstdint>

// Which end of the target an attachment uses.
enum class SnapSide : std::int32_t
{
    kNone = 0,
    kFront = 1,
    kBack = 2,
};

class CSnapSystemImpl
{
public:
    CSnapSystemImpl() = default;
    ~CSnapSystemImpl();
    CSnapSystemImpl(const CSnapSystemImpl&) = delete;
    CSnapSystemImpl& operator=(const CSnapSystemImpl&) = delete;

    // The path's attachments are forgotten (a finished or cancelled path, a left tool).
    void ResetAttachments();

    std::uint32_t startObjectId = 0;
    std::uint32_t endObjectId = 0;
    NiPoint3 snapPoint;
    SnapSide startSide = SnapSide::kNone;
    SnapSide endSide = SnapSide::kNone;
    // A held single object sits snapped: the rotate action turns it by half a turn.
    bool snapped = false;
    // The held object's ROTATION from before it was snapped.
    NiPoint3 savedRotation;
};

CSnapSystemImpl* SNAPSYSTEM();
