/*
 * Checks a process-wide registry that runs creator functions in the order they were registered,
 * and a context whose callbacks are not set. The creators here append to a shared list of calls,
 * which is emptied before each successful load.
 */
#include <foundation/ImplObjectRegistry.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Foundation::ImplObjectRegistry;
using Foundation::SvrBusContext;

namespace {

std::vector<std::string> g_calls;

void CreatorA(SvrBusContext* pContext, const char* pszName)
{
    g_calls.push_back(std::string("A:") + (pContext ? "ctx" : "null") + ":" + pszName);
}

void CreatorB(SvrBusContext* pContext, const char* pszName)
{
    g_calls.push_back(std::string("B:") + (pContext ? "ctx" : "null") + ":" + pszName);
}

} // namespace

TEST(ImplObjectRegistry, RunsCreatorsInRegistrationOrderWithTheSameContext)
{
    ImplObjectRegistry& registry = ImplObjectRegistry::Instance();
    EXPECT_EQ(&registry, &ImplObjectRegistry::Instance());
    // The registry outlives this test, so it is emptied first; creators left in it would upset the
    // count of 2.
    registry.Clear();
    EXPECT_FALSE(registry.Register(nullptr));
    EXPECT_TRUE(registry.Register(&CreatorA));
    EXPECT_TRUE(registry.Register(&CreatorB));
    EXPECT_EQ(2u, registry.CreatorCount());

    SvrBusContext context{};
    g_calls.clear();
    // A null name is refused before a creator runs, and the creators append the name to a
    // std::string, which needs a non-null pointer.
    EXPECT_FALSE(registry.LoadAll(&context, nullptr));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(registry.LoadAll(&context, ""));
    EXPECT_EQ((std::vector<std::string>{"A:ctx:", "B:ctx:"}), g_calls);

    registry.Clear();
    g_calls.clear();
    EXPECT_TRUE(registry.LoadAll(&context, ""));
    EXPECT_TRUE(g_calls.empty());
}

TEST(SvrBusContext, EmptyCallbacksGiveEmptyResults)
{
    SvrBusContext context{};
    EXPECT_TRUE(context.GetMethod.IsEmpty());
    EXPECT_FALSE(context.RegisterObject("name", boost::any(1)));
    EXPECT_TRUE(context.GetObject("name").empty());
    boost::any none[1];
    EXPECT_FALSE(context.GetMethod("Nodolink", "FindDevice", none, 0));
    static_assert(sizeof(context.RegisterMethod) == 2 * sizeof(void*), "a callback is two words");
}
