#pragma once
// When a controller acts: eight lists of owned callbacks answering bool. Every entry of the
// "required" lists must give its answer (true, or false for requiredFalse); then, when there are
// "any" entries, one of them must give its answer. The last four lists receive the condition
// itself. Null entries are skipped; no entries at all means true. The usual entries ask a
// component's state (Query).
#include "base/utils/Callback.h"

#include <vector>

namespace gui
{
class Condition
{
public:
    using Test = Callback<bool>;
    using TestOfCondition = Callback1Param<bool, Condition*>;

    Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;
    virtual ~Condition() = default;

    // Required lists first (in list order, front to back), then the "any" lists.
    virtual bool Check();

    // A test that asks an object's constant state query (Component::IsMouseOver ...).
    template <class C> static OwnedCallback<Test> Query(const C* object, bool (C::*query)() const)
    {
        return OwnedCallback<Test>(NewCallback<MethodCallbackConst<C, bool>>(object, query));
    }

    std::vector<OwnedCallback<Test>> requiredTrue;
    std::vector<OwnedCallback<Test>> requiredFalse;
    std::vector<OwnedCallback<Test>> anyTrue;
    std::vector<OwnedCallback<Test>> anyFalse;
    std::vector<OwnedCallback<TestOfCondition>> requiredTrueOfCondition;
    std::vector<OwnedCallback<TestOfCondition>> requiredFalseOfCondition;
    std::vector<OwnedCallback<TestOfCondition>> anyTrueOfCondition;
    std::vector<OwnedCallback<TestOfCondition>> anyFalseOfCondition;
};
} // namespace gui
