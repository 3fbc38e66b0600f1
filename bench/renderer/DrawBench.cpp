// The Direct3D renderer's draw path on the layer's software rasteriser: 5,000 static textured,
// lit shapes of 500 triangles per frame at 1024 x 768, the same through batching, 200
// hardware-skinned figures of four partitions, and the renderer's CPU time per draw beside the
// layer's own draw call on the same buffers (draws that reach no pixel).
#include "bench/d3d9/BenchMesh.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "engine/main/textures/NiDevImageConverter.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using benchmesh::kMeshes;

// Renders frames on an offscreen device and times them, either as whole frames or as bare draw
// calls. The scene owns the renderer, the property states, the light and the geometry: Create has
// to succeed first, a Build call then fills the geometry, and every frame runs from BeginFrame
// through the draws to EndFrame or DrawnPixels. The frame benchmarks draw one frame ahead of the
// timing and give up if it shows nothing. DrawsBehindCamera instead moves its shape out of view,
// which leaves the cost of the calls.
class RendererScene
{
public:
    ~RendererScene()
    {
        // Geometry, states and light are let go while the renderer still exists, since the buffers
        // and textures made for them depend on its device. The library shutdowns come last, when
        // the scene holds none of these objects any more.
        m_kShapes.clear();
        m_kFigures.clear();
        m_kStates.clear();
        m_spEffects = nullptr;
        m_spLight = nullptr;
        m_spRenderer = nullptr;
        // Puts a plain converter in the place of the one that Create installed.
        NiImageConverter::SetImageConverter(new NiImageConverter);
        LibraryLifecycleRegistry::RunShutdowns();
    }

    bool Create(std::uint32_t width, std::uint32_t height)
    {
        // Leaves a video driver already chosen in the environment as it is, and comes before the
        // first attempt at a device.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!d3d9::CanCreateDevice())
        {
            return false;
        }
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        // Installed after the inits and before BuildStates makes its textures from pixel data.
        NiImageConverter::SetImageConverter(new NiDevImageConverter);
        RegisterD3D9Module();
        m_spRenderer = NiDX9Renderer::CreateRenderer(width, height, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 0, 1,
                                                     NiDX9Renderer::FRAMEBUFFER_MODE_LOCKABLE, 1, 0);
        if (!m_spRenderer)
        {
            return false;
        }
        // Height over width, 0.75 for 1024 x 768. BeginFrame uses it for the upper and lower
        // bounds of the view beside a width of -1 to 1, so that shapes are not stretched.
        m_fAspect = static_cast<float>(height) / static_cast<float>(width);
        BuildStates();
        return true;
    }

    // The 5,000 shapes over one mesh, each with its place and one of four textures.
    void BuildShapes()
    {
        const benchmesh::Mesh mesh = benchmesh::BuildMesh();
        // The mesh has to stay within 16 bits, as both this count and the indices are stored that
        // way.
        const auto vertices = static_cast<std::uint16_t>(mesh.vertices.size());
        // The arrays made here are handed to NiTriShapeData below and are not deleted in this
        // method.
        auto* positions = new NiPoint3[vertices];
        auto* normals = new NiPoint3[vertices];
        auto* uvs = new TexCoord[vertices];
        for (std::uint16_t v = 0; v < vertices; ++v)
        {
            const benchmesh::Vertex& in = mesh.vertices[v];
            positions[v] = NiPoint3(in.x, in.y, in.z);
            normals[v] = NiPoint3(in.nx, in.ny, in.nz);
            uvs[v] = TexCoord(in.u, in.v);
        }
        auto* triangles = new std::uint16_t[mesh.indices.size()];
        std::copy(mesh.indices.begin(), mesh.indices.end(), triangles);
        // One data object serves all the shapes, so they differ by transform alone and share their
        // vertices. Three indices make a triangle: 1,500 of them give 500.
        NiTriShapeDataPtr data = new NiTriShapeData(vertices, positions, normals, nullptr, uvs, 1, 0,
                                                    static_cast<std::uint16_t>(mesh.indices.size() / 3), triangles);
        for (int i = 0; i < kMeshes; ++i)
        {
            float world[16];
            benchmesh::WorldMatrix(i, world);
            NiPointer<NiTriShape> shape = new NiTriShape(data);
            // Just a uniform scale and the translation are taken from the matrix, the latter from
            // elements 12 to 14. A rotation in the matrix would be lost here.
            shape->SetScale(world[0]);
            shape->SetTranslate({world[12], world[13], world[14]});
            // Carries the new scale and place into the world transform that the drawing uses.
            shape->UpdateTree(0.0f);
            m_kShapes.push_back(shape);
        }
    }

