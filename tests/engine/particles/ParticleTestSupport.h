#pragma once
// Small builders for particle and line tests and a renderer that records its draw calls.
#include "EngineTestSupport.h"

#include "engine/main/particles/NiParticlesData.h"

#include <initializer_list>
#include <string>
#include <vector>

template <class T> T* NewArray(std::initializer_list<T> values)
{
    auto* out = new T[values.size()];
    std::copy(values.begin(), values.end(), out);
    return out;
}

// Five particles, each array filled from the particle index so moves are easy to see.
inline NiParticlesData* MakeFiveParticles(bool withRotations)
{
    auto* data = static_cast<NiParticlesData*>(withRotations ? NiParticlesData::CreateRotatingObject()
                                                             : NiParticlesData::CreateObject());
    const std::uint16_t count = 5;
    auto* positions = new NiPoint3[count];
    auto* normals = new NiPoint3[count];
    auto* colors = new NiColorA[count];
    auto* textures = new TexCoord[count];
    auto* radii = new float[count];
    auto* sizes = new float[count];
    auto* rotations = withRotations ? new Quaternion[count] : nullptr;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const float f = static_cast<float>(i);
        positions[i] = NiPoint3(f, 10.0f + f, 20.0f + f);
        normals[i] = NiPoint3(0.0f, 0.0f, f);
        colors[i] = NiColorA(f / 10.0f, 0.0f, 0.0f, 1.0f);
        textures[i] = TexCoord(f, -f);
        radii[i] = 1.0f + f;
        sizes[i] = 0.5f * f;
        if (rotations)
        {
            rotations[i] = Quaternion(1.0f, f, 0.0f, 0.0f);
        }
    }
    data->Replace(count, positions, normals, colors, textures, 1, 0);
    data->SetRadii(radii);
    data->SetSizes(sizes);
    data->SetRotations(rotations);
    data->SetActiveVertexCount(count);
    return data;
}

class RecordingRenderer : public TestRenderer
{
public:
    RecordingRenderer() : TestRenderer(64, 64) {}
    void DrawParticles(NiParticles* particles) override { m_kParticles.push_back(particles); }
    void DrawLines(NiLines* lines) override { m_kLines.push_back(lines); }
    void DropGeometryData(NiGeometryData* data) override { m_kReleased.push_back(data); }

    std::vector<const NiParticles*> m_kParticles;
    std::vector<const NiLines*> m_kLines;
    std::vector<const NiGeometryData*> m_kReleased;
};

// Saves the object alone and loads it back; null (with a test failure) when the load fails.
NiObjectPtr RoundTrip(NiObject* object);

// One particle data object of the given class in a file of the given version, its geometry data
// part written (positions (i, 0, 0), no normals, colours or texture sets), up to the particle
// data's own fields.
SceneBytes DataFileStart(std::uint32_t version, const std::string& className, std::uint16_t vertices);
