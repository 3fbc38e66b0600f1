#pragma once
// What the shader core (passes, texture stages, state sets, declarations) asks of the Direct3D
// renderer it is bound to: the device, the render-state cache, the device's caps and how it
// processes vertices, the vertex-buffer manager, the current camera and the Direct3D textures of
// engine textures. The Direct3D 9 renderer answers them; tests answer them with stand-ins.
#include "engine/main/skinning/NiSkinPartition.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class GeometryBufferRecord;
class NiD3DCustomVertexSource;
class NiD3DRenderState;
class NiD3DShaderDeclaration;
class NiD3DShaderInterface;
class NiDynamicEffectState;
class NiGeometry;
class NiPropertyState;
class NiSkinInstance;
class Transform;
class NiDX9VertexBufferManager;
class NiTexture;

class NiD3DRendererServices
{
public:
    virtual IDirect3DDevice9* GetD3DDevice() const = 0;
    virtual NiD3DRenderState* GetRenderState() const = 0;
    virtual const D3DCAPS9& GetDeviceCaps() const = 0;
    // The device processes vertices in pure hardware (no software or mixed processing).
    virtual bool UsesPureHardwareProcessing() const = 0;
    // The device was made for mixed vertex processing (it can switch between the two).
    virtual bool UsesMixedProcessing() const { return false; }
    // How many times the device has been reset; device-loss notices carry it.
    virtual std::uint32_t GetResetCount() const { return 0; }
    virtual NiDX9VertexBufferManager* GetVertexBufferManager() const = 0;
    // The camera-to-world matrix of the current camera (the inverse of the view matrix).
    virtual const D3DMATRIX& GetCameraToWorld() const = 0;
    // The Direct3D texture of an engine texture, made on demand (`created`), and whether it has
    // mipmaps; null when the texture cannot be made.
    virtual IDirect3DBaseTexture9* PrepareTexture(NiTexture* texture, bool& created, bool& mipmapped) = 0;
    // The texture manager's format word of the texture's data (made on demand): its format-table
    // index, NO_USABLE_FORMAT when the texture has or gets none.
    static constexpr std::uint32_t NO_USABLE_FORMAT = 14;
    virtual std::uint32_t TextureFormatWord(NiTexture*) { return 0; }

    // What the shader pipeline asks while drawing; the defaults answer as a renderer with
    // nothing to draw would (identity matrices, no palette, the given buffers).
    // The current world (model), view and projection matrices (row vectors).
    virtual const D3DMATRIX& GetWorldMatrix() const { return Identity(); }
    virtual const D3DMATRIX& GetViewMatrix() const { return Identity(); }
    virtual const D3DMATRIX& GetProjectionMatrix() const { return Identity(); }
    // Sets the world transform as the model transform of an unskinned draw.
    virtual void SetModelTransform(const Transform&) {}
    // Computes the skin's bone matrices for the world transform (once per geometry and frame).
    virtual void CalculateBoneMatrices(NiSkinInstance*, const Transform&) {}
    // Computes the skin's bone palette for the world transform in the given layout (see the
    // Direct3D renderer), at most once per frame.
    virtual void ComputeBonePalette(NiSkinInstance*, const Transform&, bool /*shaderConstants*/, std::uint32_t /*kind*/,
                                    bool /*includeRoot*/)
    {
    }
    // Sends the partition's bone transforms to the device; `world` is the skin's root transform.
    virtual void SetBoneTransforms(NiSkinInstance*, NiSkinPartition::Partition*, const Transform& /*world*/) {}
    // The partition's bone palette (registers per bone: 3 or 4), or null.
    virtual const float* BonePalette(NiSkinInstance*, NiSkinPartition::Partition*, std::uint32_t& registersPerBone)
    {
        registersPerBone = 0;
        return nullptr;
    }
    // The skin's root matrix as the palette stores it, or null.
    virtual const D3DMATRIX* SkinRootMatrix(NiSkinInstance*) { return nullptr; }
    // Packs the geometry (or the partition) through the declaration, custom entries from the
    // given source, and answers its buffers.
    virtual GeometryBufferRecord* PackGeometryBuffers(NiGeometry*, NiSkinInstance*, NiSkinPartition::Partition*,
                                                      GeometryBufferRecord* current, NiD3DShaderDeclaration*,
                                                      const NiD3DCustomVertexSource* /*option*/)
    {
        return current;
    }
    // Hands the effect state and properties to the light manager, when there is one.
    virtual void ApplyLightState(NiDynamicEffectState*, NiPropertyState*) {}
    // Gives the renderer the world transform of a draw whose vertex program takes its matrices
    // from constants: kept for the constant maps, not sent to the device.
    virtual void KeepWorldTransform(const Transform&) {}
    // What the shader libraries test implementations against: pixel-shader versions (maximum,
    // minimum, current), vertex-shader versions (the same), user versions (the same) and the
    // platform bits. The default follows the device caps.
    virtual void DescribeShaderHardware(std::uint32_t (&record)[10]) const
    {
        const D3DCAPS9& caps = GetDeviceCaps();
        const std::uint32_t values[10] = {caps.PixelShaderVersion,
                                          0xFFFF0000u,
                                          caps.PixelShaderVersion,
                                          caps.VertexShaderVersion,
                                          0xFFFE0000u,
                                          caps.VertexShaderVersion,
                                          0xFFFE0000u,
                                          0xFFFE0000u,
                                          0xFFFE0000u,
                                          2u};
        for (int i = 0; i < 10; ++i)
        {
            record[i] = values[i];
        }
    }
    // The renderer's list of Direct3D shaders, told of device loss and reset.
    virtual void AddShaderToList(NiD3DShaderInterface*) {}
    virtual void RemoveShaderFromList(NiD3DShaderInterface*) {}
    virtual void DiscardAllShaders() {}

    static const D3DMATRIX& Identity()
    {
        static const D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        return identity;
    }

protected:
    ~NiD3DRendererServices() = default;
};