    // 200 figures of four squares, each square its own partition on its own bone.
    void BuildFigures(int count)
    {
        for (int f = 0; f < count; ++f)
        {
            Figure figure;
            figure.m_spRoot = new NiNode;
            // The figures stand in a grid of 20 columns: figure 25 is in column 5 and row 1, at x
            // = -0.45 and y = -0.48. With 200 figures there are ten rows, the last at y = 0.48.
            // The depth of 1.5 lies between the near plane at 0.1 and the far plane at 10.
            figure.m_spRoot->SetTranslate(
                {-0.9f + 0.09f * static_cast<float>(f % 20), -0.6f + 0.12f * static_cast<float>(f / 20), 1.5f});
            // Four squares of four corners make 16 vertices, and two triangles for each square
            // make 24 indices.
            auto* positions = new NiPoint3[16];
            auto* normals = new NiPoint3[16];
            auto* triangles = new std::uint16_t[24];
            std::vector<NiSkinPartition::Partition> pieces;
            NiSkinDataPtr skinData = new NiSkinData(4, Transform());
            NiAVObject* bones[4] = {};
            for (std::uint16_t b = 0; b < 4; ++b)
            {
                // The squares stand side by side, square 2 from x = 0.04 to 0.06. A figure is thus
                // 0.08 wide and does not touch its neighbour 0.09 further on.
                const float x = 0.02f * static_cast<float>(b);
                const NiPoint3 corners[4] = {{x, 0.02f, 0}, {x + 0.02f, 0.02f, 0}, {x, 0, 0}, {x + 0.02f, 0, 0}};
                SkinVertexWeight weights[4];
                NiSkinPartition::Partition piece;
                piece.m_usVertexCount = 4;
                piece.m_usTriangleCount = 2;
                piece.m_usBonesPerVertex = 1;
                piece.m_usBoneCount = 1;
                piece.m_pusBones = std::make_unique<std::uint16_t[]>(1);
                // The partition knows one bone, its number 0, and this table says which bone of
                // the whole skin that is.
                piece.m_pusBones[0] = b;
                piece.m_pfWeights = std::make_unique<float[]>(4);
                piece.m_pusVertexMap = std::make_unique<std::uint16_t[]>(4);
                // These indices count within the partition, 0 to 3; the vertex map leads from them
                // to the shared arrays.
                piece.m_pusIndexList = std::unique_ptr<std::uint16_t[]>(new std::uint16_t[6]{0, 1, 2, 2, 1, 3});
                for (std::uint16_t v = 0; v < 4; ++v)
                {
                    // The place of the corner in the shared arrays: corner 1 of square 2 is vertex
                    // 9.
                    const auto index = static_cast<std::uint16_t>(4 * b + v);
                    positions[index] = corners[v];
                    normals[index] = NiPoint3(0, 0, -1);
                    // Each vertex hangs on a single bone with full weight, so its weights add up
                    // to 1.
                    weights[v] = {index, 1.0f};
                    piece.m_pfWeights[v] = 1.0f;
                    piece.m_pusVertexMap[v] = index;
                }
                const std::uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
                for (int k = 0; k < 6; ++k)
                {
                    // The shape also needs the unpartitioned triangle list, with indices into the
                    // shared arrays: for square 2 the last index is triangles[17] = 8 + 3 = 11.
                    triangles[6 * b + k] = static_cast<std::uint16_t>(4 * b + quad[k]);
                }
                skinData->SetBone(b, Transform(), BoundSphere(), weights, 4);
                // The piece owns its arrays through unique_ptr, so it can be moved but not copied.
                pieces.push_back(std::move(piece));
                auto* bone = new NiNode;
                // The root takes the bone as a child and keeps it alive; the bones array holds
                // plain pointers.
                figure.m_spRoot->AttachChild(bone);
                bones[b] = bone;
            }
            auto* shape =
                new NiTriShape(new NiTriShapeData(16, positions, normals, nullptr, nullptr, 0, 0, 8, triangles));
            figure.m_spRoot->AttachChild(shape);
            auto* skin = new NiSkinInstance(skinData, figure.m_spRoot, bones);
            NiSkinPartitionPtr partitions = new NiSkinPartition;
            // The pieces are moved into the partition object, which leaves the local vector with
            // nothing to use. The skin gets its partitions before it is given to the shape.
            partitions->SetPartitions(std::move(pieces));
            skin->SetSkinPartition(partitions);
            shape->SetSkinInstance(skin);
            // Runs when the bones and the shape all hang on the root, so that one pass brings
            // every world transform up to date.
            figure.m_spRoot->UpdateTree(0.0f);
            figure.m_pkShape = shape;
            for (int b = 0; b < 4; ++b)
            {
                figure.m_apkBones[b] = static_cast<NiNode*>(bones[b]);
            }
            m_kFigures.push_back(figure);
        }
    }

