#include "engine/collision/OrientedBox.h"

#include "engine/main/core/NiStream.h"

void OrientedBox::ReadFromStream(NiStream& stream)
{
    m_kCenter.ReadFromStream(stream);
    for (NiPoint3& axis : m_akAxis)
    {
        axis.ReadFromStream(stream);
    }
    stream.ReadBytes(m_afExtent, sizeof(m_afExtent));
}

void OrientedBox::WriteToStream(NiStream& stream) const
{
    m_kCenter.WriteToStream(stream);
    for (const NiPoint3& axis : m_akAxis)
    {
        axis.WriteToStream(stream);
    }
    stream.WriteBytes(m_afExtent, sizeof(m_afExtent));
}

bool OrientedBox::IsEqual(const OrientedBox& other) const
{
    return m_kCenter == other.m_kCenter && m_akAxis[0] == other.m_akAxis[0] && m_akAxis[1] == other.m_akAxis[1] &&
           m_akAxis[2] == other.m_akAxis[2] && m_afExtent[0] == other.m_afExtent[0] &&
           m_afExtent[1] == other.m_afExtent[1] && m_afExtent[2] == other.m_afExtent[2];
}
