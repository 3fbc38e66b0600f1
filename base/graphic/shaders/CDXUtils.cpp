/*
 * Forwards start-up and shutdown to the shared shader-variant table.
 */
#include "base/graphic/shaders/CDXUtils.h"

#include "base/graphic/shaders/ShaderVariantTable.h"

bool CDXUtils::Initialize()
{
    return SHADERVARIANTTABLE()->Build();
}

void CDXUtils::Release()
{
    SHADERVARIANTTABLE()->Release();
}
