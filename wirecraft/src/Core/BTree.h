#pragma once

// An object table: a B-tree keyed by signed 64-bit values, each key carrying
// a pointer to its entry. Minimum degree 4 (every node holds at most 7 keys,
// every node but the root at least 3). The tree itself takes no lock: callers
// hold Lock() for reading around lookups and for writing around changes.

#include <bedrock/ReadWriteMutex.h>

#include <cstddef>
#include <cstdint>

namespace Varnak {
namespace Wirecraft {

class CBTree {
public:
    static constexpr int kMinDegree = 4;
    static constexpr int kMaxKeys = 2 * kMinDegree - 1;

    // The order is raised to the next even value; pools pass 8.
    explicit CBTree(int order = 2 * kMinDegree);
    ~CBTree();
    CBTree(const CBTree&) = delete;
    CBTree& operator=(const CBTree&) = delete;

    // False when the key is present already.
    bool Insert(std::int64_t key, void* value);
    // The removed key's value, or null.
    void* Remove(std::int64_t key);
    void* Find(std::int64_t key) const;
    std::size_t Size() const { return m_size; }
    int Order() const { return m_order; }

    // Every entry in ascending key order.
    template <class F>
    void ForEach(F&& visit) const
    {
        forEach(m_root, visit);
    }

    Bedrock::CReadWriteMutex& Lock() { return m_lock; }

    // Structure checks for tests: key counts, order, equal leaf depth.
    bool CheckInvariants() const;

private:
    struct Node;

    template <class F>
    static void forEach(const Node* node, F& visit);

    void splitChild(Node* parent, int index);
    void insertNonFull(Node* node, std::int64_t key, void* value);
    void* removeFrom(Node* node, std::int64_t key);
    void fill(Node* node, int index);
    void merge(Node* node, int index);
    static void destroy(Node* node);
    static bool check(const Node* node, bool isRoot, const std::int64_t* low, const std::int64_t* high, int depth,
                      int& leafDepth);

    Node* m_root = nullptr;
    int m_order;
    std::size_t m_size = 0;
    Bedrock::CReadWriteMutex m_lock;
};

struct CBTree::Node {
    int count = 0;
    bool leaf = true;
    std::int64_t keys[kMaxKeys];
    void* values[kMaxKeys];
    Node* children[kMaxKeys + 1] = {};
};

template <class F>
void CBTree::forEach(const Node* node, F& visit)
{
    if (node == nullptr)
        return;
    for (int i = 0; i < node->count; ++i) {
        if (!node->leaf)
            forEach(node->children[i], visit);
        visit(node->keys[i], node->values[i]);
    }
    if (!node->leaf)
        forEach(node->children[node->count], visit);
}

// Holds a read or write lock of a CReadWriteMutex for a scope.
class ReadLock {
public:
    explicit ReadLock(Bedrock::CReadWriteMutex& lock) : m_lock(lock) { m_lock.enterReading(); }
    ~ReadLock() { m_lock.leave(); }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    Bedrock::CReadWriteMutex& m_lock;
};

class WriteLock {
public:
    explicit WriteLock(Bedrock::CReadWriteMutex& lock) : m_lock(lock) { m_lock.enterWriting(); }
    ~WriteLock()
    {
        if (m_held)
            m_lock.leave();
    }
    void release()
    {
        if (m_held)
            m_lock.leave();
        m_held = false;
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    Bedrock::CReadWriteMutex& m_lock;
    bool m_held = true;
};

} // namespace Wirecraft
} // namespace Varnak
