// Frame pacing at 60 frames per second: how exactly and how cheaply zqut_FrameRate waits.
//
// simulated: the pacer on a clock of simulated microseconds whose sleeps are exact, under a game
// whose frames take 1 to 15 ms of work (every 50th one 40 ms, so frames are also skipped). The
// pacer's own error is how long after its slot's time a frame is let go: the slot's time is the
// first instant the millisecond clock reads later than the truncated slot. Beside it, the same
// schedule waited for in 1 ms sleeps, as a naive pacer does.
//
// real: on the system clock, 20 s of the pacer, of a bare loop of absolute sleeps and of the
// naive 1 ms loop, at the same time on their own threads on one CPU, so that all of them meet the
// same load. For each, the deviation of every interval from the one its schedule asked for, and
// the CPU time spent waiting as a share of one core. The pacer's slots are whole milliseconds, so
// it wakes where the kernel's 4 ms tick and every other millisecond timer on the machine fire (and
// with the default 50 us timer slack, a sleep ending on a tick is cut short by it while the others
// run to the end of their slack). So the bare loop it is held against wakes on whole
// milliseconds of its own 60 Hz schedule too, in the same phase to the tick; a second bare loop,
// on start + n / 60 s, shows what the millisecond grid itself costs.

#include "app/FrameRate.h"
#include "bench/support/Figures.h"
#include "bench/support/MedianReporter.h"
#include "platform/Time.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 60;
constexpr int repetitions = 3;
constexpr int simulatedFrames = 20000;
constexpr int realFrames = 20 * rate;
constexpr double targetErrorMs = 0.05;
constexpr double targetDeviationRatio = 1.2;
constexpr double targetCpuPercent = 0.5;

// The slot arithmetic as stated for the pacer, computed here independently of it.
std::uint32_t slotOf(std::uint32_t base, std::uint32_t frame, float interval) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(
        static_cast<double>(base) + static_cast<double>(frame) * interval));
}

bool later(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) > 0;
}

double percentile99(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(0.99 * static_cast<double>(values.size() - 1))];
}

// A millisecond clock and a relative millisecond sleep, the naive pacer's platform.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t now() = 0;
    virtual void sleepOneMillisecond() = 0;
};

// The same schedule, skipping and restarts, waited for in 1 ms sleeps.
class NaivePacer {
public:
    explicit NaivePacer(MillisecondClock& source) : clock(source) {}

    void waitFrame() {
        ++frameCount;
        if (firstCall) {
            baseTime = clock.now();
            firstCall = false;
            return;
        }
        if (!later(clock.now(), slotOf(baseTime, frameCount + 1, interval))) {
            const std::uint32_t slot = slotOf(baseTime, frameCount, interval);
            while (!later(clock.now(), slot))
                clock.sleepOneMillisecond();
        }
        if (clock.now() - baseTime >= 1000u) {
            baseTime = clock.now();
            frameCount = 0;
        }
    }

    std::uint32_t baseTime = 0;
    std::uint32_t frameCount = 0;
    float interval = 1000.0f / rate;

private:
    MillisecondClock& clock;
    bool firstCall = true;
};

// Simulated microseconds; sleeps take exactly as long as asked.
class SimulatedClock final : public zqut_Clock, public MillisecondClock {
public:
    std::uint64_t nowMicroseconds() override { return time; }
    void sleepUntil(std::uint64_t microseconds) override { time = std::max(time, microseconds); }
    std::uint32_t now() override { return static_cast<std::uint32_t>(time / 1000u); }
    void sleepOneMillisecond() override { time += 1000u; }

    std::uint64_t time = 1000000u;
};

// Lateness behind the slot's time, in ms, of every frame that waited, with the game's work
// between frames drawn from the same seed for either pacer.
template <typename Pacer> std::vector<double> simulatedErrors(Pacer& pacer, SimulatedClock& clock) {
    std::mt19937 random(9);
    std::uniform_int_distribution<std::uint64_t> work(1000, 15000);
    std::vector<double> errors;
    pacer.waitFrame();
    for (int frame = 1; frame < simulatedFrames; ++frame) {
        clock.time += frame % 50 == 0 ? 40000u : work(random);
        const std::uint32_t slot = slotOf(pacer.baseTime, pacer.frameCount + 1, pacer.interval);
        const std::uint32_t called = clock.now();
        const bool waits =
            !later(called, slotOf(pacer.baseTime, pacer.frameCount + 2, pacer.interval)) &&
            !later(called, slot);
        pacer.waitFrame();
        if (waits)
            errors.push_back((static_cast<double>(clock.time) - (slot + 1.0) * 1000.0) / 1000.0);
    }
    return errors;
}

