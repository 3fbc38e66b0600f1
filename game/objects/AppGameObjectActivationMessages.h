#pragma once
// The variable changes of an object told to the peers: the location service tells its clients,
// a client its location service (never for the ids local to this machine); local play tells no
// one.
#include "base/GameObject/KeyId.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace appobjects
{
// The first of the ids that exist only on this machine (the top 10,000).
inline constexpr std::uint32_t kFirstLocalId = 0xFFFFD8F0u;

// (type code, key) entries; nothing is sent without entries. True when a message was handed on.
bool SendVariableChanges(std::uint32_t objectId, const std::vector<std::pair<std::uint8_t, KeyId>>& entries);
} // namespace appobjects
