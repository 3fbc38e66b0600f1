/*
 * Loads objects from ini text and checks how the store converts parameter texts into the typed
 * variables of a GameObject. The type table decides which conversion a name gets, and the result
 * lands in the object's map for that type. The later tests convert again into an existing object,
 * and check that the conversion kept for a type of object is shared until the file, a parameter or
 * a parameter type changes.
 */
#include "DataStoreFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/ParsedParameters.h"

#include <functional>
#include <vector>

namespace
{
// One name for each supported type, plus "oddtype", whose type int has no conversion here. The
// tests also use the name "untyped", which is left out of this table so that it starts without a
// type.
const char* const kParameterTypes =
    "speed=float\nlegs=long\nsmall=short\nletter=char\nid=ulong\nport=ushort\nbyte=uchar\n"
    "precise=double\nlabel=string\nhungry=bool\nposition=vec3float\ntint=color3\n"
    "glow=color4\nold=nicolor\noldalpha=nicolora\nlongs=long_vector\nshorts=short_vector\n"
    "chars=char_vector\nfloats=float_vector\ndoubles=double_vector\ntags=string_vector\n"
    "bools=bool_vector\nids=ulong_vector\nports=ushort_vector\nbytes=uchar_vector\n"
    "oddtype=int\nimport=string\n";

class TypedParametersTest : public DataStoreFixture
{
protected:
    // Writes the table and the file, starts the store on them and fetches the object. The check
    // inside is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    GameObjectPtr Load(const std::string& text)
    {
        WriteData("datatypes.ini", kParameterTypes);
        WriteData("kind/thing.ini", text);
        StartStore();
        GameObjectPtr object;
        EXPECT_TRUE(DATA()->GetObject(object, L"thing", L"kind"));
        return object;
    }
};
} // namespace

