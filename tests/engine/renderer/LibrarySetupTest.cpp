// The renderer library's place among the engine libraries and its once-only start.
#include "engine/animation/NiAnimationLibrary.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiDX9Library.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Linear search by function address, giving the first match. An absent function gives -1, so
// callers must rule out a negative place before they compare order.
std::int32_t PlaceOf(LibraryLifecycleRegistry::Function init)
{
    for (std::uint32_t i = 0; i < LibraryLifecycleRegistry::GetCount(); ++i)
    {
        if (LibraryLifecycleRegistry::GetInitAt(i) == init)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}
} // namespace

TEST(EngineLibraryRegistration, RendererFirstThenCollisionThenAnimationOnce)
{
    RegisterEngineLibraries();
    const std::uint32_t count = LibraryLifecycleRegistry::GetCount();
    const std::int32_t renderer = PlaceOf(&DX9LibraryInit);
    const std::int32_t collision = PlaceOf(&InitCollisionLibrary);
    const std::int32_t animation = PlaceOf(&InitAnimationLibrary);
    // Once this place is known not to be negative, the two comparisons below also prove the others
    // present: an absent one would be -1 and fail.
    ASSERT_GE(renderer, 0);
    EXPECT_LT(renderer, collision);
    EXPECT_LT(collision, animation);

    // Registering again, by every path, adds nothing.
    RegisterEngineLibraries();
    RegisterDX9Library();
    LibraryLifecycleRegistry::Add(&DX9LibraryInit, &DX9LibraryShutdown);
    EXPECT_EQ(LibraryLifecycleRegistry::GetCount(), count);
    EXPECT_EQ(PlaceOf(&DX9LibraryInit), renderer);
}

TEST(DX9Library, StartsOnceAndListsEachDisplayFormatOnce)
{
    // The engine start-up of the test program has run the library's start.
    NiD3DShaderFactory* const factory = D3DShaderFactorySingleton();
    ASSERT_NE(factory, nullptr);
    const std::vector<D3DFORMAT> formats = GetDisplayFormats();
    // Fatal on failure, so the three fixed indices below stay inside the list.
    ASSERT_GE(formats.size(), 3u);
    EXPECT_EQ(formats[0], D3DFMT_X8R8G8B8);
    EXPECT_EQ(formats[1], D3DFMT_R5G6B5);
    EXPECT_EQ(formats[2], D3DFMT_X1R5G5B5);

    // The factory pointer and the list were captured before this call, so a rebuilt factory or a
    // format appended twice would show as a difference.
    DX9LibraryInit();
    EXPECT_EQ(D3DShaderFactorySingleton(), factory) << "a second start makes nothing anew";
    EXPECT_EQ(GetDisplayFormats(), formats);

    // R5G6B5 already sits at index 1, so adding it again must neither lengthen nor reorder the
    // list.
    AddDisplayFormat(D3DFMT_R5G6B5);
    EXPECT_EQ(GetDisplayFormats(), formats);
}