    void BeginFrame()
    {
        // Colour and depth are cleared at the start of every frame; with old depths left over, the
        // same shapes drawn again could fail the depth test.
        m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
        const Frustum frustum(-1.0f, 1.0f, m_fAspect, -m_fAspect, 0.1f, 10.0f, false);
        // The camera stands at the origin and looks along +z with +y up, so geometry with a
        // positive z lies in front of it.
        m_spRenderer->LoadCameraSetup({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, frustum, ViewportRect{}, nullptr);
        m_spRenderer->OpenFrame();
        m_spRenderer->SetCurrentEffectState(m_spEffects);
    }

    // Pixels of the last frame (before it is presented) that differ from the background.
    std::size_t DrawnPixels()
    {
        m_spRenderer->CloseFrame();
        // Without captured pixels the method returns 0, which the callers treat like an empty
        // picture.
        NiPointer<NiPixelData> pixels = m_spRenderer->CaptureTargetPixels(nullptr);
        std::size_t drawn = 0;
        if (pixels)
        {
            const std::uint32_t count = pixels->GetWidth(0) * pixels->GetHeight(0);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                std::uint32_t value = 0;
                // Copies the four bytes of a pixel, as a byte buffer is not to be read through a
                // wider pointer type.
                std::memcpy(&value, pixels->GetPixels(0) + 4 * i, 4);
                // The mask leaves out the top byte, so pixels that differ from the background
                // there alone do not count. The comparison adds 1 or 0. A shape of exactly the
                // background colour would go unnoticed.
                drawn += (value & 0x00FFFFFF) != (m_spRenderer->GetBackgroundWord() & 0x00FFFFFF);
            }
        }
        m_spRenderer->PresentFrame();
        return drawn;
    }

    // Closes the frame and waits for the rasteriser by reading a pixel back.
    void EndFrame()
    {
        m_spRenderer->CloseFrame();
        TargetRect rect{0, 0, 0, 0};
        NiPointer<NiPixelData> pixel = m_spRenderer->CaptureTargetPixels(&rect);
        benchmark::DoNotOptimize(pixel.Get());
        m_spRenderer->PresentFrame();
    }

    void DrawShapes()
    {
        for (int i = 0; i < kMeshes; ++i)
        {
            // The state is set for every shape, also when the one before used the same texture, so
            // the unbatched frame pays for that call each time. The loop runs to kMeshes, so
            // BuildShapes must have filled the list.
            m_spRenderer->SetCurrentPropertyState(m_kStates[benchmesh::TextureOfMesh(i)]);
            m_spRenderer->DrawTriShape(m_kShapes[i]);
        }
    }

    void BatchShapes()
    {
        // The shapes of one texture are consecutive: one batch each.
        for (int first = 0; first < kMeshes; first += kMeshes / 4)
        {
            // With 5,000 shapes a batch holds 1,250, and the batches start at 0, 1250, 2500 and
            // 3750. The state of the first shape stands for the whole batch, so its shapes must
            // agree in texture.
            m_spRenderer->OpenBatch(m_kStates[benchmesh::TextureOfMesh(first)], m_spEffects);
            for (int i = first; i < first + kMeshes / 4; ++i)
            {
                m_spRenderer->BatchTriShape(m_kShapes[i]);
            }
            // Ends this batch before the next one opens with another state.
            m_spRenderer->FlushBatch();
        }
    }

    void DrawFigures(float time)
    {
        // All figures share the first state, so the time goes into skinning and drawing and not
        // into changes of texture.
        m_spRenderer->SetCurrentPropertyState(m_kStates[0]);
        for (Figure& figure : m_kFigures)
        {
            // The last bone follows the fraction of the time: at 2.3 it is raised by 0.003. The
            // bone transforms therefore change between frames and cannot simply be reused.
            figure.m_apkBones[3]->SetTranslate({0.0f, 0.01f * (time - static_cast<int>(time)), 0.0f});
            // Needed before the draw, or the moved bone would still have its old world transform.
            figure.m_spRoot->UpdateTree(time);
            m_spRenderer->DrawTriShape(figure.m_pkShape);
        }
    }

