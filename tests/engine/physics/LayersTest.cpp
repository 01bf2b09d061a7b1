#include <gtest/gtest.h>
TEST(Layers, Placeholder) {}
