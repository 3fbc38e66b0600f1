#pragma once
// A layout test whose modal loops run a script: each turn of the manager's message callback
// runs the next step; past the script every container still in the foreground is hidden, so a
// wait that never ends stops (and ranOut says so).
#include "LayoutTestSupport.h"

#include "base/utils/Callback.h"

#include <functional>
#include <vector>

class ScriptedLoop : public Callback<bool>
{
public:
    explicit ScriptedLoop(std::function<bool()>* step) : m_step(step) {}
    bool Invoke() override { return (*m_step)(); }
    bool Execute() override { return (*m_step)(); }

private:
    std::function<bool()>* m_step;
};

class ModalScriptTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        pump = [this]
        {
            if (next < script.size())
            {
                script[next++]();
                return true;
            }
            ranOut = true;
            while (!Gui()->foregroundList.empty())
            {
                Gui()->foregroundList.front()->Hide();
            }
            return true;
        };
        Gui()->processMessages.reset(NewCallback<ScriptedLoop>(&pump));
        PlaceMouse(0, 0);
    }
    void TearDown() override
    {
        Gui()->processMessages.reset();
        LayoutTest::TearDown();
    }
    void Script(std::vector<std::function<void()>> steps)
    {
        script = std::move(steps);
        next = 0;
        ranOut = false;
    }
    std::function<void()> Key(std::int32_t key)
    {
        return [this, key]
        {
            PressKey(key);
            ReleaseKey(key);
        };
    }
    std::function<void()> Type(const std::wstring& characters)
    {
        return [this, characters]
        {
            for (wchar_t c : characters)
            {
                TypeCharacter(static_cast<std::uint16_t>(c));
            }
        };
    }

    std::vector<std::function<void()>> script;
    std::size_t next = 0;
    bool ranOut = false;
    std::function<bool()> pump;
};
