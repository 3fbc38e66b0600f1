#pragma once
// Animation keys: a time and a value, plus tangents or tension, continuity and bias and the
// values derived from them. Keys carry no type field: an array is described from outside by its
// count, key type and key size (its stride), and everything that depends on the type goes
// through the rows of KeyFunctionTables.
#include <cstddef>
#include <cstdint>

// How the values between two keys are found. Stored in files as an unsigned 32-bit number.
enum KeyForm : std::uint32_t
{
    // No keys: evaluation gives the content's default value.
    NOKEY = 0,
    LINKEY = 1,
    // Cubic Hermite; position and float keys carry tangents, rotation keys computed controls.
    BEZKEY = 2,
    // Cubic Hermite whose tangents follow from tension, continuity and bias.
    TCBKEY = 3,
    // Rotation only: three float curves of angles about X, Y and Z.
    XYZROTKEY = 4,
    // The earlier key's value until the next key's time.
    HOLDKEY = 5,
    NUMKEYFORMS = 6
};

// What a key holds; with the form it picks the row of the key function tables.
enum KeyKind : std::uint32_t
{
    FLOATCONTENT = 0,
    POSCONTENT = 1,
    ROTCONTENT = 2,
    COLORCONTENT = 3,
    // Text keys live in their own extra data and have no table rows.
    TEXTCONTENT = 4,
    BOOLCONTENT = 5,
    NUMKEYKINDS = 6
};

// Every key record starts with its time.
struct NiAnimKey
{
    float m_fTime = 0.0f;

    static NiAnimKey* At(NiAnimKey* keys, std::uint32_t index, std::uint8_t keySize)
    {
        return reinterpret_cast<NiAnimKey*>(reinterpret_cast<unsigned char*>(keys) +
                                            static_cast<std::size_t>(index) * keySize);
    }
    static const NiAnimKey* At(const NiAnimKey* keys, std::uint32_t index, std::uint8_t keySize)
    {
        return reinterpret_cast<const NiAnimKey*>(reinterpret_cast<const unsigned char*>(keys) +
                                                  static_cast<std::size_t>(index) * keySize);
    }
};
