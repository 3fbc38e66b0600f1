// An object's value inputs must show exactly what its variable accessors show, however the
// variables were made and however their values were written afterwards.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectOperator.h"

#include <gtest/gtest.h>

namespace
{
// The inputs against the accessors' answers for the same keys.
void ExpectInputsMatchAccessors(GameObject& object)
{
    // Taken once and read for all checks. The inputs hold pointers to the object's variables, not
    // copies of their values.
    const ObjectValueInputs& inputs = object.GetValueInputs();
    EXPECT_EQ(inputs.IsActive(), object.TestBool(ACTIVE));
    // A pointer is null when the object has no variable of that name and type, so its presence has
    // to agree with the accessor for that type.
    EXPECT_EQ(inputs.price != nullptr, object.HasLong(PRICE));
    EXPECT_EQ(inputs.saleOffer != nullptr, object.HasLong(SALEOFFER));
    EXPECT_EQ(inputs.satisfaction != nullptr, object.HasFloat(SATISFACTION));
    EXPECT_EQ(inputs.decay != nullptr, object.HasFloat(DECAY));
    EXPECT_EQ(inputs.dimension != nullptr, object.HasVec3(DIMENSION));
    if (inputs.price)
    {
        // Compares addresses, not numbers. Pointing at the very same variable is what makes a
        // later write through the accessor visible in the inputs.
        EXPECT_EQ(inputs.price, object.LongAt(PRICE));
    }
    if (inputs.satisfaction)
    {
        EXPECT_EQ(inputs.satisfaction, object.FloatAt(SATISFACTION));
    }
    if (inputs.dimension)
    {
        EXPECT_EQ(inputs.dimension, object.Vec3At(DIMENSION));
    }
    // The index into this array is cast to ValueKind, so the keys have to stand in the order of
    // that enum. A new kind needs its key here as well, otherwise the loop reads past the end of
    // the array.
    const KeyId kinds[] = {ANIMAL, PLANT,        BUILDING, WASTECONTAINER, JAMB, GATE,
                           FENCE,  JAMBLESSRAIL, BRIDGE,   CATWALK,        RAIL, BRIDGEWAY};
    for (std::size_t i = 0; i < ObjectValueInputs::kKindCount; ++i)
    {
        EXPECT_EQ(inputs.Is(static_cast<ValueKind>(i)), object.TestBool(kinds[i])) << "kind " << i;
    }
}
} // namespace

// Each case fills an empty object in its own way and then goes through the same comparison, so a
// new way of adding variables needs just one more entry.
TEST(ObjectValueInputsTest, EveryWayOfMakingAVariableFillsTheInputs)
{
    const struct
    {
        const char* how;
        void (*make)(GameObject&);
    } cases[] = {
        {"add with a value",
         [](GameObject& o)
         {
             o.AddBool("active", true);
             o.AddBool("fence", true);
             o.AddLong("price", 300);
             o.AddFloat("satisfaction", 0.5f);
             o.AddVec3("dimension", NiPoint3(40.0f, 1.0f, 2.0f));
         }},
        {"add for filling",
         [](GameObject& o)
         {
             // This form of adding returns a pointer to the value to be filled. The bool reports
             // whether the variable is new; every call writes it again, so the check at the end
             // concerns the last one.
             bool added = false;
             *o.AddBool("active", &added) = true;
             *o.AddBool("plant", &added) = true;
             *o.AddLong("saleoffer", &added) = 70;
             *o.AddFloat("decay", &added) = 0.25f;
             ASSERT_TRUE(added);
         }},
        {"emplaced by key",
         [](GameObject& o)
         {
             // The emplace gives a pair: the variable, and whether this call made it.
             o.EmplaceVariable<VariableMap::Bool>(ACTIVE).first->value = true;
             o.EmplaceVariable<VariableMap::Bool>(WASTECONTAINER).first->value = true;
             o.EmplaceVariable<VariableMap::Long>(PRICE).first->value = 12;
             // A second emplace of the key finds the first variable.
             EXPECT_FALSE(o.EmplaceVariable<VariableMap::Long>(PRICE).second);
         }},
        {"inputs under another type are none",
         [](GameObject& o)
         {
             // The names are right but the types are not: "active" as a long must not make the
             // object active, and "price" as a float must leave the price pointer null. "building"
             // has its proper type and still has to be found.
             o.AddLong("active", 1);
             o.AddFloat("price", 5.0f);
             o.AddLong("satisfaction", 1);
             o.AddBool("building", true);
         }},
        {"no variables", [](GameObject&) {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        GameObjectPtr object(new GameObject(L"thing", L"tests"));
        c.make(*object);
        ExpectInputsMatchAccessors(*object);
        // A copy points at its own variables, not at the original's.
        GameObjectPtr copy(new GameObject(*object));
        ExpectInputsMatchAccessors(*copy);
        // Without a price both pointers are null and therefore equal, so the comparison makes
        // sense just for the cases that have one. Were the addresses equal here, the copy would be
        // reading the original's variable.
        if (copy->GetValueInputs().price)
        {
            EXPECT_NE(copy->GetValueInputs().price, object->GetValueInputs().price);
        }
    }
}

// The inputs must not need a refresh: each step changes the object and asks again at once, first
// for changed values, then for variables that did not exist when the inputs were first read.
TEST(ObjectValueInputsTest, ValuesWrittenThroughTheAccessorsAndVariablesAddedLaterAreSeen)
{
    GameObjectPtr object(new GameObject(L"thing", L"tests"));
    object->AddBool("active", false);
    object->AddLong("price", 100);
    // Enough other flags that the inputs live in later blocks of the bool table.
    for (const char* flag : {"visitor", "staff", "open", "service", "ride"})
    {
        object->AddBool(flag, false);
    }
    EXPECT_FALSE(object->GetValueInputs().IsActive());
    *object->BoolAt(ACTIVE) = true;
    *object->LongAt(PRICE) = 250;
    EXPECT_TRUE(object->GetValueInputs().IsActive());
    EXPECT_EQ(*object->GetValueInputs().price, 250);
    // Quest commands and object operations write through the object's operators.
    ASSERT_TRUE(object->ApplyOperator(PRICE, std::int32_t{7}, kOperatorSet));
    EXPECT_EQ(*object->GetValueInputs().price, 7);

    // Is goes by value and not by presence: the answer is false without the variable, still false
    // when it is added as false, and true once it is set.
    EXPECT_FALSE(object->GetValueInputs().Is(ValueKind::Animal));
    object->AddBool("animal", false);
    EXPECT_FALSE(object->GetValueInputs().Is(ValueKind::Animal));
    *object->BoolAt(ANIMAL) = true;
    EXPECT_TRUE(object->GetValueInputs().Is(ValueKind::Animal));
    object->AddLong("saleoffer", 40);
    ExpectInputsMatchAccessors(*object);
}
