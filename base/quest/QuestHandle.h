#pragma once
// The counted handle of a quest: a copy adds a reference, a release takes one away and destroys
// the quest when none is left.
class Quest;

class QuestHandle
{
public:
    QuestHandle() = default;
    // Takes a reference of the quest (a new quest starts with none).
    explicit QuestHandle(Quest* quest);
    QuestHandle(const QuestHandle& other);
    QuestHandle(QuestHandle&& other) noexcept;
    QuestHandle& operator=(const QuestHandle& other);
    QuestHandle& operator=(QuestHandle&& other) noexcept;
    ~QuestHandle();

    // Drops this handle's reference and clears the handle.
    void Release();

    Quest* Get() const { return m_quest; }
    Quest* operator->() const { return m_quest; }
    Quest& operator*() const { return *m_quest; }
    explicit operator bool() const { return m_quest != nullptr; }
    bool operator==(const QuestHandle& other) const { return m_quest == other.m_quest; }

private:
    Quest* m_quest = nullptr;
};
