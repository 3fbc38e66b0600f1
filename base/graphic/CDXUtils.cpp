/*
 * Builds and releases the shader variant table for its callers.
 */
#include "base/graphic/CDXUtils.h"

#include "base/graphic/ShaderVariantTable.h"

bool CDXUtils::Initialize()
{
    return SHADERVARIANTTABLE()->Build();
}

void CDXUtils::Release()
{
    SHADERVARIANTTABLE()->Release();
}
