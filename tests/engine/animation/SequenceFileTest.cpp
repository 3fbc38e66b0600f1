/*
 * Builds animation sequence files byte by byte in several versions of their layout, loads them and
 * checks the result, both in the loaded objects and by playing some of them on a small figure. The
 * byte builders are shared: they write the class table, the common part of a controller, a
 * text-key block or a whole file, and links between blocks are object indices in file order.
 * Sequences in old record layouts have to arrive as a playable NiControllerSequence. Damaged or
 * missing input must be refused, or dropped without taking the rest with it.
 */
#include "SequenceTestSupport.h"
#include "TempFolder.h"

#include "engine/animation/NiAlphaController.h"
#include "engine/animation/NiKeyframeManager.h"
#include "engine/animation/NiSequenceStreamHelper.h"
#include "engine/animation/SequenceFiles.h"
#include "engine/main/scene/NiStringExtraData.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Links are written as object indices, so the value with all bits set stands for no object.
constexpr std::uint32_t NullLink = 0xFFFFFFFFu;

// The class table of a file from 5.0.0.1 on: names, then one class index per object.
void ClassTable(SceneBytes& b, const std::vector<std::string>& classes, const std::vector<std::uint16_t>& objects)
{
    // The table does not hold the number of objects. That is the second argument of Header, so the
    // list of indices must have exactly that many entries.
    b.U16(static_cast<std::uint16_t>(classes.size()));
    for (const std::string& name : classes)
    {
        b.String(name);
    }
    for (std::uint16_t index : objects)
    {
        b.U16(index);
    }
    b.U32(0); // no groups
}

// Both links, the first and the last field, are null. Where a version wants a word in front of
// this part, the caller writes it first, as the 10.1.0.x builders do.
void TimeControllerPart(SceneBytes& b, std::uint16_t flags, float lo, float hi)
{
    b.U32(NullLink).U16(flags).F32(1).F32(0).F32(lo).F32(hi).U32(NullLink);
}

void TextKeysBlock(SceneBytes& b, float time, const std::string& text)
{
    b.U32(0).U32(0).U32(1).F32(time).String(text);
}

// A sequence of the 10.1.0.104-10.1.0.112 record layout: one record of texts targeting "body"
// with a transform interpolator holding x = 5.
SceneBytes TextRecordFile(std::uint32_t version)
{
    SceneBytes b;
    // The four objects link to each other by index: 0 is the sequence, 1 the interpolator, 2 the
    // controller and 3 the text keys.
    b.Header(version, 4);
    ClassTable(b, {"NiControllerSequence", "NiTransformInterpolator", "NiTransformController", "NiTextKeyExtraData"},
               {0, 1, 2, 3});
    b.U32(0).String("walk").U32(1).U32(1);
    b.U32(1).U32(2);
    if (version < NiStream::Version(10, 1, 0, 111))
    {
        b.U32(NullLink).U16(7);
    }
    // Five texts: the object name, a zero length, the controller type and two more zero lengths.
    // The loading test expects the property type, which has no characters here, to read back as
    // null.
    b.String("body").U32(0).String("NiTransformController").U32(0).U32(0);
    // The link 3 leads to the text keys, and the last float is the end key time, 4.
    b.F32(1).U32(3).U32(0).F32(1).F32(0).F32(0).F32(4);
    if (version < NiStream::Version(10, 1, 0, 107))
    {
        b.U8(0);
    }
    b.U32(NullLink).U32(0);
    // The interpolator: translation (5, 0, 0), identity rotation, scale 1, no data.
    b.U32(0).F32(5).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
    if (version <= NiStream::Version(10, 1, 0, 109))
    {
        b.U8(1).U8(1).U8(1);
    }
    b.U32(NullLink);
    b.U32(0);
    TimeControllerPart(b, NiTimeController::DefaultFlags, 0, 4);
    if (version <= NiStream::Version(10, 1, 0, 108))
    {
        b.U8(0);
    }
    // The controller's link to interpolator 1, the same one that the sequence's record names.
    b.U32(1);
    TextKeysBlock(b, 0, "start");
    // The file ends with its list of top-level objects: a count of one, then object 0, which is
    // the index LoadSequence asks for.
    return b.U32(1).U32(0);
}

