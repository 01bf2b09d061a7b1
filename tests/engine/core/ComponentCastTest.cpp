/*
 * Compares ComponentCast with dynamic_cast, which serves as the reference, for matching,
 * non-matching and null components. The casts remember their answers in a table shared between
 * types, so each check is repeated: first while answers are new, then when they may be read back.
 * Further tests use more types than the table holds and cast from several threads at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/ComponentCast.h"
#include "engine/core/Script.h"

namespace {

using engine::Component;
using engine::ComponentCast;

// An interface that is not a component puts the component part of a type at a non-zero offset.
struct Tagged {
    virtual ~Tagged() = default;
    // A pointer adjusted by the wrong offset would not read 7 here, so the value checks the cast
    // beyond comparing addresses.
    int tag = 7;
};
struct Plain : Component {};
struct TaggedFirst : Tagged, Component {};
struct TaggedSecond : Component, Tagged {};
// Takes its Tagged part from a base, so the cast has to work through two levels of inheritance.
struct Deeper : TaggedFirst {};

// Many distinct types, more than the shared table has room for.
template <int N>
struct Many : Component {
    int index = N;
};

template <int... N>
std::vector<std::unique_ptr<Component>> MakeMany(std::integer_sequence<int, N...>) {
    // The fold below runs from left to right, so the element at index i is a Many<i>.
    std::vector<std::unique_ptr<Component>> made;
    (made.push_back(std::make_unique<Many<N>>()), ...);
    return made;
}

// Must stay above the table's capacity for the overflow test to mean anything, and above 42 for
// the type that the threads look for.
constexpr int kManyTypes = 300;

// Every type of the set, cast to T, then checked against dynamic_cast.
template <class T>
void ExpectSameAsDynamicCast(const std::vector<std::unique_ptr<Component>>& components) {
    for (const auto& component : components) {
        T* expected = dynamic_cast<T*>(component.get());
        // A failure ends only this helper, and the calling test continues with its next cast.
        ASSERT_EQ(ComponentCast<T>::Of(component.get()), expected) << typeid(*component).name();
    }
}

TEST(ComponentCast, GivesWhatDynamicCastGivesAtEveryOffsetAndAgainFromItsTable) {
    std::vector<std::unique_ptr<Component>> components;
    components.push_back(std::make_unique<Plain>());
    components.push_back(std::make_unique<TaggedFirst>());
    components.push_back(std::make_unique<TaggedSecond>());
    components.push_back(std::make_unique<Deeper>());
    components.push_back(std::make_unique<engine::Script>());
    for (int pass = 0; pass < 3; ++pass) {  // the first pass fills the table, the later ones read it
        ExpectSameAsDynamicCast<Tagged>(components);
        ExpectSameAsDynamicCast<TaggedFirst>(components);
        ExpectSameAsDynamicCast<Plain>(components);
        ExpectSameAsDynamicCast<engine::Script>(components);
        ExpectSameAsDynamicCast<Component>(components);
    }
    EXPECT_EQ(ComponentCast<Tagged>::Of(components[1].get())->tag, 7);
    EXPECT_EQ(ComponentCast<Tagged>::Of(components[3].get())->tag, 7);
    EXPECT_EQ(ComponentCast<Plain>::Of(nullptr), nullptr);
}

TEST(ComponentCast, StaysRightWithMoreTypesThanItsTableHolds) {
    auto components = MakeMany(std::make_integer_sequence<int, kManyTypes>());
    components.push_back(std::make_unique<Plain>());
    for (int pass = 0; pass < 3; ++pass) {
        // Just one of the 301 components matches and the other 300 must give null, so wrong
        // refusals and wrong matches both show up.
        ExpectSameAsDynamicCast<Many<5>>(components);
        ExpectSameAsDynamicCast<Many<kManyTypes - 1>>(components);
        ExpectSameAsDynamicCast<Plain>(components);
        ExpectSameAsDynamicCast<Component>(components);
    }
}

TEST(ComponentCast, ThreadsCastingAtOnceAllGetTheRightAnswers) {
    auto components = MakeMany(std::make_integer_sequence<int, kManyTypes>());
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock.
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&components, &wrong, t] {
            for (int pass = 0; pass < 50; ++pass)
                for (size_t i = 0; i < components.size(); ++i) {
                    // 7 shares no factor with 300, so every pass visits all components. The offset
                    // gives each thread another order: thread 0 goes 0, 7, 14 while thread 1 goes
                    // 13, 20, 27.
                    Component* component = components[(i * 7 + t * 13) % components.size()].get();
                    if (ComponentCast<Many<42>>::Of(component) != dynamic_cast<Many<42>*>(component)) ++wrong[t];
                    if (ComponentCast<Component>::Of(component) != component) ++wrong[t];
                }
        });
    // The counters may be read only after every thread has finished.
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
