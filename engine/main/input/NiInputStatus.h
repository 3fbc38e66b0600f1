/*
 * Gives the input code one set of 32-bit results that are compared by value. Failure codes have
 * the top bit set and so are negative: 0x80000006 becomes -2147483642.
 */
#pragma once
// Status codes of the engine input system and its devices: 0 for success, failures with the top
// bit set.
#include <cstdint>

namespace NiInputStatus
{
constexpr std::int32_t Code(std::uint32_t value)
{
    // The codes are written as unsigned hex because 0x80000000 and up do not fit a signed 32-bit
    // integer; the cast keeps the bit pattern.
    return static_cast<std::int32_t>(value);
}
constexpr std::int32_t OK = 0;
constexpr std::int32_t FAILED = Code(0x80000000u);
constexpr std::int32_t NOT_IMPLEMENTED = Code(0x80000001u);
constexpr std::int32_t INVALID_ARGUMENT = Code(0x80000002u);
constexpr std::int32_t CREATE_FAILED = Code(0x80000003u);
constexpr std::int32_t DEVICE_ERROR = Code(0x80000004u);
constexpr std::int32_t NO_DEVICE = Code(0x80000005u);
constexpr std::int32_t DEVICE_LOST = Code(0x80000006u);
constexpr std::int32_t DEVICE_CREATE_FAILED = Code(0x80000007u);
constexpr std::int32_t DEVICE_SETUP_FAILED = Code(0x80000008u);
constexpr std::int32_t READ_FAILED = Code(0x80000009u);
constexpr std::int32_t GAMEPAD_UNPLUGGED = Code(0x8000000Au);
constexpr std::int32_t GAMEPAD_SLOTS_FULL = Code(0x8000000Bu);
constexpr std::int32_t ACTION_MAP_FAILED = Code(0x8000000Cu);
constexpr std::int32_t OUT_OF_MEMORY = Code(0x8000000Du);
constexpr std::int32_t NO_ACTION_MAP = Code(0x8000000Fu);
// Also negative, yet it is what MapAllActions returns on each call and SetActionMap passes on for
// a new map, so test for this value and not for the sign.
constexpr std::int32_t ACTION_MAP_SET = Code(0x80000010u);
constexpr std::int32_t GAMEPAD_MAPPING_FAILED = Code(0x80000011u);
constexpr std::int32_t KEYBOARD_MAPPING_FAILED = Code(0x80000012u);
constexpr std::int32_t MOUSE_MAPPING_FAILED = Code(0x80000013u);
constexpr std::int32_t CONTROL_TAKEN = Code(0x80000014u);
constexpr std::int32_t ENUMERATION_PENDING = Code(0x80000030u);
constexpr std::int32_t ENUMERATION_UNCOLLECTED = Code(0x80000031u);
constexpr std::int32_t ENUMERATION_FAILED = Code(0x80000032u);
} // namespace NiInputStatus
