/*
 * Checks that a freshly created root node is active in its hierarchy.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Node, Smoke) { engine::Engine e; auto* n = e.GetScene().CreateNode("a"); EXPECT_TRUE(n->ActiveInHierarchy()); }
