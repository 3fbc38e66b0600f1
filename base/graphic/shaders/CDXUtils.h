#pragma once
// The environment rendering's start-up and shutdown helpers that the graphic system calls.
class CDXUtils
{
public:
    // Builds the shader-variant table (SHADERVARIANTTABLE()); true.
    static bool Initialize();
    // Empties the shader-variant table.
    static void Release();
};
