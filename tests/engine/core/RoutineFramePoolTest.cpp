// Routine frames come from size-class free lists and go back to them: reused across routines of
// several sizes, returned by routines stopped mid-way, and enough of them for many at once.
#include <gtest/gtest.h>

#include <array>

#include "CoreProbes.h"
#include "engine/core/RoutineFramePool.h"

namespace coretest {
namespace {

using namespace engine;

class RoutineFrames : public CoreTest {};

// The array lives across the waits, so it is part of the frame: N sets the frame's size.
template <std::size_t N>
Routine holding(Probe& p, int frames) {
    std::array<char, N> bytes{};
    for (int i = 0; i < frames; ++i) {
        bytes[static_cast<std::size_t>(i) % N] = static_cast<char>(i);
        co_await NextFrame{};
    }
    if (bytes[0] == 0) p.note("held");
}

// Small, middling and large pooled frames, and one beyond the pooled sizes.
constexpr std::size_t kBeyond = RoutineFramePool::kLargestPooled + 512;
Routine ofSize(int which, Probe& p, int frames) {
    switch (which) {
        case 0:
            return holding<8>(p, frames);
        case 1:
            return holding<300>(p, frames);
        case 2:
            return holding<2000>(p, frames);
        default:
            return holding<kBeyond>(p, frames);
    }
}
constexpr int kSizes = 4;

std::size_t inUse() { return RoutineFramePool::counts().inUse; }
std::size_t heapBlocks() { return RoutineFramePool::counts().heapBlocks; }

TEST_F(RoutineFrames, AreReusedAcrossRoutinesOfSeveralSizes) {
    Probe& p = addProbe("A");
    const std::size_t before = inUse();
    for (int s = 0; s < kSizes; ++s) p.startRoutine(ofSize(s, p, 2));
    EXPECT_EQ(inUse(), before + kSizes);
    engine().runFrames(3);
    EXPECT_EQ(inUse(), before) << "every ended routine gave its frame back";
    EXPECT_EQ(countOf("A", "held"), kSizes);

    const std::size_t blocks = heapBlocks();
    for (int round = 0; round < 3; ++round) {
        // In the other order, so that no size finds its block only by luck of sequence.
        for (int s = kSizes - 1; s >= 0; --s) p.startRoutine(ofSize(s, p, 1 + s));
        engine().runFrames(kSizes + 1);
    }
    EXPECT_EQ(heapBlocks(), blocks) << "the pooled sizes took their frames from the free lists";
    EXPECT_EQ(inUse(), before);
    EXPECT_EQ(countOf("A", "held"), 4 * kSizes);
}

TEST_F(RoutineFrames, ARoutineStoppedMidwayOrEndedWithItsOwnerGivesItsFrameBack) {
    Probe& p = addProbe("A");
    Probe& gone = addProbe("Gone");
    const std::size_t before = inUse();
    const RoutineId stopped = p.startRoutine(ofSize(1, p, 100));
    gone.startRoutine(ofSize(2, gone, 100));
    gone.startRoutine(ofSize(3, gone, 100));
    engine().runFrames(3);
    ASSERT_EQ(inUse(), before + 3);

    p.stopRoutine(stopped);
    engine().destroy(&gone.gameObject());
    engine().runFrames(2);
    EXPECT_EQ(inUse(), before);
    EXPECT_EQ(countOf("A", "held"), 0) << "a stopped routine never reaches its end";

    const std::size_t blocks = heapBlocks();
    p.startRoutine(ofSize(1, p, 1));
    p.startRoutine(ofSize(2, p, 1));
    EXPECT_EQ(heapBlocks(), blocks) << "the stopped routines' frames are taken again";
    engine().runFrames(2);
    EXPECT_EQ(inUse(), before);
}

TEST_F(RoutineFrames, ManyConcurrentRoutinesEachHaveTheirOwnFrameAndAllComeBack) {
    Probe& p = addProbe("A");
    constexpr int kMany = 600;
    const std::size_t before = inUse();
    for (int round = 0; round < 2; ++round) {
        const std::size_t blocks = heapBlocks();
        for (int i = 0; i < kMany; ++i) p.startRoutine(ofSize(i % kSizes, p, 1 + i % 7));
        EXPECT_EQ(inUse(), before + kMany);
        EXPECT_EQ(engine().runningRoutines(), static_cast<size_t>(kMany));
        engine().runFrames(9);
        EXPECT_EQ(engine().runningRoutines(), 0u);
        EXPECT_EQ(inUse(), before);
        if (round == 1) {
            EXPECT_EQ(heapBlocks(), blocks) << "the second crowd lives in the first one's frames";
        }
    }
    EXPECT_EQ(countOf("A", "held"), 2 * kMany) << "no routine ran in another's frame";
}

TEST_F(RoutineFrames, AStoppedRoutinesIdStopsNothingOnceItsRecordServesAnother) {
    Probe& p = addProbe("A");
    const RoutineId first = p.startRoutine(ofSize(0, p, 100));
    p.stopRoutine(first);
    engine().step(0.1f);
    const RoutineId second = p.startRoutine(ofSize(0, p, 3));
    EXPECT_NE(second, first);
    p.stopRoutine(first);
    engine().runFrames(4);
    EXPECT_EQ(countOf("A", "held"), 1) << "the second routine ran to its end";
}

}  // namespace
}  // namespace coretest
