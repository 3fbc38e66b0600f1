/*
 * Streams colours and texture coordinates float by float and formats the colours as viewer text.
 * Each reader takes its components in the order the matching writer puts them out, so the two must
 * change together.
 */
#include "engine/main/math/NiColor.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"

void NiColor::ReadFromStream(NiStream& stream)
{
    stream.Read(r);
    stream.Read(g);
    stream.Read(b);
}

void NiColor::WriteToStream(NiStream& stream) const
{
    stream.Write(r);
    stream.Write(g);
    stream.Write(b);
}

std::string NiColor::MakeViewerString(const char* label) const
{
    // Three decimals are kept, so 0.1234 and 0.1231 both show as 0.123.
    return FormatViewerText("%s = (%5.3f,%5.3f,%5.3f)", label, static_cast<double>(r), static_cast<double>(g),
                            static_cast<double>(b));
}

void NiColorA::ReadFromStream(NiStream& stream)
{
    stream.Read(r);
    stream.Read(g);
    stream.Read(b);
    // Alpha comes last, making this record one float longer than an NiColor record.
    stream.Read(a);
}

void NiColorA::WriteToStream(NiStream& stream) const
{
    stream.Write(r);
    stream.Write(g);
    stream.Write(b);
    stream.Write(a);
}

std::string NiColorA::MakeViewerString(const char* label) const
{
    return FormatViewerText("%s = (%5.3f,%5.3f,%5.3f,%5.3f)", label, static_cast<double>(r), static_cast<double>(g),
                            static_cast<double>(b), static_cast<double>(a));
}

void TexCoord::ReadFromStream(NiStream& stream)
{
    stream.Read(u);
    stream.Read(v);
}

void TexCoord::WriteToStream(NiStream& stream) const
{
    stream.Write(u);
    stream.Write(v);
}
