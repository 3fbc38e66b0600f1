#pragma once
// The terrain singleton. Its ground grid, tools and persistence build on this object; what
// exists so far is its lifetime: created by the first TERRAIN() call, destroyed by the shutdown
// registry (or earlier by the application's own shutdown).
class TerrainImpl
{
public:
    TerrainImpl();
    virtual ~TerrainImpl();
};

TerrainImpl* TERRAIN();
