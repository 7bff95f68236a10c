/*
 * Checks that PlainCallback calls, moves and destroys the callable it holds. The callables count
 * their live objects in g_nLive and add their arguments to a total outside, so a lost call, a leak
 * or a double destruction shows up as a wrong number. One template runs the same steps for each
 * callable type, so only size and the noexcept of the move differ.
 */
#include <foundation/PlainCallback.h>

#include <gtest/gtest.h>

#include <vector>

using Foundation::Internal::PlainCallback;

namespace {

int g_nLive = 0;

// Counts its live copies; Padding chooses inline or heap storage.
template <int Padding, bool NothrowMove>
struct Counted {
    int* pCalls;
    char padding[Padding] = {};
    explicit Counted(int* p) : pCalls(p) { ++g_nLive; }
    Counted(const Counted& o) : pCalls(o.pCalls) { ++g_nLive; }
    // The moved-from object is destroyed later as well, so a move has to count one more live
    // object.
    Counted(Counted&& o) noexcept(NothrowMove) : pCalls(o.pCalls) { ++g_nLive; }
    ~Counted() { --g_nLive; }
    void operator()(int n) const { *pCalls += n; }
};

template <typename F>
void Exercise(const char* pszName)
{
    g_nLive = 0;
    int nCalls = 0;
    {
        std::vector<PlainCallback<int>> callbacks;
        for (int i = 0; i < 20; ++i) // growth relocates the callbacks
            callbacks.push_back(PlainCallback<int>::Wrap(F(&nCalls)));
        EXPECT_EQ(20, g_nLive) << pszName;
        for (auto& callback : callbacks)
            callback(2);
        EXPECT_EQ(40, nCalls) << pszName;
        // Moving hands the callable over without changing the count: 20 stay live until the Reset
        // below leaves 19.
        PlainCallback<int> moved = std::move(callbacks[0]);
        EXPECT_FALSE(static_cast<bool>(callbacks[0])) << pszName;
        moved(1);
        EXPECT_EQ(41, nCalls) << pszName;
        callbacks[1].Reset();
        EXPECT_EQ(19, g_nLive) << pszName;
        callbacks[2] = std::move(callbacks[3]); // the target's callable is destroyed
        EXPECT_EQ(18, g_nLive) << pszName;
    }
    EXPECT_EQ(0, g_nLive) << pszName;
}

} // namespace

TEST(PlainCallback, CallsMovesAndDestroysEveryKindOfCallable)
{
    Exercise<Counted<8, true>>("small, stored inline");
    Exercise<Counted<64, true>>("large, stored on the heap");
    Exercise<Counted<8, false>>("move may throw, stored on the heap");
}

TEST(PlainCallback, EmptyByDefault)
{
    PlainCallback<> callback;
    EXPECT_FALSE(static_cast<bool>(callback));
    callback.Reset();
    PlainCallback<> other = std::move(callback);
    EXPECT_FALSE(static_cast<bool>(other));
}
