// Per-object textures of graphic objects: texture slots applied in the next Update with the
// previous choice released afterwards, refused slots, the companion textures that pick the
// shader, texture replacements and tint colours.
#include "GraphicObjectFixture.h"

#include "base/graphic/shaders/ShaderSystem.h"
#include "engine/main/geometry/NiGeometry.h"

#include <algorithm>

namespace
{
// Drives a graphic object through texture changes and checks three things together: the textures
// bound to its geometries, the use counts of the shared texture entries, and the object's own
// records (slots, extraResources, render key). SetTexture only records a slot's choice, along with
// the render key and the shader, and Update then loads, binds and releases, so the slot tests call
// the two in that order. Companion textures and replacements take effect within their own calls,
// without an Update. Unload ends all of these holdings, which is why several tests finish by
// counting uses after it.
class GraphicObjectTexturesTest : public GraphicObjectFixture
{
protected:
    // The folder is fixed to "model", so the same name held from another folder is not found.
    // extraResources lists what the object must give back later, which makes it the counterpart of
    // the use counts.
    bool Holds(const GraphicObject& object, const std::wstring& name) const
    {
        return std::find(object.extraResources.begin(), object.extraResources.end(),
                         std::make_pair(name, std::wstring(L"model"))) != object.extraResources.end();
    }
};
} // namespace

TEST_F(GraphicObjectTexturesTest, SlotZeroAppliesInTheNextUpdateAndReleasesTheFormerTextureThen)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    NiGeometry* body = object->Geometry("body:3");
    NiTexture* rock = BaseTexture(body);
    ASSERT_NE(rock, nullptr);
    // Taken before the first choice to show that SetTexture rebuilds the key at once, while the
    // scene waits for Update.
    const std::uint32_t hashBefore = object->renderKeyHash;

    object->SetTexture(0, L"a", L"model", 0, false, 1);
    EXPECT_EQ(object->updateFlags & GraphicObject::kUpdateSlot0, GraphicObject::kUpdateSlot0);
    EXPECT_EQ(object->renderKey.textureSlotNumbers[0], 1);
    EXPECT_NE(object->renderKeyHash, hashBefore);
    EXPECT_EQ(BaseTexture(body), rock) << "nothing changes before the update";
    EXPECT_EQ(UseCount(L"a", L"model"), 0u);

    object->Update(-1.0f, nullptr, false);
    EXPECT_EQ(object->updateFlags & GraphicObject::kUpdateSlot0, 0u);
    // Without this check a failed load would leave two null pointers to compare equal on the next
    // line.
    ASSERT_NE(EntryTexture(L"a", L"model"), nullptr);
    EXPECT_EQ(BaseTexture(body), EntryTexture(L"a", L"model"));
    EXPECT_EQ(BaseTexture(object->Geometry("glass")), EntryTexture(L"a", L"model")) << "the whole object";
    EXPECT_EQ(object->textureSlots.savedBaseTexture, rock) << "saved at the first change";
    EXPECT_TRUE(Holds(*object, L"a"));

    // pendingName is the texture waiting to be released, not the one waiting to be applied. After
    // this call the slot has name "b" and pendingName "a"; the update binds b first, then gives a
    // back and empties pendingName.
    object->SetTexture(0, L"b", L"model", 0, false, 2);
    EXPECT_EQ(object->textureSlots.slots[0].pendingName, L"a");
    EXPECT_EQ(UseCount(L"a", L"model"), 1u) << "A stays until B is applied";
    object->Update(-1.0f, nullptr, false);
    EXPECT_EQ(BaseTexture(body), EntryTexture(L"b", L"model"));
    EXPECT_EQ(UseCount(L"a", L"model"), 0u) << "released after B was applied";
    EXPECT_FALSE(Holds(*object, L"a"));
    EXPECT_TRUE(object->textureSlots.slots[0].pendingName.empty());

    // The last argument decides whether a choice is new, not the name: "b2" arrives with the
    // number 2 that "b" already has and is dropped. A caller must therefore change the number
    // whenever the texture changes.
    object->SetTexture(0, L"b2", L"model", 0, false, 2);
    EXPECT_EQ(object->textureSlots.slots[0].name, L"b") << "the same number changes nothing";
    EXPECT_TRUE(object->textureSlots.slots[0].pendingName.empty());

    // Choices that were never applied hold nothing: the applied texture is released once, and
    // one chosen again before the update stays held.
    object->SetTexture(0, L"a", L"model", 0, false, 1);
    // b is both the applied texture and the new choice, so the update must neither let its count
    // fall to 0 nor raise it to 2.
    object->SetTexture(0, L"b", L"model", 0, false, 2);
    object->Update(-1.0f, nullptr, false);
    EXPECT_EQ(BaseTexture(body), EntryTexture(L"b", L"model"));
    EXPECT_EQ(UseCount(L"b", L"model"), 1u);
    // Two choices in a row while b is applied. If the second call recorded a as the one to
    // release, b would keep its use for good and a would be asked to give back a use it never had.
    object->SetTexture(0, L"a", L"model", 0, false, 1);
    object->SetTexture(0, L"repl1", L"model", 0, false, 5);
    object->Update(-1.0f, nullptr, false);
    EXPECT_EQ(UseCount(L"b", L"model"), 0u) << "b was released although a came between";
    EXPECT_EQ(UseCount(L"a", L"model"), 0u) << "a was never applied";
    EXPECT_EQ(UseCount(L"repl1", L"model"), 1u);

    // The restored texture is still rock after a, b and repl1 have been through the slot, so the
    // later changes must not overwrite savedBaseTexture with a slot texture.
    object->SetTexture(0, L"", L"", 0, false, -1);
    object->Update(-1.0f, nullptr, false);
    EXPECT_EQ(BaseTexture(body), rock) << "-1 restores the saved base texture";
    EXPECT_EQ(UseCount(L"repl1", L"model"), 0u);
    EXPECT_EQ(UseCount(L"b", L"model"), 0u);
    EXPECT_TRUE(object->extraResources.empty());

    // Unloading forgets the numbers (a reload applies the same choice again), keeps the names and
    // gives back the applied texture and the saved base texture.
    object->SetTexture(0, L"b", L"model", 0, false, 2);
    object->Update(-1.0f, nullptr, false);
    ASSERT_EQ(UseCount(L"b", L"model"), 1u);
    object->Unload();
    // The reset is what makes a reload work: if slot 0 still had number 2, the SetTexture call
    // after Load would count as the same choice and the new scene would keep its own texture.
    EXPECT_EQ(object->textureSlots.numbers, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(object->textureSlots.slots[0].name, L"b");
    EXPECT_EQ(object->textureSlots.savedBaseTexture, nullptr);
    EXPECT_EQ(UseCount(L"b", L"model"), 0u);
    ASSERT_TRUE(object->Load(L""));
    object->SetTexture(0, L"b", L"model", 0, false, 2);
    object->Update(-1.0f, nullptr, false);
    // The geometry is looked up again because body was found before the Unload.
    EXPECT_EQ(BaseTexture(object->Geometry("body:3")), EntryTexture(L"b", L"model")) << "applied again after a reload";
}

