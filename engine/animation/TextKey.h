#pragma once
// A named moment of an animation: a time and a text (owned, possibly absent). Arrays of them are
// what text-key extra data hold.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class NiStream;

class TextKey
{
public:
    TextKey() = default;
    TextKey(float time, const char* text) : m_fTime(time) { SetText(text); }

    float GetTime() const { return m_fTime; }
    void SetTime(float time) { m_fTime = time; }
    // Null when the key has no text.
    const char* GetText() const { return m_kText ? m_kText->c_str() : nullptr; }
    // Copies the text; null clears it.
    void SetText(const char* text);

    bool operator==(const TextKey& other) const { return m_fTime == other.m_fTime && m_kText == other.m_kText; }

    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;

private:
    float m_fTime = 0.0f;
    std::optional<std::string> m_kText;
};

// A count (4 bytes), then the keys. The array grows with the keys actually read, so a count
// larger than the file costs no more than the file holds; a damaged file gives no keys.
std::vector<TextKey> ReadTextKeys(NiStream& stream);
void WriteTextKeys(NiStream& stream, const std::vector<TextKey>& keys);
