#pragma once
// One generated scene file with the pictures it names. The game finds a scene by folder key and
// file title below a cast folder (a type's CAST, or its own name, in its data folder), and the
// pictures named inside a scene next to the scene file, so both are written into one folder.
#include "engine/main/scene/NiNode.h"
#include "tools/scenegen/RgbaImage.h"

#include <string>
#include <vector>

struct GeneratedTexture
{
    std::string m_kFileName; // with extension, as the scene names it
    RgbaImage m_kImage;
};

struct GeneratedScene
{
    std::string m_kFolder; // below the cast folder, '/'-separated
    std::string m_kName;   // file title of the .nif
    NiNodePtr m_spRoot;
    std::vector<GeneratedTexture> m_kTextures;
};
