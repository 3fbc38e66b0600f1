#pragma once
// The scene-file reader of the graphic data: a file that a scene names is opened through the
// resource-file service too, so scrambled counterparts are found wherever a file is named.
#include "engine/main/core/NiStream.h"

class GraphicDataStream : public NiStream
{
public:
    // False when the file cannot be opened (plain or scrambled) or its path is not one the
    // program's narrow texts can name.
    bool LoadFile(const char* path) override;
};