TEST_F(GraphicObjectTexturesTest, SlotsOutsideZeroToThreeAreRefused)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    // A copy, not a reference, so that it keeps the state from before the refused calls.
    const GraphicObjectTextureSlots before = object->textureSlots;
    const std::uint32_t flags = object->updateFlags;
    // -1 and 4 lie directly beside the valid range 0 to 3, and 255 is the largest value a byte
    // could carry.
    for (std::int32_t slot : {-1, 4, 255})
    {
        object->SetTexture(slot, L"a", L"model", 0, false, 3);
    }
    EXPECT_EQ(object->textureSlots.numbers, before.numbers);
    EXPECT_EQ(object->updateFlags, flags);
    // The key still has 254 in every place after the refused calls. That differs from the slots'
    // own -1, which would become 255 if it were simply narrowed to a byte.
    EXPECT_EQ(object->renderKey.textureSlotNumbers, (std::array<std::uint8_t, 4>{254, 254, 254, 254}));
}

TEST_F(GraphicObjectTexturesTest, MissingTexturesBecomeTheSlotsPlaceholders)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    NiGeometry* body = object->Geometry("body:3");
    // All three slots get the same number 4 and all three are applied, so a number is compared
    // only with the earlier one of its own slot.
    object->SetTexture(0, L"absent", L"model", 0, false, 4);
    object->SetTexture(1, L"absent", L"model", 0, false, 4);
    object->SetTexture(2, L"absent", L"model", 0, false, 4);
    object->Update(-1.0f, nullptr, false);
    // The placeholders do not follow the slot order: slot 0 takes property 2 as the base texture,
    // slot 1 takes property 4 in shader map 0, and slot 2 takes property 3 in shader map 1.
    EXPECT_EQ(BaseTexture(body), graphicData->GetTexturingProperty(2));
    EXPECT_EQ(ShaderMapTexture(body, 0), graphicData->GetTexturingProperty(4));
    EXPECT_EQ(ShaderMapTexture(body, 1), graphicData->GetTexturingProperty(3));
    // A texture that failed to load is not recorded, since there is no use to give back later.
    EXPECT_TRUE(object->extraResources.empty());
}

