#pragma once
// The Direct3D frame benchmark's work written straight against OpenGL 3.3, as a program without
// the layer would draw it: the same 10 x 25 quad mesh, four 64 x 64 mipmapped textures, one
// directional light with ambient light and a material computed per vertex, the texture modulated
// by the lit colour, depth test and back-face culling, into a 640 x 480 framebuffer object with
// depth, shown in a window and read back. Per draw: the world and normal matrices and, where it
// changes, the texture.
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace rawgl
{
class Scene
{
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // False when no OpenGL 3.3 core context can be made.
    bool Create(int width, int height);
    // Clears, draws the meshes, shows the frame and reads it back.
    void DrawFrame(int meshes);
    // Draws the mesh the given number of times behind the camera (nothing reaches the
    // rasteriser: submission only), then reads the frame back.
    void DrawBehindCamera(int draws);
    // Pixels of the last frame read back that differ from the clear colour.
    std::size_t DrawnPixels() const;
    // Makes this scene's context current (the Direct3D layer uses its own).
    void MakeCurrent();

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    unsigned m_program = 0;
    unsigned m_vertexArray = 0;
    unsigned m_buffers[2] = {};
    unsigned m_textures[4] = {};
    unsigned m_framebuffer = 0;
    unsigned m_renderbuffers[2] = {};
    int m_worldView = -1;
    int m_normalMatrix = -1;
    std::vector<std::uint8_t> m_pixels;
    bool m_videoStarted = false;
};
} // namespace rawgl
