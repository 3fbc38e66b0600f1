/*
 * Evaluates a condition from its callback lists. Two templates reduce a list to one bool by
 * comparing the answers with a wanted value, and Check chains them with short-circuit operators,
 * so the first required entry that fails keeps the later callbacks from being called.
 */
#include "base/gui/controllers/Condition.h"

namespace gui
{
namespace gui_condition
{
// Whether every non-null entry answers the wanted value.
template <class List, class... Args> bool AllAnswer(const List& list, bool wanted, Args... args)
{
    for (const auto& entry : list)
    {
        if (entry && entry->Invoke(args...) != wanted)
        {
            return false;
        }
    }
    // An empty list, or one holding nothing but nulls, ends here and passes.
    return true;
}

// Whether some non-null entry answers the wanted value.
template <class List, class... Args> bool SomeAnswers(const List& list, bool wanted, Args... args)
{
    for (const auto& entry : list)
    {
        if (entry && entry->Invoke(args...) == wanted)
        {
            return true;
        }
    }
    return false;
}
} // namespace gui_condition

bool Condition::Check()
{
    using gui_condition::AllAnswer;
    using gui_condition::SomeAnswers;
    if (!AllAnswer(requiredTrue, true) || !AllAnswer(requiredFalse, false) ||
        !AllAnswer(requiredTrueOfCondition, true, this) || !AllAnswer(requiredFalseOfCondition, false, this))
    {
        return false;
    }
    // SomeAnswers is false on empty lists, so without this case a condition made of required
    // entries alone could not hold.
    if (anyTrue.empty() && anyFalse.empty() && anyTrueOfCondition.empty() && anyFalseOfCondition.empty())
    {
        return true;
    }
    return SomeAnswers(anyTrue, true) || SomeAnswers(anyFalse, false) || SomeAnswers(anyTrueOfCondition, true, this) ||
           SomeAnswers(anyFalseOfCondition, false, this);
}
} // namespace gui
