/*
 * Times a subject and a peer workload in each benchmark iteration and sums their process CPU and
 * wall times, so Subject and Peer give per-iteration means. Report turns these into counters with
 * their ratios.
 */
#include "PairedRun.h"

#include "AllocationCounter.h"
#include "Clocks.h"

#include <algorithm>

namespace tarnwick::bench {

TCost TPairedRun::Run(const std::function<void()>& work, bool subject)
{
    const THeapPeak heap;
    const TStopwatch watch;
    work();
    const TCost cost{watch.ProcessCpu(), watch.Wall()};
    // Only the subject's peak heap is kept, the highest over all iterations.
    if (subject) subjectPeakHeap_ = std::max(subjectPeakHeap_, heap.Bytes());
    return cost;
}

void TPairedRun::Iteration(const std::function<void()>& subject, const std::function<void()>& peer)
{
    // Odd iterations run the peer first, so neither side always runs second.
    const bool peerFirst = iterations_++ % 2 == 1;
    if (peerFirst) {
        // The peer runs with benchmark timing paused, so the library's own time covers the subject
        // only.
        state_.PauseTiming();
        const TCost cost = Run(peer, false);
        peer_.Cpu += cost.Cpu;
        peer_.Wall += cost.Wall;
        state_.ResumeTiming();
    }
    const TCost cost = Run(subject, true);
    subject_.Cpu += cost.Cpu;
    subject_.Wall += cost.Wall;
    if (!peerFirst) {
        state_.PauseTiming();
        const TCost peerCost = Run(peer, false);
        peer_.Cpu += peerCost.Cpu;
        peer_.Wall += peerCost.Wall;
        state_.ResumeTiming();
    }
}

TCost TPairedRun::Subject() const
{
    // With no iterations the sums are divided by 1 and stay zero.
    const double n = std::max(iterations_, 1);
    return {subject_.Cpu / n, subject_.Wall / n};
}

TCost TPairedRun::Peer() const
{
    const double n = std::max(iterations_, 1);
    return {peer_.Cpu / n, peer_.Wall / n};
}

void TPairedRun::Report() const
{
    const TCost subject = Subject();
    const TCost peer = Peer();
    state_.counters["peer_cpu_ms"] = peer.Cpu * 1e3;
    state_.counters["peer_ms"] = peer.Wall * 1e3;
    // A ratio above 1 means the subject took longer than the peer; it is 0 when the peer took no
    // time.
    state_.counters["cpu_ratio"] = peer.Cpu > 0 ? subject.Cpu / peer.Cpu : 0;
    state_.counters["wall_ratio"] = peer.Wall > 0 ? subject.Wall / peer.Wall : 0;
    state_.counters["peak_heap_MB"] = static_cast<double>(subjectPeakHeap_) / (1 << 20);
}

} // namespace tarnwick::bench
