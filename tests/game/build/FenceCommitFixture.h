#pragma once
// The build fixture with a wooden fence ("wfence": its parts, its own jamb, a taller and a lower
// jamb type, a gate with emitter jambs), a stepped wall without step sizes, a catwalk piece and a
// door; the undo hooks count steps and record what they are given, in order. Hand-made previews
// stand for what a drag leaves in the fence controller's lists.
#include "BuildFixture.h"

#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CFenceBuildController;

class FenceCommitFixture : public BuildFixture
{
protected:
    void WriteData() override;
    void SetUp() override;
    void TearDown() override;

    // An object of the type standing at the point, sized by its model (not active, not
    // registered: a preview jamb).
    static GameObjectPtr PreviewJamb(const wchar_t* name, const NiPoint3& at);
    // A part of the type stretched from back to front, turned along it (a preview part).
    static GameObjectPtr PreviewPart(const wchar_t* name, const NiPoint3& back, const NiPoint3& front);
    // A preview of jambs on the points and parts between them in the controller's lists.
    static void FillPreview(CFenceBuildController& fence, const std::vector<NiPoint3>& points);
    // A built fence part between two built jambs, linked as a commit links them: the part.
    static GameObjectPtr StandingPart(const NiPoint3& back, const NiPoint3& front, std::uint32_t* backJamb = nullptr,
                                      std::uint32_t* frontJamb = nullptr);
    static std::vector<std::uint32_t> Links(const GameObjectPtr& object);
    static std::vector<std::uint32_t> Links(std::uint32_t id);
    static std::vector<std::uint32_t> ObjectsOf(const wchar_t* name);
    static bool Logged(const std::vector<std::wstring>& lines, const std::wstring& text);
    static void SetVec3(const GameObjectPtr& object, const char* name, const NiPoint3& value);
    static void SetFloat(const GameObjectPtr& object, const char* name, float value);
    static void SetBool(const GameObjectPtr& object, const char* name, bool value);

public:
    static int stepsBegun;
    static int stepsEnded;
    // The ids recorded as created, with their paid flags, in order.
    static std::vector<std::pair<std::uint32_t, bool>> recorded;
};
