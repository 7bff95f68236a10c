/*
 * Stands in for a TV-wall service on both sides of the bus: the function module and the lookup
 * that leads to it. A test builds a module, passes it to the bus, and gives the bus's context to
 * the proxy. A lookup through that context goes to the function set in the constructor, which
 * returns the shared invoker, and invoking that yields the module pointer. Nothing here owns the
 * module, so it must outlive the bus, and the bus must outlive whoever holds its context.
 */
#pragma once

// A TV-wall function module for tests of widgets that call it: every call
// answers -1 unless a subclass overrides it to record what it gets;
// and a service proxy whose bus hands out that module, for widgets that ask
// the proxy at each request.

#include <foundation/ComInvoker.h>
#include <foundation/SvrBusContext.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <boost/make_shared.hpp>

// A subclass overrides just the calls its test watches. Arguments are dropped and output pointers
// are left unwritten, so a caller sees its own initial values after a refused read.
class RefusingTvWall : public Panolink::ITVWall {
public:
    int type() override { return 0; }
// The signature is one macro argument because its commas sit inside its own parentheses. The
// override keyword makes the build fail when a signature here no longer matches the interface.
#define REFUSE(sig) sig override { return -1; }
    REFUSE(int reserved2())
    REFUSE(int reserved3())
    REFUSE(int reserved4())
    REFUSE(int reserved5())
    REFUSE(int reserved6(int, int))
    REFUSE(int reserved7(int, int))
    REFUSE(int getTVWallLayout(long))
    REFUSE(int getTVWallScene(long, int, std::vector<Panolink::TVWallScene_t>))
    REFUSE(int setTVWallScene(long, int, std::vector<Panolink::TVWallScene_t>, unsigned))
    REFUSE(int attachOnTVWall(long, int))
    REFUSE(int detachOnTVWall(long, int))
    REFUSE(int getSingleTVWall(long, int, std::string, unsigned))
    REFUSE(int setTVWallLock(long, int, bool))
    REFUSE(int getScreenSplitCaps(long, const char*))
    REFUSE(int setScreenSplitMode(long, const char*, int))
    REFUSE(int reserved17(long, int, int, bool))
    REFUSE(int displayOutputScreen(long, bool))
    REFUSE(int openWindow(long, const char*, int, std::vector<int>, std::vector<Panolink::TVWallRect_t>, unsigned))
    REFUSE(int closeWindow(long, const char*, int, unsigned))
    REFUSE(int moveWindow(long, const char*, int, const Panolink::TVWallRect_t*, unsigned))
    REFUSE(int setWindowTop(long, const char*, int, unsigned))
    REFUSE(int setWindowBottom(long, const char*, int, unsigned))
    REFUSE(int getWindowInfo(long, const char*, int, unsigned))
    REFUSE(int getWindowSource(long, const char*, int, unsigned))
    REFUSE(int setWindowSource(long, const char*, int, const Panolink::WindowSource_t*, unsigned))
    REFUSE(int getWindowTourSource(long, const char*, int, unsigned))
    REFUSE(int setWindowTour(long, const char*, int, std::vector<Panolink::WindowSource_t>, bool, unsigned))
    REFUSE(int enableWindowTour(long, const char*, int, bool, unsigned))
    REFUSE(int queryWindowTourStatus(long, const char*, int, unsigned))
    REFUSE(int attachWindowTour(long, const char*))
    REFUSE(int detachWindowTour(long))
    REFUSE(int getAudioStatus(long, const char*, unsigned))
    REFUSE(int setAudioStatus(long, const char*, int, bool, unsigned))
    REFUSE(int getOSD(long, const char*, int))
    REFUSE(int setOSD(long, const char*, int, std::vector<Panolink::OSDInfo_t>))
    REFUSE(int getDecodePolicy(long, const char*, int, unsigned))
    REFUSE(int setDecodePolicy(long, const char*, int, int, unsigned))
    REFUSE(int getSignalAdjust(long, const char*, int))
    REFUSE(int setSignalAdjust(long, const char*, int, const Panolink::SignalAdjust_t*))
    REFUSE(int setMeetingMode(long, const char*, int, bool, unsigned))
    REFUSE(int setWindowLock(long, const char*, int, bool, unsigned))
    REFUSE(int setWindowDock(long, const char*, int, bool, unsigned))
    REFUSE(int listRemoteFile(long, const char*))
    REFUSE(int uploadRemoteFile(long, const char*, const char*, const char*))
    REFUSE(int removeRemoteFiles(long, const std::vector<std::string>*))
    REFUSE(int setTvWallBG(long, const char*, const char*, bool))
    REFUSE(int getTvWallBG(long, const char*))
    REFUSE(bool syncGetTvWallBG(long, const char*))
    REFUSE(int setScreenPower(long, const char*, int, int, bool))
    REFUSE(int getScreenPowerSchedule(long, const char*, int, Panolink::ScreenPowerSchedule_t*))
    REFUSE(int setScreenPowerSchedule(long, const char*, int, Panolink::ScreenPowerSchedule_t))
    REFUSE(int getAllTvWallBaseInfo(long, std::vector<Panolink::TvWallBaseInfo_t>*))
    REFUSE(int getScreenPower(long, const char*, int, bool*))
    REFUSE(int tvWallSplit(long, int, const char*, std::vector<Panolink::TVWallRect_t>, unsigned))
    REFUSE(int giveUpRequest(long, const char*, unsigned))
#undef REFUSE
};

// SDKTvWallSvr(Context()) answers getFuncMdl with the module given.
class StandInTvWallBus {
public:
    // Keeps the module as a bare pointer inside the invoker; the caller keeps ownership.
    explicit StandInTvWallBus(Panolink::ISDKFuncBase* pModule) : m_invoker(boost::make_shared<Invoker>(pModule))
    {
        m_context = Foundation::SvrBusContext{};
        // The context stores this object's address, so the bus must stay where it was built: a
        // copy's context would still lead to the original.
        m_context.GetMethod.pHost = this;
        // Captures nothing and finds the bus through pHost. Both strings and the arguments are
        // ignored, so each lookup gets the same invoker.
        m_context.GetMethod.pfn = [](void* pHost, const char*, const char*, const boost::any*, int) {
            return boost::shared_ptr<Foundation::IComInvoker>(static_cast<StandInTvWallBus*>(pHost)->m_invoker);
        };
    }
    // Points into this object, so it is valid only as long as the bus lives.
    Foundation::SvrBusContext* Context() { return &m_context; }

private:
    class Invoker : public Foundation::IComInvoker {
    public:
        explicit Invoker(Panolink::ISDKFuncBase* pModule) : m_pModule(pModule) {}
        // The any holds exactly an ISDKFuncBase pointer. An any_cast to another pointer type, even
        // ITVWall, would not match, so the receiver must take it out as the base and cast from
        // there.
        boost::any Invoke(const boost::any*, int) override { return boost::any(m_pModule); }
        bool IsMatch(const boost::any*, int) override { return true; }

    private:
        Panolink::ISDKFuncBase* m_pModule;
    };
    // Lookups hand out shared copies, so the invoker may outlive the bus, but the module pointer
    // in it is still borrowed.
    boost::shared_ptr<Invoker> m_invoker;
    Foundation::SvrBusContext m_context;
};
