#include "FixtureTerrain.h"
#include "base/GameObject/GameObject.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FocusSystem, TheFirstFocusObjectComesFromTheMainListThenTheSecondThenTheAreaLists)
{
    CFocusSystemImpl focus;
    EXPECT_EQ(focus.GetFirstFocusObject(), 0u);
    focus.AddFocusObject(0, CFocusSystemImpl::kMainList, 0); // id 0 is never stored
    focus.AddFocusObject(7, CFocusSystemImpl::kAreaList, 2);
    focus.AddFocusObject(8, CFocusSystemImpl::kAreaList, 5); // no such area list
    EXPECT_EQ(focus.GetFirstFocusObject(), 7u);
    focus.AddFocusObject(6, CFocusSystemImpl::kAreaList, 1);
    EXPECT_EQ(focus.GetFirstFocusObject(), 6u);
    // An id stands in one area list only: moving 6 to list 2 leaves list 1 empty.
    focus.AddFocusObject(6, CFocusSystemImpl::kAreaList, 2);
    EXPECT_EQ(focus.GetFirstFocusObject(), 7u);
    focus.AddFocusObject(5, CFocusSystemImpl::kSecondList, 0);
    EXPECT_EQ(focus.GetFirstFocusObject(), 5u);
    focus.AddFocusObject(4, CFocusSystemImpl::kMainList | CFocusSystemImpl::kSecondList, 0);
    focus.AddFocusObject(3, CFocusSystemImpl::kMainList, 0);
    EXPECT_EQ(focus.GetFirstFocusObject(), 4u);
    focus.ClearFocus();
    EXPECT_EQ(focus.GetFirstFocusObject(), 0u);
}

TEST(FocusSystem, InfluenceCentresSitInTheMiddleOfTheirCellAndKeepTheAreaOnTheTerrain)
{
    // 10 x 10 grid points, cells of 100: the terrain spans 0 to 900.
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 10, 100.0f), nullptr);
    struct Case
    {
        PathPosition position;
        float radius;
        bool withOffset;
        NiPoint3 offset;
        NiPoint3 center;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{250, 250, 0}, 100.0f, false, {}, {250.0f, 250.0f, 0.0f}},
        {{299, 201, 0}, 100.0f, false, {}, {250.0f, 250.0f, 0.0f}},
        {{250, 250, 0}, 100.0f, true, {30.0f, -20.0f, 5.0f}, {280.0f, 230.0f, 0.0f}},
        // The area (radius rounded down to cells, plus half a cell) is moved inside: 899 - 350.
        {{850, 850, 0}, 300.0f, false, {}, {549.0f, 549.0f, 0.0f}},
        {{10, 10, 0}, 300.0f, false, {}, {350.0f, 350.0f, 0.0f}},
        // A radius that is no number counts as none; an offset that is no number is left out.
        {{250, 250, 0}, nan, false, {}, {250.0f, 250.0f, 0.0f}},
        {{250, 250, 0}, 100.0f, true, {nan, 10.0f, 0.0f}, {250.0f, 250.0f, 0.0f}},
    };
    for (const Case& test : cases)
    {
        GameObjectPtr object(new GameObject(L"radiator", L"building"));
        object->AddPosition("position", test.position);
        object->AddFloat("influenceradius", test.radius);
        if (test.withOffset)
        {
            object->AddVec3("influenceoffset", test.offset);
        }
        NiPoint3 center(-1.0f, -1.0f, -1.0f);
        CFocusSystemImpl::GetInfluenceCenter(center, object);
        EXPECT_EQ(center, test.center) << test.position.x << ", " << test.position.y;
    }
    NiPoint3 center(1.0f, 1.0f, 1.0f);
    CFocusSystemImpl::GetInfluenceCenter(center, nullptr);
    EXPECT_EQ(center, NiPoint3(0.0f, 0.0f, 0.0f));
    DestroySingletons();
}
