// The game's collision tests while the player falls off the stage: the sphere of radius 10
// dropping past the ground's edge at the speed it has after 1 second, 1 minute and 2 minutes
// of falling, tested against the ground and the five blocks as every frame does. Beside each,
// the same tests stepping along the whole motion one unit at a time, as a reference written
// here; the table shows what a frame spends and the ratio between the two.

#include "bench/support/Figures.h"
#include "bench/support/Interleaving.h"
#include "bench/support/MedianReporter.h"
#include "game/CubicModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int repetitions = 9;
constexpr double radius = 10.0;
const int speeds[] = {60, 3600, 7200}; // after 1 s, 1 min, 2 min of frames at 60 per second

// The ground and the five blocks as the game builds them.
struct Stage {
    Stage() {
        ground.collider.setSize(1000, 1, 1000);
        ground.collider.setModel(&ground);
        ground.glMoveTo(0, -0.5, 0);
        for (int i = 0; i < 5; ++i) {
            blocks[i].collider.setSize(15, 15, 15);
            blocks[i].collider.setModel(&blocks[i]);
            blocks[i].glMoveTo(60 * i - 100, 7.5, 50);
        }
    }
    zqut_BlockModel ground;
    zqut_BlockModel blocks[5];
};

// Every one-unit step of the motion, then its end: the test with no span to narrow it.
bool everyStep(zqut_BoxCollider& collider, const zq_Vector& position, const zq_Vector& motion,
               zq_Vector& push) {
    const double length = motion.length();
    const zq_Vector direction = motion / length;
    for (double travelled = 1.0; travelled <= length; travelled += 1.0)
        if (collider.sphereTest(position + direction * travelled, radius, push)) {
            push += direction * (length - travelled);
            return true;
        }
    return collider.sphereTest(position + motion, radius, push);
}

template <bool swept> void fallingFrame(benchmark::State& state) {
    Stage stage;
    const double speed = static_cast<double>(state.range(0));
    // Beside the ground's edge, as far down as that speed is reached.
    const zq_Vector position(510.0, -speed * speed / 2.0, 0.0);
    const zq_Vector motion(0.0, -speed, 0.0);
    zq_Vector push;
    for (auto _ : state) {
        bool touched = false;
        for (zqut_BlockModel* block : {&stage.ground, &stage.blocks[0], &stage.blocks[1],
                                       &stage.blocks[2], &stage.blocks[3], &stage.blocks[4]}) {
            if constexpr (swept)
                touched |= block->collider.sweptSphereTest(position, radius, motion, push);
            else
                touched |= everyStep(block->collider, position, motion, push);
        }
        benchmark::DoNotOptimize(touched);
    }
}

} // namespace

int main(int argc, char** argv) {
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> variants[] = {{"frame_swept", fallingFrame<true>},
                                                         {"frame_every_step", fallingFrame<false>}};
    for (const auto& [name, function] : variants)
        for (const int speed : speeds)
            benchmark::RegisterBenchmark(name, function)
                ->ArgName("speed")
                ->Arg(speed)
                ->Repetitions(repetitions)
                ->Unit(benchmark::kMicrosecond);
    if (!initializeInterleaved(argc, argv))
        return 1;
    MedianReporter medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();

    std::printf("\nCollision tests of one falling frame (median CPU time of %d repetitions)\n",
                repetitions);
    std::printf("  %-12s %14s %14s %9s\n", "speed", "swept", "every step", "ratio");
    for (const int speed : speeds) {
        const std::string arguments = "/speed:" + std::to_string(speed);
        const double swept = medians.cpuNanoseconds("frame_swept" + arguments);
        const double stepped = medians.cpuNanoseconds("frame_every_step" + arguments);
        if (swept <= 0 || stepped <= 0)
            continue;
        std::printf("  %-12d %11.2f us %11.2f us %9.4f\n", speed, swept * 1e-3, stepped * 1e-3,
                    swept / stepped);
        keepFigure(
            {"collision", "swept / every step, speed " + std::to_string(speed),
             pairedRatio(swept / stepped, medians.cpuNanosecondsOfRuns("frame_swept" + arguments),
                         medians.cpuNanosecondsOfRuns("frame_every_step" + arguments)),
             "", "", ""});
    }
    return writeFigures("collision_bench") ? 0 : 1;
}
