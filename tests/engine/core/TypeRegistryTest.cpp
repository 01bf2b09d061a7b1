#include <gtest/gtest.h>

#include <thread>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"

namespace {

using engine::TypeInfo;
using engine::TypeRegistry;

struct LookedUpBase : engine::Component {};
struct LookedUp : LookedUpBase {};
struct RegisteredLate : engine::Component {};
struct ChildOfLate : RegisteredLate {};
struct NeverRegistered : engine::Component {};

}  // namespace

KUJI_REGISTER_COMPONENT(LookedUpBase) { type.Base<engine::Component>(); }
KUJI_REGISTER_COMPONENT(LookedUp) { type.Base<LookedUpBase>(); }

namespace {

// A component's registered type comes from the address-keyed table as from the type index, again
// and again; an unregistered type reads null and is found once it registers.
TEST(TypeRegistry, FindsADynamicTypeByItsTypeInfoAsByItsIndexAndOnceItRegistersLate) {
    LookedUp component;
    NeverRegistered stranger;
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(component.Type(), TypeRegistry::Find(std::type_index(typeid(LookedUp))));
        EXPECT_EQ(component.Type()->Name(), "LookedUp");
        EXPECT_EQ(component.Type()->Base(), TypeRegistry::Find("LookedUpBase"));
        EXPECT_EQ(stranger.Type(), nullptr);
    }

    ChildOfLate child;
    EXPECT_EQ(child.Type(), nullptr);
    TypeInfo& late = TypeRegistry::Add("ChildOfLate", typeid(ChildOfLate));
    late.SetBase(typeid(RegisteredLate));
    ASSERT_EQ(child.Type(), &late);
    EXPECT_EQ(late.Base(), nullptr);  // its base is not registered yet
    TypeInfo& base = TypeRegistry::Add("RegisteredLate", typeid(RegisteredLate));
    EXPECT_EQ(late.Base(), &base);
    EXPECT_TRUE(late.IsA(base));
}

TEST(TypeRegistry, ThreadsFindingTypesAtOnceAllGetTheRightAnswers) {
    const TypeInfo* expected = TypeRegistry::Find("LookedUp");
    LookedUp component;  // objects are made on the engine's thread; only the look-ups run at once
    NeverRegistered stranger;
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&wrong, &component, &stranger, expected, t] {
            for (int i = 0; i < 2000; ++i)
                if (component.Type() != expected || stranger.Type() != nullptr) ++wrong[t];
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
