#include "UnnoticedMoves.h"

#include <algorithm>

void UnnoticedMoves::Asked(QObject* window, const Panolink::TVWallRect_t& place)
{
    ForgetGone();
    if (!window)
        return;
    // A later move of the same window: the notices of the earlier one are
    // older than it too.
    Move& move = m_moves[window];
    move.window = window;
    move.places.assign(1, place);
    move.passed.clear();
}

void UnnoticedMoves::Answered(QObject* window, bool moved, const Panolink::TVWallRect_t* placed)
{
    ForgetGone();
    const auto it = m_moves.find(window);
    if (it == m_moves.end())
        return;
    // A notice taken as older already showed the window where the device put
    // it: that was the move's own.
    if (!moved || (placed && Contains(it->second.passed, *placed))) {
        m_moves.erase(it);
        return;
    }
    if (placed && !Contains(it->second.places, *placed))
        it->second.places.push_back(*placed);
}

bool UnnoticedMoves::IsOlder(QObject* window, const Panolink::TVWallRect_t& shown)
{
    ForgetGone();
    const auto it = m_moves.find(window);
    if (it == m_moves.end())
        return false;
    if (Contains(it->second.places, shown)) {
        m_moves.erase(it);
        return false;
    }
    // The few latest are enough to tell the move's own notice at its answer.
    std::vector<Panolink::TVWallRect_t>& passed = it->second.passed;
    if (passed.size() >= kPassedKept)
        passed.erase(passed.begin());
    passed.push_back(shown);
    return true;
}

void UnnoticedMoves::Forget(QObject* window)
{
    m_moves.erase(window);
    ForgetGone();
}

void UnnoticedMoves::ForgetGone()
{
    for (auto it = m_moves.begin(); it != m_moves.end();)
        it = it->second.window ? std::next(it) : m_moves.erase(it);
}

bool UnnoticedMoves::Contains(const std::vector<Panolink::TVWallRect_t>& rects, const Panolink::TVWallRect_t& rect)
{
    return std::any_of(rects.begin(), rects.end(), [&rect](const Panolink::TVWallRect_t& r) {
        return r.left == rect.left && r.top == rect.top && r.right == rect.right && r.bottom == rect.bottom;
    });
}
