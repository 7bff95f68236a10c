#pragma once

// The places the operator gave windows that the device's scene notices have
// not shown yet. The device tells every change of its wall in the order it
// makes it, but its notices and the answers to the page's requests come by
// different roads: a notice sent before the device moved a window can come
// after the move's answer, and would put the window back where it stood
// (and a plan saved meanwhile would store that). Until a notice shows the
// window where it was asked (or where the answer says the device put it),
// the notices tell of the wall as it was before the move and leave the
// window's place alone. GUI thread only; a window is named by its own object,
// so one opened later under the same id is another.

#include <services/tvwall/TVWallRecords.h>

#include <QPointer>

#include <map>
#include <vector>

class UnnoticedMoves {
public:
    // A move of the window to that place is asked (the canvas may show it already).
    void Asked(QObject* window, const Panolink::TVWallRect_t& place);
    // Its answer: refused (moved false), the device made no change and
    // nothing more is waited for; otherwise placed, when known, is where the
    // device put the window.
    void Answered(QObject* window, bool moved, const Panolink::TVWallRect_t* placed);
    // Whether a notice showing the window at shown is older than the move
    // asked: true while no notice has shown it where it was asked or put.
    bool IsOlder(QObject* window, const Panolink::TVWallRect_t& shown);
    // Nothing more is waited for that window (its move was not sent).
    void Forget(QObject* window);

private:
    struct Move {
        QPointer<QObject> window;
        std::vector<Panolink::TVWallRect_t> places; // asked, then placed
        std::vector<Panolink::TVWallRect_t> passed; // shown by notices taken as older
    };
    static constexpr std::size_t kPassedKept = 8;
    void ForgetGone();
    static bool Contains(const std::vector<Panolink::TVWallRect_t>& rects, const Panolink::TVWallRect_t& rect);

    std::map<const QObject*, Move> m_moves;
};
