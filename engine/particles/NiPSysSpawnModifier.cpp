/*
 * Turns one particle into several when a caller asks for it. SpawnFromParticle applies the
 * generation limit, the chance and the count, then calls SpawnOneParticle for one child at a time.
 * That method takes the parent's state into the target system's space, claims a slot with
 * AddParticle, fills it and ends with InitializeParticle. TurnTowards tilts a randomly scattered
 * direction towards the parent's path. The random draws come in a fixed order, so moving one
 * changes the results of those after it.
 */
#include "engine/particles/NiPSysSpawnModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/UnitRandom.h"
#include "engine/particles/NiParticleSystem.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysSpawnModifier, NiPSysModifier)

namespace
{
// The rotation taking +Z towards the parent's velocity (length speed), turned by the scattered
// direction's side of it; straight up or down without a sideways part.
NiPoint3 TurnTowards(const NiPoint3& velocity, float speed, const NiPoint3& direction)
{
    const float vx = velocity.x;
    const float vy = velocity.y;
    const float vz = velocity.z;
    const NiPoint3 crossed = direction.Cross(velocity);
    const float side = crossed.x * vy - crossed.y * vx;
    // With vx and vy both 0, side is exactly 0, so this branch also keeps the code below from
    // dividing by a zero squareSide or speed. A parent at rest takes it too and gets the direction
    // unturned.
    if (side <= 0.0001f && side >= -0.0001f)
    {
        return vz >= 0.0f ? direction : direction * -1.0f;
    }
    const float sign = side > 0.0001f ? 1.0f : -1.0f;
    const float squareSide = vx * vx + vy * vy;
    const float f = (speed - vz) / squareSide;
    // K has the columns (0, 0, vx), (0, 0, vy), (-vx, -vy, 0).
    const NiPoint3 k{-vx * direction.z, -vy * direction.z, vx * direction.x + vy * direction.y};
    const NiPoint3 kk{-vx * k.z, -vy * k.z, vx * k.x + vy * k.y};
    // Rodrigues' rotation formula, with K left unscaled and the speed divided out here. Velocity
    // (3, 0, 4), speed 5 and direction (0, 0, 1) give side -9, sign -1, f 1/9, k (-3, 0, 0) and kk
    // (0, 0, -9), so the result is (0.6, 0, 0.8), the parent's own direction.
    return direction + (sign / speed) * k + (f / speed) * kk;
}
} // namespace

NiObject* NiPSysSpawnModifier::CreateObject()
{
    return new NiPSysSpawnModifier;
}

NiPSysSpawnModifier::NiPSysSpawnModifier(const char* name, std::uint32_t order, std::uint16_t numSpawnGenerations,
                                         float percentageSpawned, std::uint16_t minNumToSpawn,
                                         std::uint16_t maxNumToSpawn, float spawnSpeedChaos, float spawnDirChaos,
                                         float lifeSpan, float lifeSpanVar)
    : NiPSysModifier(name, order), m_usNumSpawnGenerations(numSpawnGenerations),
      m_fPercentageSpawned(percentageSpawned), m_usMinNumToSpawn(minNumToSpawn), m_usMaxNumToSpawn(maxNumToSpawn),
      m_fSpawnSpeedChaos(spawnSpeedChaos), m_fSpawnDirChaos(spawnDirChaos), m_fLifeSpan(lifeSpan),
      m_fLifeSpanVar(lifeSpanVar)
{
}

void NiPSysSpawnModifier::StepParticles(float, NiPSysData*) {}