void simulated(benchmark::State& state) {
    for (auto _ : state) {
        SimulatedClock paced;
        zqut_FrameRate pacer(rate, true, paced);
        const std::vector<double> errors = simulatedErrors(pacer, paced);
        SimulatedClock naiveClock;
        NaivePacer naive(naiveClock);
        const std::vector<double> naiveErrors = simulatedErrors(naive, naiveClock);
        state.counters["pacer_error_p99_ms"] = percentile99(errors);
        state.counters["naive_error_p99_ms"] = percentile99(naiveErrors);
        state.counters["waits"] = static_cast<double>(errors.size());
    }
}

class SystemMilliseconds final : public MillisecondClock {
public:
    std::uint32_t now() override { return platform::timeGetTime(); }
    void sleepOneMillisecond() override { platform::sleepMilliseconds(1); }
};

std::uint64_t microsecondsOf(clockid_t id) {
    timespec now{};
    clock_gettime(id, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// What one side measured over all its blocks.
struct Side {
    std::vector<double> deviations; // |actual - scheduled interval|, microseconds
    std::uint64_t cpuMicroseconds = 0;
    std::uint64_t wallMicroseconds = 0;

    double cpuPercent() const {
        return wallMicroseconds ? 100.0 * static_cast<double>(cpuMicroseconds) /
                                      static_cast<double>(wallMicroseconds)
                                : 0;
    }
};

// `frames` frames, each `wait`ing until it may go; `wait` returns the time the frame was
// scheduled for (microseconds, monotonic clock).
template <typename Wait> void measure(Side& side, int frames, Wait wait) {
    const std::uint64_t cpuStart = microsecondsOf(CLOCK_THREAD_CPUTIME_ID);
    const std::uint64_t wallStart = microsecondsOf(CLOCK_MONOTONIC);
    double previousWoke = 0;
    double previousScheduled = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const double scheduled = wait();
        const double woke = static_cast<double>(microsecondsOf(CLOCK_MONOTONIC));
        if (frame > 0)
            side.deviations.push_back(
                std::abs((woke - previousWoke) - (scheduled - previousScheduled)));
        previousWoke = woke;
        previousScheduled = scheduled;
    }
    side.cpuMicroseconds = microsecondsOf(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    side.wallMicroseconds = microsecondsOf(CLOCK_MONOTONIC) - wallStart;
}

void sleepUntil(double microseconds) {
    const auto nanoseconds = static_cast<std::uint64_t>(microseconds * 1000.0);
    const timespec until{static_cast<time_t>(nanoseconds / 1000000000u),
                         static_cast<long>(nanoseconds % 1000000000u)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

// The pacer starts its schedule at `start` (a whole millisecond, in microseconds).
void pacerSide(Side& side, double start) {
    zqut_FrameRate pacer(rate, true);
    sleepUntil(start);
    pacer.waitFrame();
    measure(side, realFrames, [&] {
        const std::uint32_t slot = slotOf(pacer.baseTime, pacer.frameCount + 1, pacer.interval);
        pacer.waitFrame();
        return (slot + 1.0) * 1000.0;
    });
}

// Wakes at the start of the millisecond after each truncated slot of its own schedule, 8 ms
// (about half a frame) after the pacer's start: the two rarely wake together, and 8 being a
// multiple of the tick's 4 ms, their wakes meet the tick equally often.
void bareSide(Side& side, double start) {
    const auto base = static_cast<std::uint32_t>(start / 1000.0) + 8u;
    std::uint32_t frame = 0;
    measure(side, realFrames, [&] {
        const double wake = (slotOf(base, ++frame, 1000.0f / rate) + 1.0) * 1000.0;
        sleepUntil(wake);
        return wake;
    });
}

// Off the millisecond grid, a quarter of a frame from either of the above.
void offGridSide(Side& side, double start) {
    const double base = start + 0.25e6 / rate;
    int frame = 0;
    measure(side, realFrames, [&] {
        const double wake = base + ++frame * 1e6 / rate;
        sleepUntil(wake);
        return wake;
    });
}

void naiveSide(Side& side) {
    SystemMilliseconds milliseconds;
    NaivePacer loop(milliseconds);
    loop.waitFrame();
    measure(side, realFrames, [&] {
        const std::uint32_t slot = slotOf(loop.baseTime, loop.frameCount + 1, loop.interval);
        loop.waitFrame();
        return (slot + 1.0) * 1000.0;
    });
}

// All sides run on the CPU the benchmark started on. Spread over several, each meets its own
// CPU's load (on a virtual machine, milliseconds at a time taken by the host from one CPU and
// not another), and the ratio says more about which CPU a side landed on than about the side.
template <typename Run> std::thread onCpu(int cpu, Run run) {
    return std::thread([cpu, run] {
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            pthread_setaffinity_np(pthread_self(), sizeof set, &set);
        }
        run();
    });
}

void real(benchmark::State& state) {
    for (auto _ : state) {
        Side paced;
        Side bare;
        Side offGrid;
        Side naive;
        // A whole millisecond, far enough ahead for every thread to be waiting for it.
        const double start =
            (std::floor(static_cast<double>(microsecondsOf(CLOCK_MONOTONIC)) / 1000.0) + 20.0) *
            1000.0;
        // At the same time, each on its own thread: all of them meet the same load.
        const int cpu = sched_getcpu();
        std::thread pacerThread = onCpu(cpu, [&] { pacerSide(paced, start); });
        std::thread bareThread = onCpu(cpu, [&] { bareSide(bare, start); });
        std::thread offGridThread = onCpu(cpu, [&] { offGridSide(offGrid, start); });
        std::thread naiveThread = onCpu(cpu, [&] { naiveSide(naive); });
        pacerThread.join();
        bareThread.join();
        offGridThread.join();
        naiveThread.join();
        const double pacedP99 = percentile99(paced.deviations);
        const double bareP99 = percentile99(bare.deviations);
        const double offGridP99 = percentile99(offGrid.deviations);
        state.counters["pacer_dev_p99_us"] = pacedP99;
        state.counters["bare_dev_p99_us"] = bareP99;
        state.counters["off_grid_dev_p99_us"] = offGridP99;
        state.counters["naive_dev_p99_us"] = percentile99(naive.deviations);
        state.counters["pacer/bare"] = bareP99 > 0 ? pacedP99 / bareP99 : 0;
        state.counters["pacer/off_grid"] = offGridP99 > 0 ? pacedP99 / offGridP99 : 0;
        state.counters["pacer_cpu_pct"] = paced.cpuPercent();
        state.counters["bare_cpu_pct"] = bare.cpuPercent();
        state.counters["naive_cpu_pct"] = naive.cpuPercent();
    }
}

// Also kept as a figure of the report, with its target.
void printRow(const char* label, Spread value, const char* unit, const char* verdict,
              const std::string& target = "") {
    std::printf("  %-42s %9.3f %s  (%.3f ... %.3f)  %s\n", label, value.median, unit, value.low,
                value.high, verdict);
    std::string trimmedUnit = unit;
    trimmedUnit.erase(trimmedUnit.find_last_not_of(' ') + 1);
    keepFigure({"pacing", label, value, trimmedUnit, target, verdict});
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("pacing_simulated", simulated)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pacing_real", real)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    MedianReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;

    std::printf("\nSummary (median of %d repetitions, lowest ... highest)\n", repetitions);
    if (!reporter.counters("pacing_simulated").empty()) {
        const Spread error = reporter.counterSpread("pacing_simulated", "pacer_error_p99_ms");
        printRow("simulated clock: pacer's own error, p99", error, "ms",
                 error.high <= targetErrorMs ? "met" : "MISSED", atMost(targetErrorMs));
        printRow("simulated clock: naive 1 ms loop's, p99",
                 reporter.counterSpread("pacing_simulated", "naive_error_p99_ms"), "ms", "");
    }
    if (!reporter.counters("pacing_real").empty()) {
        printRow("real clock: interval deviation p99, pacer",
                 reporter.counterSpread("pacing_real", "pacer_dev_p99_us"), "us", "");
        printRow("real clock: interval deviation p99, bare",
                 reporter.counterSpread("pacing_real", "bare_dev_p99_us"), "us", "");
        printRow("real clock: deviation p99, off-grid bare",
                 reporter.counterSpread("pacing_real", "off_grid_dev_p99_us"), "us", "");
        printRow("real clock: interval deviation p99, naive",
                 reporter.counterSpread("pacing_real", "naive_dev_p99_us"), "us", "");
        const Spread ratio = reporter.counterSpread("pacing_real", "pacer/bare");
        printRow("real clock: pacer / bare", ratio, "  ",
                 ratio.median <= targetDeviationRatio ? "met" : "MISSED",
                 atMost(targetDeviationRatio));
        printRow("real clock: pacer / off-grid bare",
                 reporter.counterSpread("pacing_real", "pacer/off_grid"), "  ", "");
        const Spread cpu = reporter.counterSpread("pacing_real", "pacer_cpu_pct");
        printRow("CPU of waiting, pacer", cpu, "% ",
                 cpu.median <= targetCpuPercent ? "met" : "MISSED", atMost(targetCpuPercent));
        printRow("CPU of waiting, naive 1 ms loop",
                 reporter.counterSpread("pacing_real", "naive_cpu_pct"), "% ", "");
        printRow("CPU of waiting, bare absolute sleeps",
                 reporter.counterSpread("pacing_real", "bare_cpu_pct"), "% ", "");
    }
    std::printf("  (targets: own error p99 <= %.2f ms, pacer / bare <= %.1f, CPU <= %.1f %% of a "
                "core)\n",
                targetErrorMs, targetDeviationRatio, targetCpuPercent);
    return writeFigures("pacing_bench") ? 0 : 1;
}
