#pragma once
// The process's one FreeType library object, created on first use.
namespace gdi
{
// The FT_Library, or null when FreeType cannot start. Calls that create or destroy faces must
// hold FreeTypeLock().
void* FreeTypeHandle();
class FreeTypeLock
{
public:
    FreeTypeLock();
    ~FreeTypeLock();
    FreeTypeLock(const FreeTypeLock&) = delete;
    FreeTypeLock& operator=(const FreeTypeLock&) = delete;
};
} // namespace gdi
