// Times the math types against glm's double-precision equivalents on the same inputs and
// prints, after the benchmark output, the ratio of our time to glm's for each operation.

#include "bench/support/Figures.h"
#include "bench/support/Interleaving.h"
#include "bench/support/MedianReporter.h"
#include "math/Matrix.h"
#include "math/Quaternion.h"
#include "math/Vector.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Enough distinct inputs that branch predictors and constant folding learn nothing, few
// enough that all arrays stay in the first-level caches.
constexpr int inputCount = 64;
constexpr int repetitions = 9;
constexpr double minimumSeconds = 0.2;

// Every array starts on a cache line, as no allocator promises: from malloc, zq_Vector's
// 32-byte elements would start 16 bytes into a line, and every second one would straddle two,
// a cost of where the array happens to lie rather than of either side's code.
template <class T> struct LineAligned {
    using value_type = T;
    static constexpr std::align_val_t alignment{64};

    LineAligned() = default;
    template <class U> LineAligned(const LineAligned<U>&) {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(::operator new(count * sizeof(T), alignment));
    }
    void deallocate(T* pointer, std::size_t) { ::operator delete(pointer, alignment); }
    template <class U> bool operator==(const LineAligned<U>&) const { return true; }
};
template <class T> using Array = std::vector<T, LineAligned<T>>;

glm::dmat4 toGlm(const zq_OrthoMatrix& matrix) {
    glm::dmat4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result[c][r] = matrix.m[4 * r + c]; // glm is column-major
    return result;
}

glm::dquat toGlm(const zq_Quaternion& q) {
    return glm::dquat(q.s, q.v.x, q.v.y, q.v.z);
}

struct Inputs {
    Array<zq_OrthoMatrix> rigid;
    Array<zq_Matrix> general;
    Array<zq_Vector> vectors;
    Array<zq_Quaternion> from, to;
    Array<double> t;

    Array<glm::dmat4> rigidGlm, generalGlm;
    Array<glm::dvec3> vectorsGlm;
    Array<glm::dquat> fromGlm, toGlm;

    Inputs() {
        std::mt19937_64 random(20261221);
        std::uniform_real_distribution<double> angle(-3.1, 3.1);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::uniform_real_distribution<double> offset(-50.0, 50.0);
        std::uniform_real_distribution<double> fraction(0.0, 1.0);
        for (int i = 0; i < inputCount; ++i) {
            zq_OrthoMatrix translation;
            translation.setTranslation(offset(random), offset(random), offset(random));
            zq_OrthoMatrix turn;
            turn.setEulerRotation(angle(random), angle(random), angle(random));
            rigid.push_back(translation * turn);

            zq_Matrix dense;
            do {
                for (double& element : dense.m)
                    element = unit(random);
            } while (dense.isSingular());
            general.push_back(dense);

            vectors.emplace_back(offset(random), offset(random), offset(random));

            zq_Quaternion a, b;
            a.setRotation(angle(random), unit(random), unit(random), unit(random));
            b.setRotation(angle(random), unit(random), unit(random), unit(random));
            from.push_back(a);
            to.push_back(b);
            t.push_back(fraction(random));
        }
        for (int i = 0; i < inputCount; ++i) {
            rigidGlm.push_back(::toGlm(rigid[i]));
            generalGlm.push_back(::toGlm(general[i]));
            vectorsGlm.emplace_back(vectors[i].x, vectors[i].y, vectors[i].z);
            fromGlm.push_back(::toGlm(from[i]));
            toGlm.push_back(::toGlm(to[i]));
        }
    }
};

const Inputs& inputs() {
    static const Inputs instance;
    return instance;
}

