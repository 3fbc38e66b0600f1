#pragma once
// GUI code calls out to handlers, controllers and children that may delete the very object being
// worked on (a button handler closing its window, a finished handler resetting its controllers).
// An object that can go away so carries a LifeMark; code that calls out holds a LifeGuard on the
// stack and asks it afterwards whether the object still lives. Guards of one mark nest like the
// calls that make them.
namespace gui
{
class LifeGuard;

class LifeMark
{
public:
    LifeMark() = default;
    LifeMark(const LifeMark&) = delete;
    LifeMark& operator=(const LifeMark&) = delete;
    ~LifeMark();

private:
    friend class LifeGuard;
    LifeGuard* m_innermost = nullptr;
};

class LifeGuard
{
public:
    LifeGuard() = default;
    explicit LifeGuard(LifeMark& mark) { Watch(mark); }
    LifeGuard(const LifeGuard&) = delete;
    LifeGuard& operator=(const LifeGuard&) = delete;
    ~LifeGuard();

    // Starts watching (once; a default-made guard watches nothing and never reports).
    void Watch(LifeMark& mark);
    bool Destroyed() const { return m_destroyed; }

private:
    friend class LifeMark;
    LifeMark* m_mark = nullptr;
    LifeGuard* m_outer = nullptr;
    bool m_destroyed = false;
};
} // namespace gui
