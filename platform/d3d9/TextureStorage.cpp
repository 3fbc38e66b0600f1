/*
 * Creates and drops the GL texture object that backs a Direct3D texture or surface. Acquire
 * allocates every face and level without pixel data on first use and afterwards returns the stored
 * name; filling the levels is left to the caller. Drop queues the name with the device and clears
 * it, so a later Acquire starts again with undefined contents.
 */
#include "platform/d3d9/TextureStorage.h"

#include "platform/d3d9/Device.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace d3d9
{
// Texture unit the layer uses for its own uploads, above those the samplers use.

TextureStorage::TextureStorage(Device* device, const FormatInfo& format, bool cube, UINT width, UINT height,
                               UINT levels)
    : m_device(device), m_format(format), m_cube(cube), m_width(width), m_height(height), m_levels(levels)
{
}

TextureStorage::~TextureStorage()
{
    // Goes through Drop because the destructor may run on a thread that has no GL context.
    Drop();
}

unsigned TextureStorage::Target() const
{
    return m_cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

unsigned TextureStorage::FaceTarget(UINT face) const
{
    // GL numbers the six face targets consecutively from positive X, so face 2 yields positive Y.
    return m_cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

unsigned TextureStorage::Acquire()
{
    if (m_name != 0)
    {
        return m_name;
    }
    glGenTextures(1, &m_name);
    // Binding on the upload unit leaves the sampler units' bindings alone, but the active unit
    // stays changed on return.
    glActiveTexture((GL_TEXTURE0 + kUploadTextureUnit));
    glBindTexture(Target(), m_name);
    GLenum dataFormat = GL_BGRA;
    GLenum dataType = GL_UNSIGNED_BYTE;
    if (m_format.path == FormatPath::Float)
    {
        dataFormat = GL_RGBA;
        dataType = GL_FLOAT;
    }
    else if (m_format.path == FormatPath::Depth)
    {
        // Even with no pixels to upload, GL rejects a depth-stencil internal format paired with a
        // colour transfer format.
        dataFormat = GL_DEPTH_STENCIL;
        dataType = GL_UNSIGNED_INT_24_8;
    }
    const UINT faces = m_cube ? 6 : 1;
    for (UINT face = 0; face < faces; ++face)
    {
        for (UINT level = 0; level < m_levels; ++level)
        {
            // Each side halves per level but stops at 1: a 64x16 texture at level 5 gives 2 and 0,
            // and the latter becomes 1.
            const GLsizei w = static_cast<GLsizei>(std::max(1u, m_width >> level));
            const GLsizei h = static_cast<GLsizei>(std::max(1u, m_height >> level));
            glTexImage2D(FaceTarget(face), static_cast<GLint>(level), static_cast<GLint>(m_format.glInternal), w, h, 0,
                         dataFormat, dataType, nullptr);
        }
    }
    glTexParameteri(Target(), GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is far higher, which would leave a shorter mip chain incomplete
    // for mipmapped sampling.
    glTexParameteri(Target(), GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels - 1));
    glTexParameteri(Target(), GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(Target(), GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (m_format.path != FormatPath::Depth)
    {
        const GLint swizzle[4] = {static_cast<GLint>(m_format.glSwizzle[0]), static_cast<GLint>(m_format.glSwizzle[1]),
                                  static_cast<GLint>(m_format.glSwizzle[2]), static_cast<GLint>(m_format.glSwizzle[3])};
        glTexParameteriv(Target(), GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    return m_name;
}

void TextureStorage::Drop()
{
    if (m_name != 0)
    {
        m_device->DeleteTextureLater(m_name);
        // Clearing the name keeps a second Drop, or the destructor, from queuing the same texture
        // twice.
        m_name = 0;
    }
}
} // namespace d3d9