void NiPSysSpawnModifier::SpawnFromParticle(float time, float spawnTime, std::uint16_t index, NiParticleSystem* source)
{
    NiPSysData* sourceData = source ? source->GetPSysData() : nullptr;
    if (!sourceData || !m_pkTarget || !m_pkTarget->GetPSysData() || index >= sourceData->GetVertexCount())
    {
        return;
    }
    // With the default limit of 1, a parent of generation 0 spawns and its children, at generation
    // 1, do not; a limit of 0 turns spawning off.
    if (sourceData->GetParticleInfo()[index].m_usGeneration >= m_usNumSpawnGenerations)
    {
        return;
    }
    // One draw decides for the whole group of children.
    if (m_fPercentageSpawned < UnitRandom())
    {
        return;
    }
    const float spread =
        static_cast<float>(static_cast<std::int32_t>(m_usMaxNumToSpawn) - m_usMinNumToSpawn) * UnitRandom();
    const float whole = std::trunc(spread);
    // Rounds the random share: minimum 2, maximum 5 and a draw of 0.6 give 1.8, so 2 + 1 + 1 = 4
    // children. An exact half adds nothing.
    std::int32_t count = m_usMinNumToSpawn + static_cast<std::int32_t>(whole) + (spread - whole > 0.5f ? 1 : 0);
    // Once the chance is passed, at least one child is asked for, even with a minimum and maximum
    // of 0.
    if (count <= 0)
    {
        count = 1;
    }
    NiPSysData* targetData = m_pkTarget->GetPSysData();
    for (std::int32_t n = 0; n < count; ++n)
    {
        // A full system takes no more children; the remaining calls would do nothing.
        const std::uint32_t used =
            static_cast<std::uint32_t>(targetData->GetAddedParticlesBase()) + targetData->GetNumAddedParticles();
        // Once particles have been added, the fill level is base plus added; before that, the
        // active count stands for it. With room for 100, a base of 90 and 10 added, the loop ends.
        if (targetData->GetNumAddedParticles() > 0 ? used >= targetData->GetVertexCount()
                                                   : targetData->GetActiveVertexCount() >= targetData->GetVertexCount())
        {
            break;
        }
        SpawnOneParticle(time, spawnTime, index, source);
    }
}

void NiPSysSpawnModifier::SpawnOneParticle(float time, float spawnTime, std::uint16_t index, NiParticleSystem* source)
{
    NiPSysData* sourceData = source ? source->GetPSysData() : nullptr;
    NiPSysData* data = m_pkTarget ? m_pkTarget->GetPSysData() : nullptr;
    if (!sourceData || !data || index >= sourceData->GetVertexCount())
    {
        return;
    }
    const NiPSysParticleInfo& parent = sourceData->GetParticleInfo()[index];
    NiPoint3 position = sourceData->GetVertices()[index];
    NiPoint3 velocity = parent.m_kVelocity;
    // Goes from source to world to target. The velocity takes just the rotations, so a translation
    // or scale in either transform leaves its length alone.
    if (source != m_pkTarget)
    {
        const Transform& from = source->GetWorldTransform();
        position = from.Apply(position);
        velocity = from.m_Rotate * velocity;
        const Transform into = m_pkTarget->GetWorldTransform().InvertedCopy();
        position = into.Apply(position);
        velocity = into.m_Rotate * velocity;
    }

    const std::uint16_t slot = data->AddParticle();
    // No slot was free. Leaving here comes before the random draws, so a refused child uses none.
    if (slot == 0xFFFF)
    {
        return;
    }
    const float speed = velocity.Length();
    // Speed 10, chaos 0.5 and a draw of 0.4 give 12.
    const float childSpeed = (UnitRandom() * m_fSpawnSpeedChaos + 1.0f) * speed;
    // The chaos is the share of a half turn the child may stray: 0.5 allows up to 90 degrees,
    // while 0 leaves the direction at (0, 0, 1), which TurnTowards maps to the parent's heading.
    const float declination = UnitRandom() * m_fSpawnDirChaos * EngineMathConstants::Pi;
    const float planar = EngineMathConstants::TwoPi * UnitRandom();
    const NiPoint3 direction{std::cos(planar) * std::sin(declination), std::sin(planar) * std::sin(declination),
                             std::cos(declination)};

    NiPSysParticleInfo& child = data->GetParticleInfo()[slot];
    child.m_kVelocity = childSpeed * TurnTowards(velocity, speed, direction);
    // With time 2.0 and spawnTime 1.9 the child starts 0.1 old, and m_fLastUpdate below comes back
    // to 1.9.
    child.m_fAge = time - spawnTime;
    // The draw is centred, so life span 2 with variation 1 falls between 1.5 and 2.5.
    child.m_fLifeSpan = (UnitRandom() - 0.5f) * m_fLifeSpanVar + m_fLifeSpan;
    // SpawnFromParticle tests this count, which is what ends a chain of children spawning
    // children.
    child.m_usGeneration = static_cast<std::uint16_t>(parent.m_usGeneration + 1);
    child.m_kRotationAxis = parent.m_kRotationAxis;
    data->GetVertices()[slot] = position;
    // Either system may lack the array, so the value is copied when both have it; radii and sizes
    // follow the same rule.
    if (sourceData->GetColors() && data->GetColors())
    {
        data->GetColors()[slot] = sourceData->GetColors()[index];
    }
    if (sourceData->GetRadii() && data->GetRadii())
    {
        data->GetRadii()[slot] = sourceData->GetRadii()[index];
    }
    if (sourceData->GetSizes() && data->GetSizes())
    {
        data->GetSizes()[slot] = sourceData->GetSizes()[index];
    }
    child.m_fLastUpdate = time - child.m_fAge;
    // Comes last, so it works on a slot whose velocity, age, life span and position are already
    // set.
    m_pkTarget->InitializeParticle(slot);
}

