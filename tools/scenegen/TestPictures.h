#pragma once
// Pictures of every image kind the graphic data registers (BMP, TGA, PNG, DDS), one each in the
// cast folder "test", so that a run reads each kind from the cast tree.
#include <cstdint>
#include <string>
#include <vector>

struct GeneratedPicture
{
    std::string m_kFolder;   // below the cast folder
    std::string m_kFileName; // with extension
    std::vector<std::uint8_t> m_kBytes;
};

// Empty when an encoder fails.
std::vector<GeneratedPicture> BuildTestPictures();