// One pass of body(i) over all inputs; the inputs are opaque to the optimiser and the outputs
// must be written.
template <class Output, class Body> void passOverInputs(Array<Output>& out, Body& body) {
    benchmark::DoNotOptimize(&inputs());
    benchmark::ClobberMemory();
    for (int i = 0; i < inputCount; ++i)
        body(i);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// Enough passes that the two clock readings around a block cost well below 1 % of it.
constexpr int passesPerBlock = 32;

template <class Output, class Body>
std::chrono::steady_clock::duration timeBlock(Array<Output>& out, Body& body) {
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < passesPerBlock; ++pass)
        passOverInputs(out, body);
    return std::chrono::steady_clock::now() - start;
}

// Times our body and glm's over the same inputs in alternating blocks of a few microseconds,
// ours, glm, glm, ours, so that both sides of a repetition see the same clock speed and the same
// load from the rest of the machine, and a steady drift falls on both alike. Each repetition
// shows ns per operation of either side and their ratio as counters.
template <class OursOutput, class OursBody, class GlmOutput, class GlmBody>
void timeSideBySide(benchmark::State& state, Array<OursOutput>& oursOut, OursBody ours,
                    Array<GlmOutput>& glmOut, GlmBody glm) {
    std::chrono::steady_clock::duration oursTime{};
    std::chrono::steady_clock::duration glmTime{};
    for (auto _ : state) {
        oursTime += timeBlock(oursOut, ours);
        glmTime += timeBlock(glmOut, glm);
        glmTime += timeBlock(glmOut, glm);
        oursTime += timeBlock(oursOut, ours);
    }
    const double operations =
        static_cast<double>(state.iterations()) * 2 * passesPerBlock * inputCount;
    const double oursNanoseconds = std::chrono::duration<double, std::nano>(oursTime).count();
    const double glmNanoseconds = std::chrono::duration<double, std::nano>(glmTime).count();
    state.counters["ours_ns"] = oursNanoseconds / operations;
    state.counters["glm_ns"] = glmNanoseconds / operations;
    state.counters["ratio"] = oursNanoseconds / glmNanoseconds;
}

void product(benchmark::State& state) {
    const Inputs& in = inputs();
    Array<zq_OrthoMatrix> ours(inputCount);
    Array<glm::dmat4> glm(inputCount);
    timeSideBySide(
        state, ours, [&](int i) { ours[i] = in.rigid[i] * in.rigid[(i + 1) % inputCount]; }, glm,
        [&](int i) { glm[i] = in.rigidGlm[i] * in.rigidGlm[(i + 1) % inputCount]; });
}

void rigidInverse(benchmark::State& state) {
    const Inputs& in = inputs();
    Array<zq_OrthoMatrix> ours(inputCount);
    Array<glm::dmat4> glm(inputCount);
    timeSideBySide(
        state, ours, [&](int i) { ours[i] = in.rigid[i].inverted(); }, glm,
        [&](int i) { glm[i] = glm::affineInverse(in.rigidGlm[i]); });
}
// For reference: the rigid inverse against glm's general one.
void rigidInverseAgainstGeneral(benchmark::State& state) {
    const Inputs& in = inputs();
    Array<zq_OrthoMatrix> ours(inputCount);
    Array<glm::dmat4> glm(inputCount);
    timeSideBySide(
        state, ours, [&](int i) { ours[i] = in.rigid[i].inverted(); }, glm,
        [&](int i) { glm[i] = glm::inverse(in.rigidGlm[i]); });
}

void generalInverse(benchmark::State& state) {
    const Inputs& in = inputs();
    Array<zq_Matrix> ours(inputCount);
    Array<glm::dmat4> glm(inputCount);
    timeSideBySide(
        state, ours, [&](int i) { ours[i] = in.general[i].inverted(); }, glm,
        [&](int i) { glm[i] = glm::inverse(in.generalGlm[i]); });
}

