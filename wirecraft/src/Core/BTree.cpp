/*
 * Looks up, inserts and removes keys in a tree of sorted nodes whose leaves all lie at one depth.
 * Insert and Remove repair nodes on the way down: insertNonFull splits a full child before
 * entering it, and removeFrom has fill top up a thin one, so neither needs to walk back up. Height
 * changes only at the root, where Insert puts a node above a full one and Remove drops an emptied
 * one. The tree deletes its nodes, but not what the values point to.
 */
#include "BTree.h"

namespace Varnak {
namespace Wirecraft {

// Only Order() reports this value (5 is stored as 6); the capacity of a node comes from
// kMinDegree.
CBTree::CBTree(int order) : m_order(order % 2 == 0 ? order : order + 1) {}

CBTree::~CBTree()
{
    destroy(m_root);
}

void CBTree::destroy(Node* node)
{
    if (node == nullptr)
        return;
    if (!node->leaf)
        for (int i = 0; i <= node->count; ++i)
            destroy(node->children[i]);
    delete node;
}

void* CBTree::Find(std::int64_t key) const
{
    const Node* node = m_root;
    while (node != nullptr) {
        int i = 0;
        // Stops at the first key not below `key`, which is also the index of the child to search:
        // for 25 among 10, 20, 30 it stops at 2, and child 2 covers 20 to 30.
        while (i < node->count && key > node->keys[i])
            ++i;
        if (i < node->count && key == node->keys[i])
            return node->values[i];
        if (node->leaf)
            return nullptr;
        node = node->children[i];
    }
    return nullptr;
}

bool CBTree::Insert(std::int64_t key, void* value)
{
    // Null stands for an absent key here and in Remove, so the duplicate check and `m_size` rely
    // on stored values being non-null.
    if (Find(key) != nullptr)
        return false;
    if (m_root == nullptr)
        m_root = new Node;
    // A full root has no parent to take its middle key, so an empty node goes above it first; all
    // leaves sink one level together.
    if (m_root->count == kMaxKeys) {
        Node* root = new Node;
        root->leaf = false;
        root->children[0] = m_root;
        m_root = root;
        splitChild(root, 0);
    }
    insertNonFull(m_root, key, value);
    ++m_size;
    return true;
}

// Splits the full child at `index` around its middle key, which moves up.
void CBTree::splitChild(Node* parent, int index)
{
    // Needs 7 keys in `full` and a free slot in `parent`: keys 0 to 2 stay, 3 moves up, 4 to 6 go
    // to `right` along with children 4 to 7.
    Node* full = parent->children[index];
    Node* right = new Node;
    right->leaf = full->leaf;
    right->count = kMinDegree - 1;
    for (int j = 0; j < kMinDegree - 1; ++j) {
        right->keys[j] = full->keys[j + kMinDegree];
        right->values[j] = full->values[j + kMinDegree];
    }
    if (!full->leaf)
        for (int j = 0; j < kMinDegree; ++j) {
            right->children[j] = full->children[j + kMinDegree];
            full->children[j + kMinDegree] = nullptr;
        }
    full->count = kMinDegree - 1;
    // Shifting from the end copies each slot before it is overwritten.
    for (int j = parent->count; j > index; --j)
        parent->children[j + 1] = parent->children[j];
    parent->children[index + 1] = right;
    for (int j = parent->count - 1; j >= index; --j) {
        parent->keys[j + 1] = parent->keys[j];
        parent->values[j + 1] = parent->values[j];
    }
    parent->keys[index] = full->keys[kMinDegree - 1];
    parent->values[index] = full->values[kMinDegree - 1];
    ++parent->count;
}

void CBTree::insertNonFull(Node* node, std::int64_t key, void* value)
{
    // `node` has room for one more key at every turn, which is also what lets splitChild push a
    // key into it.
    for (;;) {
        int i = node->count - 1;
        if (node->leaf) {
            while (i >= 0 && key < node->keys[i]) {
                node->keys[i + 1] = node->keys[i];
                node->values[i + 1] = node->values[i];
                --i;
            }
            node->keys[i + 1] = key;
            node->values[i + 1] = value;
            ++node->count;
            return;
        }
        while (i >= 0 && key < node->keys[i])
            --i;
        ++i;
        if (node->children[i]->count == kMaxKeys) {
            splitChild(node, i);
            // The split put the child's middle key at `i`. With 10 to 70 in tens in the child and
            // 55 to insert, 40 moved up, so 55 belongs in the right half.
            if (key > node->keys[i])
                ++i;
        }
        node = node->children[i];
    }
}

void* CBTree::Remove(std::int64_t key)
{
    if (m_root == nullptr)
        return nullptr;
    void* value = removeFrom(m_root, key);
    // A merge can take the root's last key down even when `key` turns out to be absent, so this
    // check does not depend on `value`.
    if (m_root->count == 0) {
        Node* old = m_root;
        m_root = old->leaf ? nullptr : old->children[0];
        old->leaf = true; // its only child lives on as the root
        delete old;
    }
    if (value != nullptr)
        --m_size;
    return value;
}

void* CBTree::removeFrom(Node* node, std::int64_t key)
{
    // Any node entered below the root holds at least 4 keys, so losing one, to a leaf removal or a
    // merge, leaves the required 3.
    for (;;) {
        int i = 0;
        while (i < node->count && node->keys[i] < key)
            ++i;
        if (i < node->count && node->keys[i] == key) {
            void* value = node->values[i];
            if (node->leaf) {
                for (int j = i + 1; j < node->count; ++j) {
                    node->keys[j - 1] = node->keys[j];
                    node->values[j - 1] = node->values[j];
                }
                --node->count;
                return value;
            }
            Node* left = node->children[i];
            Node* right = node->children[i + 1];
            if (left->count >= kMinDegree) {
                // Replace by the predecessor and remove that from the left.
                const Node* p = left;
                while (!p->leaf)
                    p = p->children[p->count];
                // Copied before the recursive call, which shifts keys and may delete the node `p`
                // points to.
                const std::int64_t predKey = p->keys[p->count - 1];
                void* predValue = p->values[p->count - 1];
                removeFrom(left, predKey);
                node->keys[i] = predKey;
                node->values[i] = predValue;
                return value;
            }
            if (right->count >= kMinDegree) {
                const Node* s = right;
                while (!s->leaf)
                    s = s->children[0];
                const std::int64_t succKey = s->keys[0];
                void* succValue = s->values[0];
                removeFrom(right, succKey);
                node->keys[i] = succKey;
                node->values[i] = succValue;
                return value;
            }
            // Both neighbours hold 3 keys here, so with the key between them they fill one node
            // exactly: 3 + 1 + 3 = 7.
            merge(node, i);
            node = left; // the key now sits in the merged child
            continue;
        }
        if (node->leaf)
            return nullptr;
        // Make sure the child we descend into holds at least kMinDegree keys.
        const bool last = i == node->count;
        if (node->children[i]->count < kMinDegree)
            fill(node, i);
        // A last child that fill merged went into its left sibling: with `i` 2 and `count` down
        // from 2 to 1, its keys are now in child 1. After a borrow `count` is unchanged and `i`
        // still fits.
        if (last && i > node->count)
            node = node->children[i - 1];
        else
            node = node->children[i];
    }
}

// Gives the child at `index` one more key: borrowed through the parent from a
// sibling with keys to spare (the left one first), or by a merge.
void CBTree::fill(Node* node, int index)
{
    Node* child = node->children[index];
    if (index > 0 && node->children[index - 1]->count >= kMinDegree) {
        Node* left = node->children[index - 1];
        for (int j = child->count - 1; j >= 0; --j) {
            child->keys[j + 1] = child->keys[j];
            child->values[j + 1] = child->values[j];
        }
        if (!child->leaf)
            for (int j = child->count; j >= 0; --j)
                child->children[j + 1] = child->children[j];
        // The key rotates through the parent to keep the order: left 1 2 3 4, parent 5, child 6 7
        // 8 become 1 2 3, parent 4, child 5 6 7 8.
        child->keys[0] = node->keys[index - 1];
        child->values[0] = node->values[index - 1];
        if (!child->leaf) {
            // The subtree after the left sibling's last key lies between that key and the old
            // parent key, so it becomes the child's first.
            child->children[0] = left->children[left->count];
            left->children[left->count] = nullptr;
        }
        node->keys[index - 1] = left->keys[left->count - 1];
        node->values[index - 1] = left->values[left->count - 1];
        ++child->count;
        --left->count;
        return;
    }
    if (index < node->count && node->children[index + 1]->count >= kMinDegree) {
        Node* right = node->children[index + 1];
        child->keys[child->count] = node->keys[index];
        child->values[child->count] = node->values[index];
        if (!child->leaf)
            child->children[child->count + 1] = right->children[0];
        node->keys[index] = right->keys[0];
        node->values[index] = right->values[0];
        for (int j = 1; j < right->count; ++j) {
            right->keys[j - 1] = right->keys[j];
            right->values[j - 1] = right->values[j];
        }
        if (!right->leaf) {
            for (int j = 1; j <= right->count; ++j)
                right->children[j - 1] = right->children[j];
            right->children[right->count] = nullptr;
        }
        ++child->count;
        --right->count;
        return;
    }
    // The last child has no right sibling, so it is merged into the one before it.
    merge(node, index < node->count ? index : index - 1);
}

// Merges the child at `index`, the key at `index` and the child after it.
void CBTree::merge(Node* node, int index)
{
    Node* left = node->children[index];
    Node* right = node->children[index + 1];
    left->keys[left->count] = node->keys[index];
    left->values[left->count] = node->values[index];
    for (int j = 0; j < right->count; ++j) {
        left->keys[left->count + 1 + j] = right->keys[j];
        left->values[left->count + 1 + j] = right->values[j];
    }
    if (!left->leaf)
        for (int j = 0; j <= right->count; ++j)
            left->children[left->count + 1 + j] = right->children[j];
    // Raised only now because the copies above use the old count as their offset.
    left->count += right->count + 1;
    for (int j = index + 1; j < node->count; ++j) {
        node->keys[j - 1] = node->keys[j];
        node->values[j - 1] = node->values[j];
    }
    for (int j = index + 2; j <= node->count; ++j)
        node->children[j - 1] = node->children[j];
    node->children[node->count] = nullptr;
    --node->count;
    right->leaf = true; // its children moved to `left`
    delete right;
}

bool CBTree::CheckInvariants() const
{
    if (m_root == nullptr)
        return m_size == 0;
    int leafDepth = -1;
    std::size_t count = 0;
    // Counts by walking the nodes, so that a drift in `m_size` shows up.
    ForEach([&count](std::int64_t, void*) { ++count; });
    return count == m_size && check(m_root, true, nullptr, nullptr, 0, leafDepth);
}

bool CBTree::check(const Node* node, bool isRoot, const std::int64_t* low, const std::int64_t* high, int depth,
                   int& leafDepth)
{
    if (node->count > kMaxKeys || (!isRoot && node->count < kMinDegree - 1) || (isRoot && node->count < 1))
        return false;
    for (int i = 0; i < node->count; ++i) {
        if (i > 0 && node->keys[i - 1] >= node->keys[i])
            return false;
        if ((low != nullptr && node->keys[i] <= *low) || (high != nullptr && node->keys[i] >= *high))
            return false;
    }
    if (node->leaf) {
        // The first leaf reached sets the depth that the others must match.
        if (leafDepth < 0)
            leafDepth = depth;
        return leafDepth == depth;
    }
    for (int i = 0; i <= node->count; ++i) {
        // Bounds are exclusive and null means unbounded: under keys 10 and 20, child 1 must stay
        // within 11 to 19, while child 0 inherits `low`.
        const std::int64_t* lo = i == 0 ? low : &node->keys[i - 1];
        const std::int64_t* hi = i == node->count ? high : &node->keys[i];
        if (node->children[i] == nullptr || !check(node->children[i], false, lo, hi, depth + 1, leafDepth))
            return false;
    }
    return true;
}

} // namespace Wirecraft
} // namespace Varnak
