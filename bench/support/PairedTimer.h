#pragma once
// Times the project's code and an anchor (the library or tool a user would otherwise reach for)
// on the same input in the same process, alternating which runs first, so a shared machine's
// load falls on both alike. Reports the medians and the median of the per-iteration ratios
// (project / anchor) as counters; the benchmark's own time is the project's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport
{
class PairedTimer
{
public:
    // One anchor per name; every iteration runs the project once and each anchor once.
    explicit PairedTimer(std::vector<std::string> anchorNames)
        : m_names(std::move(anchorNames)), m_anchorSeconds(m_names.size())
    {
    }

    // Runs project and anchors once each, in an order that alternates between iterations, and
    // hands the project's time to the benchmark.
    template <class Project, class... Anchors>
    void Run(benchmark::State& state, Project&& project, Anchors&&... anchors)
    {
        static_assert(sizeof...(Anchors) > 0);
        const bool projectFirst = m_projectSeconds.size() % 2 == 0;
        double projectSeconds = 0.0;
        if (projectFirst)
        {
            projectSeconds = Seconds(project);
        }
        std::size_t index = 0;
        (m_anchorSeconds[index++].push_back(Seconds(anchors)), ...);
        if (!projectFirst)
        {
            projectSeconds = Seconds(project);
        }
        m_projectSeconds.push_back(projectSeconds);
        state.SetIterationTime(projectSeconds);
    }

    // Counters: project_ms, <anchor>_ms and ratio_<anchor> (median of the per-iteration ratios).
    void Report(benchmark::State& state) const
    {
        if (m_projectSeconds.empty())
        {
            return;
        }
        state.counters["project_ms"] = Median(m_projectSeconds) * 1e3;
        for (std::size_t a = 0; a < m_names.size(); ++a)
        {
            std::vector<double> ratios;
            for (std::size_t i = 0; i < m_projectSeconds.size(); ++i)
            {
                ratios.push_back(m_projectSeconds[i] / m_anchorSeconds[a][i]);
            }
            state.counters[m_names[a] + "_ms"] = Median(m_anchorSeconds[a]) * 1e3;
            state.counters["ratio_" + m_names[a]] = Median(ratios);
        }
    }

private:
    template <class Work> static double Seconds(Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }

    std::vector<std::string> m_names;
    std::vector<double> m_projectSeconds;
    std::vector<std::vector<double>> m_anchorSeconds;
};
} // namespace benchsupport