void NiPSysSpawnModifier::CopyMembers(NiPSysSpawnModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    clone->m_usNumSpawnGenerations = m_usNumSpawnGenerations;
    clone->m_fPercentageSpawned = m_fPercentageSpawned;
    clone->m_usMinNumToSpawn = m_usMinNumToSpawn;
    clone->m_usMaxNumToSpawn = m_usMaxNumToSpawn;
    clone->m_fSpawnSpeedChaos = m_fSpawnSpeedChaos;
    clone->m_fSpawnDirChaos = m_fSpawnDirChaos;
    clone->m_fLifeSpan = m_fLifeSpan;
    clone->m_fLifeSpanVar = m_fLifeSpanVar;
}

NiObject* NiPSysSpawnModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysSpawnModifier;
    CopyMembers(clone, context);
    return clone;
}

// Order and types must match WriteToStream, base part first, or later fields would be read from
// the wrong place.
void NiPSysSpawnModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    stream.Read(m_usNumSpawnGenerations);
    stream.Read(m_fPercentageSpawned);
    stream.Read(m_usMinNumToSpawn);
    stream.Read(m_usMaxNumToSpawn);
    stream.Read(m_fSpawnSpeedChaos);
    stream.Read(m_fSpawnDirChaos);
    stream.Read(m_fLifeSpan);
    stream.Read(m_fLifeSpanVar);
}

void NiPSysSpawnModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.Write(m_usNumSpawnGenerations);
    stream.Write(m_fPercentageSpawned);
    stream.Write(m_usMinNumToSpawn);
    stream.Write(m_usMaxNumToSpawn);
    stream.Write(m_fSpawnSpeedChaos);
    stream.Write(m_fSpawnDirChaos);
    stream.Write(m_fLifeSpan);
    stream.Write(m_fLifeSpanVar);
}

bool NiPSysSpawnModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    // The cast relies on the base comparison having turned away objects of another type.
    const auto* modifier = static_cast<const NiPSysSpawnModifier*>(other);
    return m_usNumSpawnGenerations == modifier->m_usNumSpawnGenerations &&
           m_fPercentageSpawned == modifier->m_fPercentageSpawned && m_usMinNumToSpawn == modifier->m_usMinNumToSpawn &&
           m_usMaxNumToSpawn == modifier->m_usMaxNumToSpawn && m_fSpawnSpeedChaos == modifier->m_fSpawnSpeedChaos &&
           m_fSpawnDirChaos == modifier->m_fSpawnDirChaos && m_fLifeSpan == modifier->m_fLifeSpan &&
           m_fLifeSpanVar == modifier->m_fLifeSpanVar;
}

void NiPSysSpawnModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysSpawnModifier"));
    strings.push_back(MakeUShortViewerString("Num Spawn Generations", m_usNumSpawnGenerations));
    strings.push_back(MakeFloatViewerString("Percentage Spawned", m_fPercentageSpawned));
    strings.push_back(MakeUShortViewerString("Min Num to Spawn", m_usMinNumToSpawn));
    strings.push_back(MakeUShortViewerString("Max Num to Spawn", m_usMaxNumToSpawn));
    strings.push_back(MakeFloatViewerString("Spawn Speed Chaos", m_fSpawnSpeedChaos));
    strings.push_back(MakeFloatViewerString("Spawn Dir Chaos", m_fSpawnDirChaos));
    strings.push_back(MakeFloatViewerString("Life Span", m_fLifeSpan));
    strings.push_back(MakeFloatViewerString("Life Span Variation", m_fLifeSpanVar));
}
