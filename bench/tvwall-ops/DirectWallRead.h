#pragma once

// The peer of a wall read through the TV-wall service: the device SDK's and
// configuration SDK's calls that the service's getSingleTVWall makes for one
// wall of a decoder, called directly in the same order, into records set up
// once and reused, as a program written against the SDKs alone would keep
// them. Nothing is converted beyond what the next call needs.

#include <vqconfigsdk/VqConfigTypes.h>
#include <vqnetsdk/VqWallTypes.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DirectWallRead {
public:
    explicit DirectWallRead(long login);
    // One read of wall `wall`; false when a call fails. calls: how many SDK
    // calls it made.
    bool Read(int wall, int* calls = nullptr);

private:
    template <typename T>
    struct Records {
        std::unique_ptr<T, void (*)(void*)> p{nullptr, std::free};
        std::size_t count = 0;
        T* get() const { return p.get(); }
        void Resize(std::size_t n);
    };

    bool ReadLayout(int wall, int* calls);
    bool ReadScene(int wall, int* calls);

    long m_login;
    std::vector<char> m_text;
    Records<AV_CFG_MonitorWall> m_walls;
    Records<VQ_NET_INTERFACES> m_interfaces;
    Records<VQ_COMPOSITE_CHANNEL> m_composite;
    Records<VQ_SPLIT_SCENE> m_blocks;
    std::vector<Records<VQ_SPLIT_WINDOW>> m_windows;
    std::map<std::string, int> m_channels; // composite id -> output channel
};
