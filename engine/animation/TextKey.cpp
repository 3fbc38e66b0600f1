/*
 * Edits text keys and streams them singly or as counted arrays, each key being its time followed
 * by its text.
 */
#include "engine/animation/TextKey.h"

#include "engine/main/core/NiStream.h"

void TextKey::SetText(const char* text)
{
    if (text)
    {
        // The temporary copies the characters first, so passing the key's own GetText() works.
        m_kText = std::string(text);
    }
    else
    {
        m_kText.reset();
    }
}

void TextKey::ReadFromStream(NiStream& stream)
{
    stream.Read(m_fTime);
    stream.ReadString(m_kText);
}

void TextKey::WriteToStream(NiStream& stream) const
{
    stream.Write(m_fTime);
    stream.WriteString(m_kText);
}

std::vector<TextKey> ReadTextKeys(NiStream& stream)
{
    std::uint32_t count = 0;
    stream.Read(count);
    std::vector<TextKey> keys;
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        keys.emplace_back().ReadFromStream(stream);
    }
    if (stream.IsCorrupt())
    {
        // A key is appended before it is read, so the last one may be incomplete.
        keys.clear();
    }
    return keys;
}

void WriteTextKeys(NiStream& stream, const std::vector<TextKey>& keys)
{
    stream.Write(static_cast<std::uint32_t>(keys.size()));
    for (const TextKey& key : keys)
    {
        key.WriteToStream(stream);
    }
}
