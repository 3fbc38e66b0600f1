/*
 * Draws a scene of lit, textured meshes into an offscreen framebuffer with OpenGL 3.3, copies it
 * to a hidden window and reads the pixels back. Create must succeed first: it makes the context,
 * links the shaders, uploads mesh and textures, and sets depth and culling state that the draw
 * methods rely on without setting it again. Both draw methods end by filling one pixel buffer,
 * which DrawnPixels compares with the clear colour. GL calls go to the thread's current context,
 * so MakeCurrent has to come first when another was used in between.
 */
#include "bench/d3d9/RawGLScene.h"

#include "bench/d3d9/BenchMesh.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>

namespace rawgl
{
namespace
{
// uProjection yields Direct3D depth, 0 to w, while OpenGL clips from -w to w, so z becomes 2z - w:
// the near plane's z = 0, w = 1 gives -1, the far plane's z = w = 1000 gives 1000. uLightDirection
// is the way the light travels, hence the minus sign in the dot product.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uWorldView;
uniform mat3 uNormalMatrix;
uniform mat4 uProjection;
uniform vec3 uLightDirection;
uniform vec4 uLightDiffuse;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uAmbient;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    vec4 posView = uWorldView * vec4(aPosition, 1.0);
    vec3 normalView = uNormalMatrix * aNormal; // unit length already, as the layer assumes without NORMALIZENORMALS
    vec4 clip = uProjection * posView;
    gl_Position = vec4(clip.xy, 2.0 * clip.z - clip.w, clip.w);
    float nDotL = max(dot(normalView, -normalize(uLightDirection)), 0.0);
    vColor = vec4(clamp(uMaterialAmbient.rgb * uAmbient.rgb + uMaterialDiffuse.rgb * uLightDiffuse.rgb * nDotL,
                        0.0, 1.0), uMaterialDiffuse.a);
    vTexCoord = aTexCoord;
}
)";

// The lit colour scales only the texel's rgb. Alpha comes from the texture alone, so the material
// alpha in vColor.a does not reach the output.
const char* const kFragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec4 vColor;
in vec2 vTexCoord;
out vec4 oColor;
void main()
{
    vec4 texel = texture(uTexture, vTexCoord);
    oColor = vec4(texel.rgb * vColor.rgb, texel.a);
}
)";

// Returns 0 when the compile fails. OpenGL never gives a shader that name, so Create can test the
// result as a flag.
unsigned CompileShader(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}
} // namespace