    // These accessors lend plain pointers that are valid while the scene holds the objects. An
    // index is not checked.
    NiDX9Renderer* Renderer() { return m_spRenderer; }
    NiTriShape* Shape(int i) { return m_kShapes[i]; }
    NiPropertyState* State(int i) { return m_kStates[i]; }

private:
    struct Figure
    {
        // The root owns the tree below it. The shape and bone pointers beside it are borrowed from
        // that tree, so copies of a Figure share one tree and must hold the root along with them.
        NiPointer<NiNode> m_spRoot;
        NiTriShape* m_pkShape = nullptr;
        NiNode* m_apkBones[4] = {};
    };

    void BuildStates()
    {
        for (int t = 0; t < 4; ++t)
        {
            NiPixelDataPtr pixels = new NiPixelData(64, 64, PixelFormat::STD_RGBA32, 1);
            for (int y = 0; y < 64; ++y)
            {
                for (int x = 0; x < 64; ++x)
                {
                    const std::uint32_t texel = benchmesh::Texel(t, x, y);
                    std::uint8_t* out = pixels->GetPixels(0) + 4 * (y * 64 + x);
                    // The texel is one word with alpha in the top byte, then red, green and blue,
                    // while the image wants the bytes red, green, blue, alpha. 0x80FF4020 is thus
                    // written as FF 40 20 80.
                    out[0] = static_cast<std::uint8_t>(texel >> 16);
                    out[1] = static_cast<std::uint8_t>(texel >> 8);
                    out[2] = static_cast<std::uint8_t>(texel);
                    out[3] = static_cast<std::uint8_t>(texel >> 24);
                }
            }
            NiPointer<NiPropertyState> state = new NiPropertyState;
            auto* texturing = new NiTexturingProperty;
            texturing->SetMapAt(
                NiTexturingProperty::BASE_INDEX,
                new NiTexturingProperty::Map(NiSourceTexture::CreateFromPixelData(pixels, TexturePrefs{6, 1, 3}), 0));
            state->SetProperty(texturing);
            auto* material = new NiMaterialProperty;
            // White material leaves the colours of the texture as they are, and the weaker ambient
            // colour keeps faces turned from the light from going black.
            material->SetDiffuseColor(NiColor(1, 1, 1));
            material->SetAmbientColor(NiColor(0.25f, 0.25f, 0.25f));
            state->SetProperty(material);
            auto* stencil = new NiStencilProperty;
            // Both sides of a triangle are drawn, so no shape drops out because of the winding of
            // its indices.
            stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
            state->SetProperty(stencil);
            m_kStates.push_back(state);
        }
        m_spLight = new NiDirectionalLight;
        // Shining along +z, into the picture, onto faces that look at the camera.
        m_spLight->SetRotate(Matrix3x3().SetRotationAboutY(-1.5707963f));
        m_spLight->SetDiffuseColor(NiColor(1, 1, 1));
        m_spLight->SetAmbientColor(NiColor(0.25f, 0.25f, 0.25f));
        // The light's direction comes from its world transform, so the rotation has to be carried
        // there before the light is used.
        m_spLight->UpdateTree(0.0f);
        m_spEffects = new NiDynamicEffectState;
        m_spEffects->AddEffect(m_spLight);
    }

    NiDX9RendererPtr m_spRenderer;
    float m_fAspect = 0.75f;
    std::vector<NiPointer<NiPropertyState>> m_kStates;
    std::vector<NiPointer<NiTriShape>> m_kShapes;
    std::vector<Figure> m_kFigures;
    NiPointer<NiDirectionalLight> m_spLight;
    NiPointer<NiDynamicEffectState> m_spEffects;
};

void FrameOfShapes(benchmark::State& state, bool batched)
{
    RendererScene scene;
    if (!scene.Create(1024, 768))
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    scene.BuildShapes();
    // This frame is not timed. It proves that the scene is visible and takes the cost of first
    // use, such as packing the buffers, out of the measurement.
    scene.BeginFrame();
    batched ? scene.BatchShapes() : scene.DrawShapes();
    const std::size_t drawn = scene.DrawnPixels();
    if (drawn == 0)
    {
        state.SkipWithError("the frame draws no pixel");
        return;
    }
    for (auto _ : state)
    {
        scene.BeginFrame();
        batched ? scene.BatchShapes() : scene.DrawShapes();
        scene.EndFrame();
    }
    state.counters["pixels_drawn"] = static_cast<double>(drawn);
    // Read after the loop, when the number of iterations is final. kIsRate divides it by the
    // measured time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kMeshes);
}