// A sequence of files before 10.1.0.104: its record is a clamped transform controller whose
// keys slide "body" from x = 0 to 4 over [0, 2].
SceneBytes ControllerRecordFile()
{
    const std::uint32_t version = NiStream::Version(10, 1, 0, 103);
    SceneBytes b;
    b.Header(version, 4);
    ClassTable(b, {"NiControllerSequence", "NiTransformController", "NiTransformData", "NiTextKeyExtraData"},
               {0, 1, 2, 3});
    // After the name come the text-key link 3 and a count of one record, then the record itself:
    // "body" and the link to controller 1.
    b.U32(0).String("walk").U32(0).U32(3).U32(1).String("body").U32(1);
    b.U32(0);
    // The cycle type sits above the lowest bit of the flags, hence the shift. CLAMP is written
    // nowhere else in the file, so the converted sequence can only get it from this controller.
    TimeControllerPart(b, NiTimeController::ACTIVE_MASK | (NiTimeController::CLAMP << 1), 0, 2);
    b.U32(2);
    // No rotation keys, then two linear position keys, each a time followed by x, y and z: x = 0
    // at time 0 and x = 4 at time 2. The zero that ends the next line's successor is the count of
    // scale keys.
    b.U32(0).U32(0).U32(2).U32(LINKEY);
    b.F32(0).F32(0).F32(0).F32(0).F32(2).F32(4).F32(0).F32(0);
    b.U32(0);
    TextKeysBlock(b, 2, "end");
    return b.U32(1).U32(0);
}

// The stream belongs to the caller, so its objects and its error message outlast this call. A
// failed load is reported without stopping the test, so callers assert on the returned pointer
// before they use it.
NiPointer<NiControllerSequence> LoadSequence(const SceneBytes& bytes, NiStream& stream)
{
    EXPECT_TRUE(stream.LoadFromBuffer(bytes.Data(), bytes.Size())) << stream.GetLastErrorMessage();
    return NiControllerSequence::LoadFromStream(stream, 0);
}
} // namespace

TEST(SequenceFiles, TextKeysStreamAndCompare)
{
    NiPointer<NiTextKeyExtraData> none = new NiTextKeyExtraData;
    NiPointer<NiTextKeyExtraData> back = RoundTrip(none.Get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetNumKeys(), 0u);
    NiPointer<NiTextKeyExtraData> a = new NiTextKeyExtraData({TextKey(1, "a")});
    NiPointer<NiTextKeyExtraData> b = new NiTextKeyExtraData({TextKey(1, "b")});
    // Both objects have one key at time 1 and differ in the text alone, so a comparison of counts
    // and times would wrongly call them equal.
    EXPECT_FALSE(a->IsEqualTo(b));
    NiPointer<NiTextKeyExtraData> aBack = RoundTrip(a.Get());
    ASSERT_TRUE(aBack);
    EXPECT_TRUE(aBack->IsEqualTo(a));
}

TEST(SequenceFiles, TextRecordLayoutsLoadIntoThePalette)
{
    for (std::uint32_t version :
         {NiStream::Version(10, 1, 0, 104), NiStream::Version(10, 1, 0, 108), NiStream::Version(10, 1, 0, 112)})
    {
        NiStream stream;
        NiPointer<NiControllerSequence> walk = LoadSequence(TextRecordFile(version), stream);
        ASSERT_TRUE(walk) << std::hex << version;
        ASSERT_EQ(walk->GetArraySize(), 1u);
        const auto& id = walk->GetTargetId(0);
        EXPECT_STREQ(id.GetText(NiControllerSequence::OBJECT_NAME), "body");
        EXPECT_STREQ(id.GetText(NiControllerSequence::CONTROLLER_TYPE), "NiTransformController");
        EXPECT_EQ(id.GetText(NiControllerSequence::PROPERTY_TYPE), nullptr);
        EXPECT_EQ(walk->GetEndKeyTime(), 4.0f);
        EXPECT_EQ(walk->GetTextKeys()->GetNumKeys(), 1u);

        Figure figure;
        ASSERT_TRUE(figure.manager->AdoptSequence(walk, nullptr, true));
        // The interpolator has a fixed value and no keys, so the time of the single update does
        // not matter: x is 5 throughout.
        walk->StartPlaying(0, true, 1, 0, nullptr, false);
        figure.Update(1);
        ExpectNear(figure.body->GetTranslate(), {5, 0, 0});
    }
}