// Each inversion takes the previous one's result, so that no two overlap: the time per
// inversion is the length of its dependent chain. The elimination with pivoting is a chain
// of the four pivot choices, where glm's cofactors are not; this shows how much of the ratio
// that chain sets.
void generalInverseLatency(benchmark::State& state) {
    Array<zq_Matrix> ours(1, inputs().general[0]);
    Array<glm::dmat4> glm(1, inputs().generalGlm[0]);
    timeSideBySide(
        state, ours, [&](int) { ours[0].invert(); }, glm,
        [&](int) { glm[0] = glm::inverse(glm[0]); });
}

// A chain of dependent additions: the unit in which the latencies above are printed, so that
// they read as a count of operation latencies whatever the clock (an addition takes 3 cycles on
// AMD Zen 3, 4 on most Intel cores).
void additionLatency(benchmark::State& state) {
    double sum = 1.0;
    double step = 1e-300;
    benchmark::DoNotOptimize(step);
    for (auto _ : state) {
        // Without reassociation the additions cannot be folded: they stay one chain.
        for (int i = 0; i < inputCount; ++i)
            sum += step;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * inputCount);
}

// glm given the work that ours must do and glm's normalize skips: a vector that counts as zero,
// or whose squared length overflowed or is not a number, comes back unchanged. (Ours rescales an
// overflowed one instead, on a path that these inputs never take.)
glm::dvec3 normalizeRefusing(const glm::dvec3& vector) {
    const double squared = glm::dot(vector, vector);
    if (squared >= zq_VectorTolerance && squared <= std::numeric_limits<double>::max())
        return vector * glm::inversesqrt(squared);
    return vector;
}

// glm given the work that ours must do and glm's slerp skips: ends that are equal or opposite
// give the first one, and both ends are normalized.
glm::dquat slerpNormalizing(const glm::dquat& from, const glm::dquat& to, double t) {
    const auto same = [](const glm::dquat& a, const glm::dquat& b) {
        const glm::dvec3 apart(a.x - b.x, a.y - b.y, a.z - b.z);
        return std::fabs(a.w - b.w) < zq_VectorTolerance &&
               glm::dot(apart, apart) < zq_VectorTolerance;
    };
    if (same(from, to) || same(from, -to))
        return from;
    return glm::slerp(glm::normalize(from), glm::normalize(to), t);
}

template <glm::dvec3 (*glmNormalize)(const glm::dvec3&)> void normalize(benchmark::State& state) {
    const Inputs& in = inputs();
    Array<zq_Vector> ours(inputCount);
    Array<glm::dvec3> glm(inputCount);
    // Normalized in a copy and stored once, as glm's side stores its result: normalizing in
    // place in the output would store every component twice.
    timeSideBySide(
        state, ours,
        [&](int i) {
            zq_Vector vector = in.vectors[i];
            vector.normalize();
            ours[i] = vector;
        },
        glm, [&](int i) { glm[i] = glmNormalize(in.vectorsGlm[i]); });
}

template <glm::dquat (*glmSlerp)(const glm::dquat&, const glm::dquat&, double)>
void slerp(benchmark::State& state) {
    const Inputs& in = inputs();
    Array<zq_Quaternion> ours(inputCount);
    Array<glm::dquat> glm(inputCount);
    timeSideBySide(
        state, ours, [&](int i) { ours[i] = ::slerp(in.from[i], in.to[i], in.t[i]); }, glm,
        [&](int i) { glm[i] = glmSlerp(in.fromGlm[i], in.toGlm[i], in.t[i]); });
}

struct Comparison {
    const char* operation;
    const char* benchmark;
    double target;
};

const Comparison comparisons[] = {
    {"4x4 product", "product", 1.0},
    {"rigid inverse (glm::affineInverse)", "rigid_inverse", 1.0},
    {"general inverse (glm::inverse)", "general_inverse", 1.5},
    {"normalize (dvec3)", "normalize", 1.0},
    {"slerp (dquat)", "slerp", 1.0},
};

// The same operations against glm's more general or given the same work as ours; no targets.
const Comparison references[] = {
    {"rigid inverse (glm::inverse)", "rigid_inverse_against_general", 0.0},
    {"normalize (glm refusing as ours)", "normalize_against_refusing", 0.0},
    {"slerp (glm normalizing as ours)", "slerp_against_normalizing", 0.0},
};

