#pragma once
// The oriented rectangle of the controllers' trigger areas: the axis-aligned rectangle of its
// base, read in the rectangle's own frame. The frame itself (the angle and the matrix that turns
// world offsets into it) is kept by `TORctMat`.
#include "game/ai/TAARct.h"

class TORct : public TAARct
{
public:
    using TAARct::TAARct;
    ~TORct() override = default;
};
