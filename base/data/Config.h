#pragma once
// Settings read from configuration objects (data-store objects reached through a reference).
// A getter returns the parameter's value; when the object lacks it, the getter enters it with the
// default into the data store (so saving the object writes it) and into the object (so the next
// read finds it), and returns the default. The has-tests add nothing.
#include "base/GameObject/VariableMaps.h"

class DataObjectRef;

namespace Config
{
// found (may be null): true when the parameter was there; after a miss, whether the variable
// could be made. A reference without an object yields the default and found false.
template <VariableMap M>
VariableValue<M> Get(const char* name, const DataObjectRef& ref, bool* found, const VariableValue<M>& fallback);
template <VariableMap M> bool Has(const char* name, const DataObjectRef& ref);

// clang-format off
inline std::int32_t GetLong(const char* n, const DataObjectRef& r, bool* f, std::int32_t d) { return Get<VariableMap::Long>(n, r, f, d); }
inline std::int16_t GetShort(const char* n, const DataObjectRef& r, bool* f, std::int16_t d) { return Get<VariableMap::Short>(n, r, f, d); }
inline std::uint32_t GetULong(const char* n, const DataObjectRef& r, bool* f, std::uint32_t d) { return Get<VariableMap::ULong>(n, r, f, d); }
inline std::uint16_t GetUShort(const char* n, const DataObjectRef& r, bool* f, std::uint16_t d) { return Get<VariableMap::UShort>(n, r, f, d); }
inline std::uint8_t GetUChar(const char* n, const DataObjectRef& r, bool* f, std::uint8_t d) { return Get<VariableMap::UChar>(n, r, f, d); }
inline float GetFloat(const char* n, const DataObjectRef& r, bool* f, float d) { return Get<VariableMap::Float>(n, r, f, d); }
inline bool GetBool(const char* n, const DataObjectRef& r, bool* f, bool d) { return Get<VariableMap::Bool>(n, r, f, d); }
inline std::string GetString(const char* n, const DataObjectRef& r, bool* f, const std::string& d) { return Get<VariableMap::String>(n, r, f, d); }
inline Vec3f GetVec3(const char* n, const DataObjectRef& r, bool* f, const Vec3f& d) { return Get<VariableMap::Vec3>(n, r, f, d); }
inline Color3f GetColor3(const char* n, const DataObjectRef& r, bool* f, const Color3f& d) { return Get<VariableMap::Color3>(n, r, f, d); }
inline Color4f GetColor4(const char* n, const DataObjectRef& r, bool* f, const Color4f& d) { return Get<VariableMap::Color4>(n, r, f, d); }

inline bool HasFloat(const char* n, const DataObjectRef& r) { return Has<VariableMap::Float>(n, r); }
inline bool HasString(const char* n, const DataObjectRef& r) { return Has<VariableMap::String>(n, r); }
inline bool HasVec3(const char* n, const DataObjectRef& r) { return Has<VariableMap::Vec3>(n, r); }
inline bool HasBool(const char* n, const DataObjectRef& r) { return Has<VariableMap::Bool>(n, r); }
inline bool HasColor4(const char* n, const DataObjectRef& r) { return Has<VariableMap::Color4>(n, r); }
// clang-format on
} // namespace Config
