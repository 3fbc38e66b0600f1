/*
 * Holds the shared snap system's lifetime and reset; the reset clears both ids and sides but
 * leaves snapPoint.
 */
#include "game/build/CSnapSystemImpl.h"

#include "base/utils/Singleton.h"

CSnapSystemImpl* SNAPSYSTEM()
{
    return AccessSingleton<CSnapSystemImpl>();
}

CSnapSystemImpl::~CSnapSystemImpl()
{
    ReleaseSingleton(this);
}

void CSnapSystemImpl::ResetAttachments()
{
    startObjectId = 0;
    endObjectId = 0;
    startSide = SnapSide::kNone;
    endSide = SnapSide::kNone;
}