TEST(SequenceFiles, OlderControllerRecordsAreConverted)
{
    NiStream stream;
    NiPointer<NiControllerSequence> walk = LoadSequence(ControllerRecordFile(), stream);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->GetCycleType(), NiTimeController::CLAMP);
    EXPECT_EQ(walk->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(walk->GetEndKeyTime(), 2.0f);
    EXPECT_EQ(walk->GetGrowBy(), 12u);
    ASSERT_GE(walk->GetArraySize(), 1u);
    // The file holds no interpolator, so the one found here was made by the conversion.
    EXPECT_TRUE(walk->GetRecord(0).m_spInterpolator);
    EXPECT_STREQ(walk->GetTargetId(0).GetText(NiControllerSequence::OBJECT_NAME), "body");
    EXPECT_STREQ(walk->GetTargetId(0).GetText(NiControllerSequence::CONTROLLER_TYPE), "NiTransformController");

    Figure figure;
    ASSERT_TRUE(figure.manager->AdoptSequence(walk, nullptr, true));
    walk->StartPlaying(0, true, 1, 0, nullptr, false);
    figure.Update(0);
    figure.Update(1);
    // Halfway through [0, 2] the linear keys give x = 2. Time 5 is past the end, where clamping
    // holds x = 4; looping would have come round to time 1 and x = 2 again.
    ExpectNear(figure.body->GetTranslate(), {2, 0, 0});
    figure.Update(5);
    ExpectNear(figure.body->GetTranslate(), {4, 0, 0});
}

