/*
 * Carries Direct3D's user clip planes over to GL clip distances. WithClipDistances rewrites a
 * vertex program's text so that it computes six distances from its final position; at draw time
 * ApplyClipPlanes fills the uniform those distances use and switches GL's clip distances on or
 * off. For fixed-function programs the planes first pass through the inverse of view x projection.
 * The caller keeps the two masks that record what the program and the GL context already hold.
 */
#include "platform/d3d9/ClipPlanes.h"

#include "platform/d3d9/DeviceState.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace d3d9
{
namespace
{
// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool Invert(const D3DMATRIX& matrix, float out[4][4])
{
    // The left half starts as the matrix and the right half as the identity; the same row
    // operations on both leave the inverse on the right.
    float a[4][8];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            a[row][column] = matrix.m[row][column];
            a[row][column + 4] = row == column ? 1.0f : 0.0f;
        }
    }
    for (int column = 0; column < 4; ++column)
    {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
        {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
            {
                pivot = row;
            }
        }
        // The bound is absolute, not scaled to the matrix; out is still untouched on this path.
        if (std::fabs(a[pivot][column]) < 1e-12f)
        {
            return false;
        }
        if (pivot != column)
        {
            for (int k = 0; k < 8; ++k)
            {
                std::swap(a[pivot][k], a[column][k]);
            }
        }
        const float scale = 1.0f / a[column][column];
        for (int k = 0; k < 8; ++k)
        {
            a[column][k] *= scale;
        }
        for (int row = 0; row < 4; ++row)
        {
            if (row == column)
            {
                continue;
            }
            // Kept in a local because the loop clears a[row][column] at k == column while later
            // columns still need the old value.
            const float factor = a[row][column];
            for (int k = 0; k < 8; ++k)
            {
                a[row][k] -= factor * a[column][k];
            }
        }
    }
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            out[row][column] = a[row][column + 4];
        }
    }
    return true;
}
} // namespace

std::string WithClipDistances(const std::string& vertexGlsl)
{
    const std::string entry = "void main()";
    const std::size_t at = vertexGlsl.find(entry);
    // The search wants this exact spelling; a program that writes its main differently comes back
    // unchanged.
    if (at == std::string::npos)
    {
        return vertexGlsl;
    }
    std::string text = vertexGlsl;
    // The old body becomes an ordinary function, so an early return in it still comes back to the
    // new main and the distances are written.
    text.replace(at, entry.size(), "void dx_clip_main()");
    // GL's position back to Direct3D's clip space (y flipped, depth -w..w to 0..w); the half-pixel
    // shift of the programs is left in, a sub-pixel difference at the plane.
    text += "\nuniform vec4 dx_ClipPlane[6];\n"
            "out float gl_ClipDistance[6];\n"
            "void main()\n"
            "{\n"
            "    dx_clip_main();\n"
            "    vec4 dx_clip_position = vec4(gl_Position.x, -gl_Position.y, 0.5 * (gl_Position.z + gl_Position.w),\n"
            "                                 gl_Position.w);\n"
            "    for (int i = 0; i < 6; ++i)\n"
            "    {\n"
            "        gl_ClipDistance[i] = dot(dx_clip_position, dx_ClipPlane[i]);\n"
            "    }\n"
            "}\n";
    return text;
}

void ClipPlanesInClipSpace(const DeviceState& state, bool fixedFunction, float out[kMaxClipPlanes][4])
{
    float inverse[4][4] = {};
    const bool invertible = fixedFunction && Invert(Multiply(state.view, state.projection), inverse);
    for (DWORD plane = 0; plane < kMaxClipPlanes; ++plane)
    {
        const float* given = state.clipPlanes[plane];
        if (!fixedFunction)
        {
            std::memcpy(out[plane], given, sizeof(float) * 4);
            continue;
        }
        if (!invertible)
        {
            out[plane][0] = out[plane][1] = out[plane][2] = 0.0f;
            out[plane][3] = 1.0f;
            continue;
        }
        // Row vectors: clip = world x VP, so a world plane p keeps its sign for VP^-1 p in clip space.
        for (int row = 0; row < 4; ++row)
        {
            // If VP just doubles x, the world plane (1, 0, 0, -3) becomes (0.5, 0, 0, -3): world x
            // = 3 lands at clip x = 6, and both give 0.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += inverse[row][k] * given[k];
            }
            out[plane][row] = sum;
        }
    }
}

void ApplyClipPlanes(const DeviceState& state, int location, bool fixedFunction, DWORD& programPlanes, DWORD& applied)
{
    // Without a location the mask is 0, so the loop at the end switches off what an earlier
    // program left on.
    const DWORD wanted = location >= 0 ? state.renderStates[D3DRS_CLIPPLANEENABLE] & ((1u << kMaxClipPlanes) - 1) : 0;
    // Planes switched off are written as zero as well: some drivers (Mesa's llvmpipe) clip by
    // every distance the program writes, switched on or not, and a zero distance clips nothing.
    if (location >= 0 && (wanted != 0 || programPlanes != 0))
    {
        // When planes go from on to off, one last upload writes zeros; programPlanes is then 0 and
        // later calls skip this block.
        float planes[kMaxClipPlanes][4];
        ClipPlanesInClipSpace(state, fixedFunction, planes);
        for (DWORD plane = 0; plane < kMaxClipPlanes; ++plane)
        {
            if ((wanted & (1u << plane)) == 0)
            {
                planes[plane][0] = planes[plane][1] = planes[plane][2] = planes[plane][3] = 0.0f;
            }
        }
        // Writes to the program in use, so the caller must have bound it.
        glUniform4fv(location, static_cast<GLsizei>(kMaxClipPlanes), &planes[0][0]);
        programPlanes = wanted;
    }
    // With wanted 0b101 and applied 0b011, changed is 0b110: plane 1 goes off and plane 2 on.
    const DWORD changed = wanted ^ applied;
    for (DWORD plane = 0; plane < kMaxClipPlanes; ++plane)
    {
        const DWORD bit = 1u << plane;
        if ((changed & bit) != 0)
        {
            if ((wanted & bit) != 0)
            {
                glEnable(GL_CLIP_DISTANCE0 + plane);
            }
            else
            {
                glDisable(GL_CLIP_DISTANCE0 + plane);
            }
        }
    }
    applied = wanted;
}
} // namespace d3d9
