/*
 * Maps ten class names to seven create functions, so several names can produce the same class.
 * NiAutoNormalParticles and NiRotatingParticles both make a NiParticles, while
 * NiRotatingParticlesData keeps a create function of its own instead of sharing the one for
 * NiParticlesData.
 */
#include "engine/main/particles/NiParticleClasses.h"

#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiParticleMeshes.h"

#include <iterator>

namespace
{
// The particle and line classes; old particle kinds that became one class keep their names.
const MainClassEntry ParticleClasses[] = {
    {"NiAutoNormalParticles", &NiParticles::CreateObject},
    {"NiAutoNormalParticlesData", &NiParticlesData::CreateObject},
    {"NiLines", &NiLines::CreateObject},
    {"NiLinesData", &NiLinesData::CreateObject},
    {"NiParticleMeshes", &NiParticleMeshes::CreateObject},
    {"NiParticleMeshesData", &NiParticleMeshesData::CreateObject},
    {"NiParticles", &NiParticles::CreateObject},
    {"NiParticlesData", &NiParticlesData::CreateObject},
    {"NiRotatingParticles", &NiParticles::CreateObject},
    {"NiRotatingParticlesData", &NiParticlesData::CreateRotatingObject},
};
} // namespace

MainClassTable GetParticleClassTable()
{
    // The count comes from the array itself, so adding a row is enough.
    return {ParticleClasses, static_cast<std::uint32_t>(std::size(ParticleClasses))};
}