// Undoes Create in reverse, from GL objects to context, window and video subsystem. Each stage is
// tested first, since Create may have returned early.
Scene::~Scene()
{
    if (m_context)
    {
        // The delete calls act on the current context, which may by now be another one. They
        // ignore names that are still zero.
        SDL_GL_MakeCurrent(m_window, m_context);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(2, m_renderbuffers);
        glDeleteTextures(4, m_textures);
        glDeleteBuffers(2, m_buffers);
        glDeleteVertexArrays(1, &m_vertexArray);
        glDeleteProgram(m_program);
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window)
    {
        SDL_DestroyWindow(m_window);
    }
    if (m_videoStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool Scene::Create(int width, int height)
{
    m_width = width;
    m_height = height;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return false;
    }
    // Set only once SDL has accepted the start, so the destructor's quit always pairs with a start
    // that worked.
    m_videoStarted = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before. The window needs no depth or stencil, as it only receives a finished colour image.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    m_window = SDL_CreateWindow("raw OpenGL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // The order matters: epoxy_gl_version needs a current context, which SDL_GL_CreateContext has
    // just made. It gives ten times the major version plus the minor, so 33 means 3.3.
    if (!m_window || !(m_context = SDL_GL_CreateContext(m_window)) || epoxy_gl_version() < 33)
    {
        return false;
    }
    SDL_GL_SetSwapInterval(0);

    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment)
    {
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        return false;
    }
    // glUniform calls write into the program in use and the values stay there, so the draw methods
    // send only the two matrices.
    glUseProgram(m_program);
    m_worldView = glGetUniformLocation(m_program, "uWorldView");
    m_normalMatrix = glGetUniformLocation(m_program, "uNormalMatrix");
    // The Direct3D projection, stored by columns.
    float projection[16] = {};
    // Near plane 1, far plane 1000, 90 degrees across. Element 11 copies the view z into w. At z =
    // 1 depth is 1000/999 - 1000/999 = 0; at z = 1000 it is 999000/999 = 1000, which over w = 1000
    // gives 1.
    projection[0] = 1.0f;
    projection[5] = static_cast<float>(width) / static_cast<float>(height);
    projection[10] = 1000.0f / 999.0f;
    projection[11] = 1.0f;
    projection[14] = -1000.0f / 999.0f;
    glUniformMatrix4fv(glGetUniformLocation(m_program, "uProjection"), 1, GL_FALSE, projection);
    glUniform3f(glGetUniformLocation(m_program, "uLightDirection"), 0.3f, -0.5f, 1.0f);
    glUniform4f(glGetUniformLocation(m_program, "uLightDiffuse"), 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform4f(glGetUniformLocation(m_program, "uMaterialDiffuse"), 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform4f(glGetUniformLocation(m_program, "uMaterialAmbient"), 0.3f, 0.3f, 0.3f, 1.0f);
    const float ambient = benchmesh::kAmbientLevel / 255.0f;
    glUniform4f(glGetUniformLocation(m_program, "uAmbient"), ambient, ambient, ambient, 1.0f);
    glUniform1i(glGetUniformLocation(m_program, "uTexture"), 0);

    const benchmesh::Mesh mesh = benchmesh::BuildMesh();
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(2, m_buffers);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(benchmesh::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding and the attribute layout below, so it must be bound by
    // now. The draw methods bind nothing else for the mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(benchmesh::Vertex));
    glEnableVertexAttribArray(0);
    // A vertex has to begin with eight floats: position at byte 0, normal at 12, texture
    // coordinates at 24. A change to benchmesh::Vertex must be matched here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));

    glGenTextures(4, m_textures);
    std::vector<std::uint32_t> texels(64 * 64);
    for (int i = 0; i < 4; ++i)
    {
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                texels[static_cast<std::size_t>(y * 64 + x)] = benchmesh::Texel(i, x, y);
            }
        }
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        // The smaller levels are computed from level 0, so this has to follow the upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(2, m_renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        return false;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // the mesh winds clockwise, as Direct3D draws it
    // Four bytes a pixel, so 640 x 480 needs 1,228,800. glReadPixels writes that much without
    // knowing the vector's size.
    m_pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // An error recorded by an earlier GL call is still pending here, so calls not checked one by
    // one also make Create fail.
    return glGetError() == GL_NO_ERROR;
}

void Scene::MakeCurrent()
{
    SDL_GL_MakeCurrent(m_window, m_context);
}

void Scene::DrawFrame(int meshes)
{
    // Needed on each call, because the blit at the end of a frame leaves the window as the draw
    // target.
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glClearColor(benchmesh::kClearRed / 255.0f, benchmesh::kClearGreen / 255.0f, benchmesh::kClearBlue / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(m_program);
    glBindVertexArray(m_vertexArray);
    glActiveTexture(GL_TEXTURE0);
    // No texture has index -1, so the first mesh binds its own whatever an earlier call left
    // bound.
    int boundTexture = -1;
    for (int i = 0; i < meshes; ++i)
    {
        float world[16];
        benchmesh::WorldMatrix(i, world);
        // Uniform scale: the normal matrix is the rotation part over the scale.
        const float inverseScale = 1.0f / std::sqrt(world[0] * world[0] + world[1] * world[1] + world[2] * world[2]);
        // The 3 x 3 part is s times a rotation, and dividing twice by s gives the inverse
        // transpose: with s = 2, an element 2r becomes 2r * 0.5 * 0.5 = r / 2. This needs a
        // uniform, non-zero scale.
        const float normal[9] = {world[0] * inverseScale * inverseScale, world[1] * inverseScale * inverseScale,
                                 world[2] * inverseScale * inverseScale, world[4] * inverseScale * inverseScale,
                                 world[5] * inverseScale * inverseScale, world[6] * inverseScale * inverseScale,
                                 world[8] * inverseScale * inverseScale, world[9] * inverseScale * inverseScale,
                                 world[10] * inverseScale * inverseScale};
        glUniformMatrix4fv(m_worldView, 1, GL_FALSE, world);
        glUniformMatrix3fv(m_normalMatrix, 1, GL_FALSE, normal);
        const int texture = benchmesh::TextureOfMesh(i);
        if (texture != boundTexture)
        {
            glBindTexture(GL_TEXTURE_2D, m_textures[texture]);
            boundTexture = texture;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(benchmesh::kTriangles * 3), GL_UNSIGNED_SHORT, nullptr);
    }
    // Shown in the window, as Present shows the layer's frame, then read back as the layer's is.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(m_window);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    // With no pixel buffer bound, this returns only when the pixels are in m_pixels, so it also
    // waits for the drawing to finish.
    glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, m_pixels.data());
}

// Nothing is cleared here, so the pixels read back are still those of the last DrawFrame.
void Scene::DrawBehindCamera(int draws)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glUseProgram(m_program);
    glBindVertexArray(m_vertexArray);
    float world[16] = {};
    world[0] = world[5] = world[10] = world[15] = 1.0f;
    // w is the view z, so a vertex at z = 0 gets w = -10, and no x satisfies -w <= x <= w. The
    // mesh must stay below z = 10 for this to hold.
    world[14] = -10.0f;
    const float normal[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    glUniformMatrix4fv(m_worldView, 1, GL_FALSE, world);
    glUniformMatrix3fv(m_normalMatrix, 1, GL_FALSE, normal);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_textures[0]);
    for (int i = 0; i < draws; ++i)
    {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(benchmesh::kTriangles * 3), GL_UNSIGNED_SHORT, nullptr);
    }
    glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, m_pixels.data());
}

std::size_t Scene::DrawnPixels() const
{
    std::size_t drawn = 0;
    for (std::size_t i = 0; i + 3 < m_pixels.size(); i += 4)
    {
        // The bytes lie as blue, green, red, alpha, and alpha is not compared. The comparison adds
        // 1 or 0.
        drawn += m_pixels[i] != benchmesh::kClearBlue || m_pixels[i + 1] != benchmesh::kClearGreen ||
                 m_pixels[i + 2] != benchmesh::kClearRed;
    }
    return drawn;
}
} // namespace rawgl