// The switch happens inside SetTexture: these objects are never loaded or updated.
TEST_F(GraphicObjectTexturesTest, DynamicAndNormalSlotsSwitchTheShader)
{
    struct Case
    {
        std::int32_t shader;
        bool normalMapping;
        std::int32_t slot;
        std::int32_t expected;
    };
    // Slot 1 needs normal mapping and a shader with an NBT form: Standard becomes StandardNBT, but
    // stays as it is without the flag, and FurSkinning stays even with it. Slot 3 ignores the flag
    // and moves to the _Special form; a shader that is already special, or Shadow, is left alone.
    const Case cases[] = {{SHADER_Standard, true, 1, SHADER_StandardNBT},
                          {SHADER_Standard, false, 1, SHADER_Standard},
                          {SHADER_LitSkinning, true, 1, SHADER_LitSkinningNBT},
                          {SHADER_FurSkinning, true, 1, SHADER_FurSkinning},
                          {SHADER_Standard, true, 3, SHADER_Standard_Special},
                          {SHADER_StandardNBTParallax, false, 3, SHADER_StandardNBTParallax_Special},
                          {SHADER_Standard_Special, false, 3, SHADER_Standard_Special},
                          {SHADER_Shadow, false, 3, SHADER_Shadow}};
    for (const Case& c : cases)
    {
        // A new object for each case, because a switched shader would carry over into the next
        // one.
        NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
        object->shader = c.shader;
        object->objectFlags |= c.normalMapping ? GraphicObject::kObjectNormalMapping : 0u;
        object->SetTexture(c.slot, L"a", L"model", 0, false, 0);
        EXPECT_EQ(object->shader, c.expected) << c.shader << " slot " << c.slot;
        // For Standard turned into StandardNBT the key holds StandardNBT; for FurSkinning, which
        // stays, it keeps the 0 of a new object.
        EXPECT_EQ(object->renderKey.keyShader, c.expected == c.shader ? 0 : c.expected)
            << "the colour part only on a change";
    }
}

TEST_F(GraphicObjectTexturesTest, CompanionTexturesChooseTheShader)
{
    // rock.dds is the base texture; "model" holds rock_n, rock_h and rock_dyn, "plain" only
    // rock_n and rock_h.
    struct Case
    {
        const wchar_t* folder;
        bool normalMapping;
        std::int32_t shader;
    };
    // The parts combine: the normal and height maps give NBTParallax, and rock_dyn adds _Special.
    // Without normal mapping rock_n and rock_h are passed over even though they exist, so "plain"
    // falls back to Standard while "model" still becomes Standard_Special.
    const Case cases[] = {{L"plain", true, SHADER_StandardNBTParallax},
                          {L"plain", false, SHADER_Standard},
                          {L"model", true, SHADER_StandardNBTParallax_Special},
                          {L"model", false, SHADER_Standard_Special}};
    for (const Case& c : cases)
    {
        NiPointer<SceneTestObject> object = LoadedThing();
        object->objectFlags |= c.normalMapping ? GraphicObject::kObjectNormalMapping : 0u;
        EXPECT_EQ(object->ApplyTextureVariants(L"", c.folder), c.shader) << c.folder << " " << c.normalMapping;
        NiGeometry* body = object->Geometry("body:3");
        EXPECT_EQ(ShaderMapTexture(body, 0), c.normalMapping ? EntryTexture(L"rock_n", c.folder) : nullptr);
        EXPECT_EQ(ShaderMapTexture(body, 1), c.normalMapping ? EntryTexture(L"rock_h", c.folder) : nullptr);
        const bool dynamic = std::wstring(c.folder) == L"model";
        EXPECT_EQ(ShaderMapTexture(body, 4), dynamic ? EntryTexture(L"rock_dyn", c.folder) : nullptr);
        // Had rock_n failed to load, the comparison above would have matched null with null.
        if (c.normalMapping)
        {
            EXPECT_NE(ShaderMapTexture(body, 0), nullptr);
        }
        object->Unload();
        EXPECT_EQ(UseCount(L"rock_n", c.folder), 0u) << "released with the object";
    }

    NiPointer<SceneTestObject> object = LoadedThing();
    // The given name takes the place of the base texture's own normal map, and it reaches glass as
    // well as body.
    EXPECT_EQ(object->ApplyTextureVariants(L"a", L"model"), SHADER_StandardNBT_Special)
        << "a given normal map counts without normal mapping";
    EXPECT_EQ(ShaderMapTexture(object->Geometry("glass"), 0), EntryTexture(L"a", L"model"));
    // The same arguments now give the plain shader, so the result depends on there being a
    // geometry to bind to.
    object->geometries.clear();
    EXPECT_EQ(object->ApplyTextureVariants(L"a", L"model"), SHADER_Standard) << "no geometry";
}

