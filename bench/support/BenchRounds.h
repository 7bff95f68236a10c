#pragma once

// Our code and its peer measured in alternating rounds: the order swaps from
// one round to the next, so that neither side always runs first (after the
// other's caches, or into a busy spell of a shared machine), and each round
// gives a ratio of its own. The median of those ratios says where the code
// stands in one run; the medians of each side's figures are printed beside it.

#include "BenchTiming.h"

#include <algorithm>
#include <vector>

namespace Bench {

struct PairedRounds {
    std::vector<double> ours, peer, ratios; // ratio = ours / peer of the same round

    double MedianRatio() const { return ratios.empty() ? 0 : Median(ratios); }
    double MedianOurs() const { return ours.empty() ? 0 : Median(ours); }
    double MedianPeer() const { return peer.empty() ? 0 : Median(peer); }
    double LowestRatio() const { return ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end()); }
    double HighestRatio() const { return ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end()); }
};

// Runs `rounds` rounds of ours() and peer(), each returning its figure (a
// time or a rate, the same kind on both sides); ours first in even rounds.
template <typename Ours, typename Peer>
PairedRounds AlternatingRounds(int rounds, Ours&& ours, Peer&& peer)
{
    PairedRounds r;
    for (int round = 0; round < rounds; ++round) {
        double o, p;
        if (round % 2 == 0) {
            o = ours();
            p = peer();
        } else {
            p = peer();
            o = ours();
        }
        r.ours.push_back(o);
        r.peer.push_back(p);
        r.ratios.push_back(p != 0 ? o / p : 0);
    }
    return r;
}

} // namespace Bench