TEST(SequenceFiles, DamagedSequencesAreRefusedOrSkipped)
{
    // A lying array size in a short file: refused, without allocating for it.
    SceneBytes lying;
    lying.Header(NiStream::CurrentVersion, 1);
    ClassTable(lying, {"NiControllerSequence"}, {0});
    // The data stops soon after claiming 0xFFFFFFF0 entries. Reserving memory from that count
    // before comparing it with the bytes left would ask for billions of entries.
    lying.String("walk").U32(0xFFFFFFF0u).U32(1).U32(NullLink);
    NiStream stream;
    EXPECT_FALSE(stream.LoadFromBuffer(lying.Data(), lying.Size()));

    // A palette whose used length exceeds its buffer is refused.
    SceneBytes palette;
    palette.Header(NiStream::CurrentVersion, 1);
    ClassTable(palette, {"NiStringPalette"}, {0});
    // The buffer has 4 bytes, "abc" and its terminator, while the used length claims 40.
    palette.U32(4).Text("abc").U8(0).U32(40).U32(1).U32(0);
    NiStream paletteStream;
    EXPECT_FALSE(paletteStream.LoadFromBuffer(palette.Data(), palette.Size()));

    // Offsets past the used length or without a terminator lead nowhere: the record is skipped.
    NiPointer<NiControllerSequence> walk = SlideClip("walk", 4, 0, 4, 0, 4);
    std::vector<std::uint8_t> bytes = SaveToBytes({walk.Get()});
    const std::string body = "body";
    NiStream good;
    // This undamaged load serves to learn the palette offset of "body", by which the search below
    // recognises the record.
    ASSERT_TRUE(
        good.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    auto* loaded = NiDynamicCast<NiControllerSequence>(good.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    const std::int32_t bodyOffset = loaded->GetTargetId(0).m_aiOffsets[NiControllerSequence::OBJECT_NAME];
    // Find the record's object-name offset in the bytes and replace it by a lie.
    bool patched = false;
    // Every byte position is tried, because the record's place in the file is not computed. The
    // bound asks for 24 bytes and the copy takes 20, so the read stays inside the buffer.
    for (std::size_t i = 0; i + 24 <= bytes.size() && !patched; ++i)
    {
        std::int32_t offsets[5];
        // The position may be unaligned for an integer, so the bytes are copied and not read
        // through a cast pointer.
        std::memcpy(offsets, bytes.data() + i, sizeof(offsets));
        // The name offset alone could turn up elsewhere by chance, so two of the values after it
        // have to fit as well.
        if (offsets[0] == bodyOffset && offsets[2] >= 0 && offsets[3] == -1)
        {
            const std::int32_t lie = 100000;
            std::memcpy(bytes.data() + i, &lie, sizeof(lie));
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    NiStream damaged;
    // The load is expected to succeed: a bad offset costs its own record and not the whole file.
    ASSERT_TRUE(
        damaged.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    NiPointer<NiControllerSequence> lied = NiDynamicCast<NiControllerSequence>(damaged.GetObjectAt(0));
    ASSERT_TRUE(lied);
    EXPECT_EQ(lied->GetTargetId(0).GetText(NiControllerSequence::OBJECT_NAME), nullptr);
    Figure figure;
    ASSERT_TRUE(figure.manager->AdoptSequence(lied, nullptr, true));
    lied->StartPlaying(0, true, 1, 0, nullptr, false);
    figure.Update(0);
    figure.Update(1);
    // Only the neck's record was bound.
    ExpectNear(figure.body->GetTranslate(), {0, 0, 0});
    ExpectNear(figure.neck->GetTranslate(), {1, 0, 0});
}

TEST(SequenceFiles, OldHelperGivesNamesTheirControllers)
{
    NiPointer<NiSequenceStreamHelper> helper = new NiSequenceStreamHelper;
    helper->SetName("walk");
    // The first entry carries the text keys and the later ones each name a target. The names sort
    // alphabetically in the order they are added, so adding order and name order agree.
    helper->AddExtraDataNamed("a0", new NiTextKeyExtraData({TextKey(0, "start")}));
    for (const char* name : {"body", "neck", "tail"})
    {
        auto* text = new NiStringExtraData;
        text->SetValue(name);
        helper->AddExtraDataNamed((std::string("a1") + name).c_str(), text);
    }
    // Two transform controllers, then a controller of another kind.
    NiPointer<NiTransformController> body = UnboundTransformController(Slide(0, 1, 1));
    NiPointer<NiTransformController> neck = UnboundTransformController(Slide(0, 1, 1));
    NiPointer<NiAlphaController> alpha = new NiAlphaController;
    helper->SetControllers(body);
    // Names and controllers are paired by their position along this chain. "tail" meets the alpha
    // controller, so it keeps its name but gets no controller.
    body->SetNext(neck);
    neck->SetNext(alpha);

    NiSequencePtr sequence = SequenceFromHelper(*helper, nullptr);
    ASSERT_TRUE(sequence);
    EXPECT_STREQ(sequence->GetName(), "walk");
    ASSERT_EQ(sequence->GetObjectCount(), 3u);
    EXPECT_STREQ(sequence->GetObjectName(0), "body");
    EXPECT_EQ(sequence->GetController(0), body.Get());
    EXPECT_EQ(sequence->GetController(1), neck.Get());
    EXPECT_STREQ(sequence->GetObjectName(2), "tail");
    EXPECT_EQ(sequence->GetController(2), nullptr);
    ASSERT_TRUE(sequence->GetTextKeys());
    // Building the sequence empties the helper: the extra data and the controller chain are taken
    // out of it.
    EXPECT_EQ(helper->GetExtraDataSize(), 0u);
    EXPECT_EQ(helper->GetControllers(), nullptr);

    NiPointer<NiControllerSequence> converted = NiControllerSequence::ConvertOldSequence(sequence);
    ASSERT_TRUE(converted);
    EXPECT_STREQ(converted->GetName(), "walk");
    EXPECT_EQ(converted->GetAccumRootName(), nullptr);
    EXPECT_EQ(converted->GetTextKeys(), sequence->GetTextKeys());
    std::uint32_t records = 0;
    for (std::uint32_t i = 0; i < converted->GetArraySize(); ++i)
    {
        // Slots without an interpolator are not counted, as the array may be larger than the
        // number of records. "tail" has no controller to convert, so three names give two records.
        records += converted->GetRecord(i).m_spInterpolator ? 1 : 0;
    }
    EXPECT_EQ(records, 2u);
}

TEST(SequenceFiles, KeyframeManagerLoadsFileEntriesAndGoesOnPastMissingOnes)
{
    testsupport::TempFolder folder;
    NiPointer<NiSequence> walk = new NiSequence("walk");
    walk->AddObject("body", UnboundTransformController(Slide(0, 1, 1)));
    const std::vector<std::uint8_t> bytes = SaveToBytes({walk.Get()});
    // The folder object has to live to the end of the test, because the manager below loads this
    // file by its path.
    const auto path = folder.Write("walk.kf", std::string(bytes.begin(), bytes.end()));
    // The file holds one object, so index 0 loads. A path without a file and the index 3 both give
    // a null pointer.
    EXPECT_TRUE(LoadSequenceFromFile(path.string().c_str(), 0, "renamed"));
    EXPECT_FALSE(LoadSequenceFromFile((folder.Path() / "missing.kf").string().c_str(), 0, nullptr));
    EXPECT_FALSE(LoadSequenceFromFile(path.string().c_str(), 3, nullptr));

    SceneBytes b;
    b.Header(NiStream::CurrentVersion, 1);
    ClassTable(b, {"NiKeyframeManager"}, {0});
    TimeControllerPart(b, NiTimeController::DefaultFlags, 0, 1);
    b.U32(2);
    // The byte 1 marks an entry kept in a file of its own: the entry's name, the path and the
    // index within that file follow.
    b.U8(1).String("idle").String((folder.Path() / "missing.kf").string()).U32(0);
    b.U8(1).String("stride").String(path.string()).U32(0);
    b.U32(1).U32(0);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    auto* manager = NiDynamicCast<NiKeyframeManager>(stream.GetObjectAt(0));
    ASSERT_NE(manager, nullptr);
    // The missing file costs only its own entry. The loaded sequence answers to "stride", the name
    // in the manager's entry, and not to "walk", the name stored in its file.
    EXPECT_EQ(manager->GetSequenceCount(), 1u);
    EXPECT_EQ(manager->GetSequence("idle"), nullptr);
    ASSERT_NE(manager->GetSequence("stride"), nullptr);
    EXPECT_STREQ(manager->GetSequence("stride")->GetObjectName(0), "body");

    // Written and read back with its sequences.
    NiPointer<NiKeyframeManager> back = RoundTrip(manager);
    ASSERT_TRUE(back);
    EXPECT_NE(back->GetSequence("stride"), nullptr);
}

TEST(SequenceFiles, TheSequenceFuzzSeedsLoad)
{
    // The scene-file fuzzer starts from these files; they must stay readable as formats change.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // If the variable is not set the test fails and is not skipped. The corpus is looked up
    // relative to the folder it names.
    ASSERT_NE(source, nullptr);
    const std::string corpus = std::string(source) + "/../../fuzz/engine/corpus/";
    for (const char* name : {"controller-sequences.nif", "sequence-10.1.0.106.nif", "sequence-10.1.0.103.nif"})
    {
        NiStream stream;
        ASSERT_TRUE(stream.LoadFile((corpus + name).c_str())) << name << ": " << stream.GetLastErrorMessage();
        ASSERT_EQ(stream.GetObjectCount(), 1u) << name;
        // The first object tells the kinds of file apart: a node must have the manager at the head
        // of its controllers, and anything else must load as a sequence.
        if (auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0)))
        {
            auto* manager = NiDynamicCast<NiControllerManager>(root->GetControllers());
            ASSERT_NE(manager, nullptr);
            EXPECT_EQ(manager->GetSequenceCount(), 2u);
        }
        else
        {
            EXPECT_TRUE(NiControllerSequence::LoadFromStream(stream, 0)) << name;
        }
    }
}

TEST(SequenceFiles, KeyframeManagerOfTheOldestFilesKeepsInlineSequences)
{
    const std::uint32_t version = NiStream::Version(4, 0, 0, 2);
    SceneBytes b;
    b.Header(version, 3);
    // Files this old have no class table, and each object begins with its class name instead. The
    // links still count objects in file order: 0 the manager, 1 the text keys, 2 the controller.
    b.String("NiKeyframeManager");
    TimeControllerPart(b, NiTimeController::DefaultFlags, 0, 1);
    b.U32(2);
    // The byte 0 marks a sequence stored in place: its name, the carried value 7, the text-key
    // link 1 and one record, which names "body" and controller 2.
    b.U8(0).String("idle").U32(7).U32(1).U32(1).String("body").U32(2);
    b.U8(1).String("gone").String("/nonexistent/gone.kf").U32(0);
    b.String("NiTextKeyExtraData").U32(NullLink).U32(0).U32(1).F32(0).String("start");
    b.String("NiTransformController");
    TimeControllerPart(b, NiTimeController::DefaultFlags, 0, 1);
    // The controller's data link is null, so it has no keys, and it must still be attached to
    // "body".
    b.U32(NullLink);
    b.U32(1).U32(0);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    auto* manager = NiDynamicCast<NiKeyframeManager>(stream.GetObjectAt(0));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSequenceCount(), 1u);
    NiSequence* idle = manager->GetSequence("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetCarriedValue(), 7u);
    ASSERT_TRUE(idle->GetTextKeys());
    EXPECT_EQ(idle->GetTextKeys()->GetNumKeys(), 1u);
    ASSERT_EQ(idle->GetObjectCount(), 1u);
    EXPECT_STREQ(idle->GetObjectName(0), "body");
    // The kind is compared exactly, so an object of a derived class would not pass.
    EXPECT_TRUE(NiIsExactKindOf<NiTransformController>(idle->GetController(0)));
}
