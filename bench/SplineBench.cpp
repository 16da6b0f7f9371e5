// Nearest-parameter queries on a track spline: cost per query (one iteration is one query) at 50, 200 and 800
// knots, and the growth from 50 to 800 knots measured in one interleaved loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "engine/spline/TrackSpline.h"

namespace {

using engine::TrackKnot;
using engine::TrackSpline;
using engine::Vector3;

// A gently curving level track: steps of about 10 along a heading that wanders.
std::vector<TrackKnot> Track(int knots) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> turn(-0.3f, 0.3f), rise(-0.3f, 0.3f), step(8.0f, 12.0f);
    std::vector<TrackKnot> out;
    Vector3 p;
    float heading = 0;
    for (int i = 0; i < knots; ++i) {
        out.push_back({p, std::nullopt});
        heading += turn(random);
        const float s = step(random);
        p = p + Vector3(std::sin(heading) * s, rise(random), std::cos(heading) * s);
    }
    return out;
}

// Where a runner is: along the track, up to 3 to the side and a little above.
std::vector<Vector3> NearQueries(const TrackSpline& spline, int count) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), side(-3.0f, 3.0f), up(0.0f, 1.5f);
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i) {
        const float t = unit(random);
        const Vector3 across = Vector3::Cross(spline.EvaluateTangent(t), Vector3::up()).normalized();
        out.push_back(spline.EvaluatePosition(t) + across * side(random) + Vector3(0, up(random), 0));
    }
    return out;
}

// Anywhere in the track's surroundings, far points included.
std::vector<Vector3> FarQueries(const TrackSpline& spline, int count) {
    Vector3 lo = spline.knots()[0].position, hi = lo;
    for (const TrackKnot& k : spline.knots()) {
        lo = Vector3::Min(lo, k.position);
        hi = Vector3::Max(hi, k.position);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i)
        out.push_back({lo.x + (hi.x - lo.x) * unit(random),
                       lo.y + (hi.y - lo.y) * unit(random) + 5 * unit(random),
                       lo.z + (hi.z - lo.z) * unit(random)});
    return out;
}

void RunQueries(benchmark::State& state, bool near) {
    TrackSpline spline;
    spline.SetKnots(Track(static_cast<int>(state.range(0))));
    const std::vector<Vector3> queries = near ? NearQueries(spline, 4096) : FarQueries(spline, 4096);
    size_t i = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.GetNearestParameter(queries[i]));
        i = (i + 1) & 4095;
    }
    state.counters["allocations"] = static_cast<double>(bench::Allocations() - before);
}

void BM_NearestBesideTrack(benchmark::State& state) {
    RunQueries(state, true);
}
BENCHMARK(BM_NearestBesideTrack)->Arg(50)->Arg(200)->Arg(800);

void BM_NearestAnywhere(benchmark::State& state) {
    RunQueries(state, false);
}
BENCHMARK(BM_NearestAnywhere)->Arg(50)->Arg(200)->Arg(800);

// Per-query cost at 800 knots over that at 50, each pass timing 1,024 queries on both tracks.
void BM_NearestGrowth50To800(benchmark::State& state) {
    TrackSpline small, large;
    small.SetKnots(Track(50));
    large.SetKnots(Track(800));
    const std::vector<Vector3> qs = NearQueries(small, 1024), ql = NearQueries(large, 1024);
    using Clock = std::chrono::steady_clock;
    double smallNs = 0, largeNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const Vector3& q : qs) benchmark::DoNotOptimize(small.GetNearestParameter(q));
        auto t1 = Clock::now();
        for (const Vector3& q : ql) benchmark::DoNotOptimize(large.GetNearestParameter(q));
        auto t2 = Clock::now();
        smallNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        largeNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations()) * 1024;
    state.counters["ns_per_query_50"] = smallNs / n;
    state.counters["ns_per_query_800"] = largeNs / n;
    state.counters["ratio"] = largeNs / smallNs;
}
BENCHMARK(BM_NearestGrowth50To800);

}  // namespace

BENCHMARK_MAIN();
