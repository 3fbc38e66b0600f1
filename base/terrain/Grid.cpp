/*
 * Logs the index that Grid's checked access refused, outside the template so that one function
 * serves every element type.
 */
#include "base/terrain/Grid.h"

#include "base/utils/LogFormat.h"

void ReportInvalidGridAccess(std::int32_t index)
{
    LogDebugFormat(LOGSOURCE(), L"Access to invalid cell[#] was tried!", index);
}
