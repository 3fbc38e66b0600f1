/*
 * Holds two process-wide fault records for tests in function-local statics, built on first use; a
 * setter replaces its whole record and the getters return references, not copies.
 */
#include "platform/d3d9/D3D9Hooks.h"

namespace d3d9
{
namespace
{
CreationFaults& Faults()
{
    static CreationFaults faults;
    return faults;
}

TargetFaults& Targets()
{
    static TargetFaults faults;
    return faults;
}
} // namespace

void SetCreationFaults(const CreationFaults& faults)
{
    Faults() = faults;
}

const CreationFaults& CurrentCreationFaults()
{
    return Faults();
}

void SetTargetFaults(const TargetFaults& faults)
{
    Targets() = faults;
}

const TargetFaults& CurrentTargetFaults()
{
    return Targets();
}
} // namespace d3d9