TEST_F(TypedParametersTest, EachDataTypeFillsItsMap)
{
    GameObjectPtr o = Load("speed=2.5\nlegs=12abc\nsmall=-7\nletter=65\nid=4000000000\nport=65535\nbyte=300\n"
                           "precise=0.125\nlabel=Hello World\nhungry=yes\nposition=1,2,3\ntint=0.5,0.25,1\n"
                           "glow=1,0,0,0.5\nold=1,1,1\noldalpha=0,0,0,1\nlongs=1,-2,3\nshorts=4,5\nchars=66\n"
                           "floats=0.5,1.5\ndoubles=2.25\ntags=Gate,\"Old Oak\"\nbools=0,1,2,x\nids=7,8\n"
                           "ports=9\nbytes=10,256\n");
    EXPECT_FLOAT_EQ(*o->FloatAtByName("speed"), 2.5f);
    // This compares two pointers, not two numbers: the name and the constant must lead to the same
    // variable.
    EXPECT_EQ(o->FloatAtByName("speed"), o->FloatAt(SPEED)); // the vocabulary's key
    // Reading stops at the first character that is not part of the number, so "12abc" gives 12.
    EXPECT_EQ(*o->LongAtByName("legs"), 12);
    EXPECT_EQ(*o->ShortAtByName("small"), -7);
    EXPECT_EQ(*o->CharAtByName("letter"), 65); // a number, not the character '6'
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so it has to be read as
    // unsigned.
    EXPECT_EQ(*o->ULongAtByName("id"), 4000000000u);
    EXPECT_EQ(*o->UShortAtByName("port"), 65535);
    // A number too large for the byte keeps its low eight bits: 300 becomes 44.
    EXPECT_EQ(*o->UCharAtByName("byte"), 300 & 0xFF);
    EXPECT_DOUBLE_EQ(*o->DoubleAtByName("precise"), 0.125);
    // A string value is lower-cased and loses its blanks, so "Hello World" is stored as
    // "helloworld".
    EXPECT_EQ(*o->StringAtByName("label"), "helloworld");
    EXPECT_TRUE(*o->BoolAtByName("hungry"));
    EXPECT_EQ(*o->Vec3AtByName("position"), (Vec3f{1, 2, 3}));
    EXPECT_EQ(*o->Color3AtByName("tint"), (Color3f{0.5f, 0.25f, 1}));
    EXPECT_EQ(*o->Color4AtByName("glow"), (Color4f{1, 0, 0, 0.5f}));
    // The type names nicolor and nicolora fill the same maps as color3 and color4, so the
    // accessors are the same.
    EXPECT_EQ(*o->Color3AtByName("old"), (Color3f{1, 1, 1}));
    EXPECT_EQ(*o->Color4AtByName("oldalpha"), (Color4f{0, 0, 0, 1}));
    EXPECT_EQ(*o->LongListAtByName("longs"), (std::vector<std::int32_t>{1, -2, 3}));
    EXPECT_EQ(*o->ShortListAtByName("shorts"), (std::vector<std::int16_t>{4, 5}));
    EXPECT_EQ(*o->CharListAtByName("chars"), (std::vector<std::int8_t>{66}));
    EXPECT_EQ(*o->FloatListAtByName("floats"), (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(*o->DoubleListAtByName("doubles"), (std::vector<double>{2.25}));
    // List elements behave differently from a single string: the quoted "Old Oak" is cut at the
    // blank and leaves "old".
    EXPECT_EQ(*o->StringListAtByName("tags"), (std::vector<std::string>{"gate", "old"}));
    // Just the 0 reads as false; 1, 2 and even "x" count as true.
    EXPECT_EQ(*o->BoolListAtByName("bools"), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(*o->ULongListAtByName("ids"), (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(*o->UShortListAtByName("ports"), (std::vector<std::uint16_t>{9}));
    // Elements wrap like single bytes do: 256 has no bits left in its low byte and becomes 0.
    EXPECT_EQ(*o->UCharListAtByName("bytes"), (std::vector<std::uint8_t>{10, 0}));
}

TEST_F(TypedParametersTest, EmptyValuesWrongCountsAndUnknownTypes)
{
    GameObjectPtr o = Load("speed=\nlegs\nhungry=0\nposition=1,2\ntint=1,2,3,4\noddtype=5\nuntyped=1\nsmall=abc\n");
    EXPECT_FLOAT_EQ(*o->FloatAtByName("speed"), 0.0f);
    // A key with nothing after the equals sign and a key without one both create a variable
    // holding zero.
    EXPECT_EQ(*o->LongAtByName("legs"), 0);
    EXPECT_FALSE(*o->BoolAtByName("hungry"));
    // Composite values need the exact count of numbers. Two for a vector, or four for a color3,
    // create no variable at all, where a scalar would fall back to zero.
    EXPECT_FALSE(o->HasVec3ByName("position"));
    EXPECT_FALSE(o->HasColor3ByName("tint"));
    EXPECT_FALSE(o->HasLongByName("oddtype"));
    EXPECT_FALSE(o->HasLongByName("untyped"));
    // Text that is no number still creates the variable with 0, but unlike an empty value it is
    // also logged.
    EXPECT_EQ(*o->ShortAtByName("small"), 0);
    EXPECT_EQ(CountDebug(L"parameter \"oddtype\" in \"thing.ini\" has no defined data type (int)"), 1);
    // Bad values are reported with the file and the key; the rest converts.
    EXPECT_EQ(CountDebug(L"parameter \"small\" in \"thing.ini\" does not read as short"), 1);
    EXPECT_EQ(CountDebug(L"parameter \"position\" in \"thing.ini\" does not read as vec3float"), 1);
}

TEST_F(TypedParametersTest, ConvertingAgainReplacesValuesAndKeepsWhatDoesNotRead)
{
    GameObjectPtr o = Load("speed=1\nposition=1,2,3\nlongs=5\n");
    DataImpl* store = DATA();
    *o->FloatAtByName("speed") = 9.0f;
    o->LongListAtByName("longs")->push_back(6);
    // The address is kept because code may hold on to it; the conversion below must write into
    // this variable and not replace it.
    const float* speed = o->FloatAtByName("speed");
    ASSERT_TRUE(store->ReadObjectParameters(L"thing", *o, L"kind"));
    EXPECT_FLOAT_EQ(*o->FloatAtByName("speed"), 1.0f);
    EXPECT_EQ(o->FloatAtByName("speed"), speed); // the same variable, overwritten
    // The list is replaced as a whole: the pushed 6 is gone, and the 5 is not added a second time.
    EXPECT_EQ(*o->LongListAtByName("longs"), (std::vector<std::int32_t>{5}));

    WriteData("kind/thing.ini", "position=1\n");
    // The changed file must be loaded into the store first, since the conversion works on the
    // store's texts.
    ASSERT_TRUE(store->LoadObjectFile(L"thing", L"kind"));
    // Clearing here makes the count below belong to the second conversion alone.
    ClearLogs();
    ASSERT_TRUE(store->ReadObjectParameters(L"thing", *o, L"kind"));
    // One number does not read as a vector, so the object keeps its earlier 1,2,3.
    EXPECT_EQ(*o->Vec3AtByName("position"), (Vec3f{1, 2, 3}));
    EXPECT_EQ(CountDebug(L"parameter \"position\" in \"thing.ini\" does not read as vec3float"), 1);
    EXPECT_FALSE(store->ReadObjectParameters(L"nothing", *o, L"kind"));
}

TEST_F(TypedParametersTest, ObjectsOfATypeShareOneConversionUntilTheTypeChanges)
{
    GameObjectPtr first = Load("speed=1\nlongs=5\nuntyped=3\n");
    DataImpl* store = DATA();
    // The pointer stands for the kept conversion: getting the same one back means the texts were
    // not converted again.
    const ParsedParameters* parsed = store->ParseObjectParameters(L"thing", L"kind");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(store->ParseObjectParameters(L"Thing", L"KIND"), parsed); // names compare lower-cased

    // An object made from the kept copy owns its values.
    first->LongListAtByName("longs")->push_back(6);
    // Constructing the object by name and folder already fills it from the store, through the
    // hooks installed in ProgramHooks.cpp.
    GameObjectPtr second = new GameObject(L"thing", L"kind");
    // The 6 pushed into the first object must not show up here, so the list was copied and not
    // shared.
    EXPECT_EQ(*second->LongListAtByName("longs"), (std::vector<std::int32_t>{5}));

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        std::function<void(GameObject&)> check;
    };
    // The changes run in this order on one store and build on each other: speed goes from 1 to 2
    // to 4, and the last step needs the "untyped" entry that the first one writes again.
    const std::vector<Change> changes{
        {"the file read again",
         [&]
         {
             WriteData("kind/thing.ini", "speed=2\nlongs=5\nuntyped=3\n");
             ASSERT_TRUE(store->LoadObjectFile(L"thing", L"kind"));
         },
         [](GameObject& o) { EXPECT_FLOAT_EQ(*o.FloatAtByName("speed"), 2.0f); }},
        {"a parameter set",
         [&] { ASSERT_TRUE(store->AddParameter<VariableMap::Float>(4.0f, "speed", L"thing", L"kind")); },
         [](GameObject& o) { EXPECT_FLOAT_EQ(*o.FloatAtByName("speed"), 4.0f); }},
        {"a parameter type registered", [&] { ASSERT_TRUE(store->RegisterParameter<VariableMap::Long>("untyped")); },
         [](GameObject& o) { EXPECT_EQ(*o.LongAtByName("untyped"), 3); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.apply();
        // A new object is made after each change. If the old conversion were still in use, it
        // would carry the previous value and the check would fail.
        GameObjectPtr made = new GameObject(L"thing", L"kind");
        change.check(*made);
    }
}