void BM_FrameOf5000LitTexturedShapes(benchmark::State& state)
{
    FrameOfShapes(state, false);
}
// Wall clock time is used because a frame ends with a wait for the rasteriser, and processor time
// of the calling thread need not include work done elsewhere.
BENCHMARK(BM_FrameOf5000LitTexturedShapes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_FrameOf5000ShapesInFourBatches(benchmark::State& state)
{
    FrameOfShapes(state, true);
}
BENCHMARK(BM_FrameOf5000ShapesInFourBatches)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Frameof200SkinnedFiguresOfFourPartitions(benchmark::State& state)
{
    RendererScene scene;
    if (!scene.Create(1024, 768))
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    scene.BuildFigures(200);
    scene.BeginFrame();
    // The untimed first frame, with the last bone at rest, packs the skinned buffers and serves
    // for the pixel check.
    scene.DrawFigures(0.0f);
    const std::size_t drawn = scene.DrawnPixels();
    if (drawn == 0)
    {
        state.SkipWithError("the frame draws no pixel");
        return;
    }
    state.counters["pixels_drawn"] = static_cast<double>(drawn);
    float time = 0.0f;
    for (auto _ : state)
    {
        scene.BeginFrame();
        scene.DrawFigures(time);
        scene.EndFrame();
        // A step of 0.1 takes the last bone through its small movement about every ten frames.
        time += 0.1f;
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Frameof200SkinnedFiguresOfFourPartitions)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// CPU time of 1,000 draws that reach no pixel: through the renderer (pass loop, states,
// transforms) and straight on the layer with the same buffers.
constexpr int kDraws = 1000;

void DrawsBehindCamera(benchmark::State& state, bool throughRenderer)
{
    RendererScene scene;
    // A small target keeps the clearing and the reading back cheap beside the draws.
    if (!scene.Create(64, 64))
    {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    scene.BuildShapes();
    NiTriShape* shape = scene.Shape(0);
    // Puts the shape at z = -10, behind a camera that looks along +z.
    shape->SetTranslate({0.0f, 0.0f, -10.0f});
    shape->UpdateTree(0.0f);
    NiDX9Renderer* renderer = scene.Renderer();
    // One draw packs the shape and leaves its buffers bound for the raw draws.
    scene.BeginFrame();
    renderer->SetCurrentPropertyState(scene.State(0));
    renderer->DrawTriShape(shape);
    scene.EndFrame();
    // The record is fetched after the first draw, since packing the shape is what attaches it to
    // the model data. It belongs to that data, so the pointer is only borrowed.
    const auto* record = static_cast<const GeometryBufferRecord*>(shape->GetModelData()->GetRendererData());
    IDirect3DDevice9* device = renderer->GetD3DDevice();
    for (auto _ : state)
    {
        // Both variants open and close the frame alike, so this shared cost, spread over 1,000
        // draws, does not favour either.
        scene.BeginFrame();
        renderer->SetCurrentPropertyState(scene.State(0));
        if (throughRenderer)
        {
            for (int i = 0; i < kDraws; ++i)
            {
                renderer->DrawTriShape(shape);
            }
        }
        else
        {
            // Stream, indices and vertex format are bound once a frame and not per draw, so the
            // inner loop times the layer's draw call by itself.
            device->SetStreamSource(0, record->GetChip(0)->m_pkVB, 0, record->GetStride(0));
            device->SetIndices(record->m_pkIndexBuffer);
            device->SetFVF(record->m_uiFVF);
            for (int i = 0; i < kDraws; ++i)
            {
                // The base vertex index is added to every index, so the call also works when the
                // shape's vertices do not begin at the start of the buffer.
                device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(record->m_uiBaseVertexIndex), 0,
                                             record->m_uiActiveVertexCount, 0, record->m_uiActiveTriangleCount);
            }
        }
        scene.EndFrame();
    }
    // Counts the single draws, so the reported rate can be compared between the two variants.
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_RendererDrawsBehindCamera(benchmark::State& state)
{
    DrawsBehindCamera(state, true);
}
BENCHMARK(BM_RendererDrawsBehindCamera)->Unit(benchmark::kMicrosecond);

void BM_LayerDrawsBehindCamera(benchmark::State& state)
{
    DrawsBehindCamera(state, false);
}
BENCHMARK(BM_LayerDrawsBehindCamera)->Unit(benchmark::kMicrosecond);
} // namespace