void printRatios(const MedianReporter& medians) {
    std::printf("\nratio ours/glm (median over %d repetitions of the ratio within each, lowest and "
                "highest; ns per operation)\n",
                repetitions);
    std::printf("%-36s %10s %10s %8s %8s %8s %8s\n", "operation", "ours", "glm", "ratio", "lowest",
                "highest", "target");
    for (const Comparison& c : comparisons) {
        const Spread ratio = medians.counterSpread(c.benchmark, "ratio");
        if (!ratio.present)
            continue; // filtered out on the command line
        const double ours = medians.counterSpread(c.benchmark, "ours_ns").median;
        const double glm = medians.counterSpread(c.benchmark, "glm_ns").median;
        const bool met = ratio.median <= c.target;
        std::printf("%-36s %10.2f %10.2f %8.3f %8.3f %8.3f %6s%.1f%s\n", c.operation, ours, glm,
                    ratio.median, ratio.low, ratio.high, "<= ", c.target, met ? "" : "  MISSED");
        keepFigure({"math", std::string(c.operation) + ", ours / glm", ratio, "", atMost(c.target),
                    met ? "met" : "MISSED"});
    }
    for (const Comparison& c : references) {
        const Spread ratio = medians.counterSpread(c.benchmark, "ratio");
        if (!ratio.present)
            continue;
        std::printf("%-36s %10.2f %10.2f %8.3f %8.3f %8.3f   (for reference)\n", c.operation,
                    medians.counterSpread(c.benchmark, "ours_ns").median,
                    medians.counterSpread(c.benchmark, "glm_ns").median, ratio.median, ratio.low,
                    ratio.high);
        keepFigure({"math", std::string(c.operation) + ", ours / glm", ratio, "", "", ""});
    }

    const Spread chain = medians.counterSpread("general_inverse_latency", "ratio");
    const double addition = medians.cpuNanoseconds("addition_latency");
    if (chain.present && addition > 0) {
        const double chainOurs = medians.counterSpread("general_inverse_latency", "ours_ns").median;
        const double chainGlm = medians.counterSpread("general_inverse_latency", "glm_ns").median;
        const double additionNanoseconds = addition / inputCount;
        std::printf("\ngeneral inverse, one after another (ns and additions of latency per "
                    "inversion; one addition %.3f ns)\n",
                    additionNanoseconds);
        std::printf("%-36s %10.2f %10.2f %8.3f %8.3f %8.3f\n", "latency ours, glm", chainOurs,
                    chainGlm, chain.median, chain.low, chain.high);
        std::printf("%-36s %10.1f %10.1f\n", "  in additions", chainOurs / additionNanoseconds,
                    chainGlm / additionNanoseconds);
        keepFigure(
            {"math", "general inverse one after another, latency ours / glm", chain, "", "", ""});
        keepFigure({"math", "general inverse one after another, ours",
                    once(chainOurs / additionNanoseconds), "additions of latency", "", ""});
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"product", product},
        {"rigid_inverse", rigidInverse},
        {"rigid_inverse_against_general", rigidInverseAgainstGeneral},
        {"general_inverse", generalInverse},
        {"general_inverse_latency", generalInverseLatency},
        {"addition_latency", additionLatency},
        {"normalize", normalize<glm::normalize>},
        {"normalize_against_refusing", normalize<normalizeRefusing>},
        {"slerp", slerp<glm::slerp>},
        {"slerp_against_normalizing", slerp<slerpNormalizing>},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)
            ->Repetitions(repetitions)
            ->MinTime(minimumSeconds)
            ->Unit(benchmark::kNanosecond);

    if (!initializeInterleaved(argc, argv))
        return 1;
    MedianReporter medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    printRatios(medians);
    return writeFigures("math_bench") ? 0 : 1;
}