TEST_F(GraphicObjectTexturesTest, ReplacementsFillShaderMapsAndTheRenderKey)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    NiGeometry* body = object->Geometry("body:3");
    NiGeometry* glass = object->Geometry("glass");
    // The render key identifies replacement textures by their entry's serial. The cast matches its
    // signed ids, where -1 marks a free place.
    const std::int32_t serial1 = static_cast<std::int32_t>(graphicData->FindEntry(L"repl1", L"model")->serial);
    const std::int32_t serial2 = static_cast<std::int32_t>(graphicData->FindEntry(L"repl2", L"model")->serial);

    // The first argument is the replacement's key and the fourth the shader map. A null geometry
    // means the whole object, while the next call limits itself to glass.
    EXPECT_TRUE(object->AddTextureReplacement(20, L"repl2", L"model", 7, 3, nullptr));
    EXPECT_TRUE(object->AddTextureReplacement(10, L"repl1", L"model", 8, 0, glass));
    EXPECT_FALSE(object->AddTextureReplacement(10, L"repl2", L"model", 8, 0, nullptr)) << "the key is taken";
    // A missing texture is still accepted and occupies key 30, as the searches below show, but it
    // adds no id to the render key.
    EXPECT_TRUE(object->AddTextureReplacement(30, L"absent", L"model", 9, 0, nullptr));
    // Cut to a byte, 256 and 1 << 30 would both become 0 and -1 would become 255, so the range has
    // to be checked on the full value.
    for (std::int32_t slot : {-1, 256, 1 << 30})
    {
        EXPECT_FALSE(object->AddTextureReplacement(40, L"repl1", L"model", slot, 0, nullptr)) << slot;
    }
    EXPECT_TRUE(object->HasTextureReplacement(10));
    EXPECT_FALSE(object->HasTextureReplacement(11));
    EXPECT_EQ(ShaderMapTexture(body, 7), EntryTexture(L"repl2", L"model"));
    EXPECT_EQ(ShaderMapTexture(glass, 8), EntryTexture(L"repl1", L"model"));
    EXPECT_EQ(ShaderMapTexture(body, 8), nullptr) << "one geometry only";
    // repl1 stands first although it was added second: key 10 comes before key 20.
    EXPECT_EQ(object->renderKey.textureIds, (std::array<std::int32_t, 4>{serial1, serial2, -1, -1}));
    // Returns a key that is missing from the given set: 10 when only 20 is excluded, then 30. The
    // 0 at the end means that none is left.
    EXPECT_EQ(object->FindReplacementNotIn({20}), 10u);
    EXPECT_EQ(object->FindReplacementNotIn({10, 20}), 30u);
    EXPECT_EQ(object->FindReplacementNotIn({10, 20, 30}), 0u);

    // A use the replacement did not take stays with its holder.
    ASSERT_TRUE(graphicData->LoadResource(L"repl2", L"model", true));
    // One use belongs to replacement 20 and one to the test. The refused call for key 10 with
    // repl2 added none.
    EXPECT_EQ(UseCount(L"repl2", L"model"), 2u);
    EXPECT_TRUE(object->RemoveTextureReplacement(20, nullptr));
    EXPECT_FALSE(object->RemoveTextureReplacement(20, nullptr));
    // Removal binds a placeholder to the map instead of leaving it null.
    EXPECT_EQ(ShaderMapTexture(body, 7), graphicData->GetTexturingProperty(1));
    EXPECT_EQ(UseCount(L"repl2", L"model"), 1u);
    EXPECT_EQ(object->renderKey.textureIds, (std::array<std::int32_t, 4>{serial1, -1, -1, -1}));

    object->Unload();
    EXPECT_EQ(UseCount(L"repl1", L"model"), 0u);
    EXPECT_EQ(UseCount(L"repl2", L"model"), 1u);
    EXPECT_TRUE(object->textureReplacements.empty());
    // Gives back the test's own use, which Unload rightly left alone.
    graphicData->UnloadResource(L"repl2", L"model", true);
}

TEST_F(GraphicObjectTexturesTest, ColoursRebuildTheKeyOnlyWhenTheyChange)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    const std::uint32_t hash = object->renderKeyHash;
    // White is the colour already set, so this call changes nothing.
    object->SetColour(2, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(object->renderKeyHash, hash);
    object->SetColour(2, NiColorA(1.0f, 0.5f, 0.0f, 1.0f));
    // Red sits in the lowest byte and alpha in the highest: 1.0 gives FF, green 0.5 * 255 = 127.5
    // is cut to 7F, blue gives 00, and alpha gives FF.
    EXPECT_EQ(object->renderKey.packedColours[2], 0xFF007FFFu);
    EXPECT_NE(object->renderKeyHash, hash);
    // 5 is one past the index 4 checked below. Were it clamped instead of ignored, colour 4 would
    // now be all zero.
    object->SetColour(5, NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    object->SetColour(-1, NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(object->colours[4], NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
}
