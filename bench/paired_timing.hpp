// Timing a subject against a baseline in one run. The two are measured in
// alternation, one sample each per benchmark iteration, so that a slow spell
// of the machine (another process, a change of clock frequency) falls on both
// alike and the ratio of their times holds where the times themselves do not.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// What one sample does, for the figures per unit: the unit's name ("number",
// "byte", "point_iteration", "run") and how many of it one sample does.
struct SampleSize {
    std::string unit;
    double units = 1.0;
};

template <typename Work>
double seconds_taken_by(Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

inline double median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Runs one sample of `subject` and one of `baseline` per benchmark iteration;
// the benchmark's own time is the subject's (register it with UseManualTime).
// The counters are the median seconds per unit of each (printed with an SI
// prefix: 4.2n is 4.2 ns) and the median of the samples' ratios, subject over
// baseline, which one disturbed sample cannot move.
template <typename Subject, typename Baseline>
void measure_against_baseline(benchmark::State& state, const SampleSize& size, Subject subject,
                              Baseline baseline) {
    std::vector<double> subject_seconds;
    std::vector<double> baseline_seconds;
    std::vector<double> ratios;
    const auto samples = static_cast<std::size_t>(state.max_iterations);
    subject_seconds.reserve(samples);
    baseline_seconds.reserve(samples);
    ratios.reserve(samples);
    for (auto _ : state) {
        const double subject_sample = seconds_taken_by(subject);
        const double baseline_sample = seconds_taken_by(baseline);
        state.SetIterationTime(subject_sample);
        subject_seconds.push_back(subject_sample);
        baseline_seconds.push_back(baseline_sample);
        ratios.push_back(subject_sample / baseline_sample);
    }
    state.counters["per_" + size.unit] = median(subject_seconds) / size.units;
    state.counters["baseline_per_" + size.unit] = median(baseline_seconds) / size.units;
    state.counters["ratio"] = median(ratios);
}

}  // namespace bench
