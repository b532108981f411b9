/*
 * Registers one empty test that passes whenever the program builds and starts.
 */
#include <gtest/gtest.h>
TEST(Scratch, Builds) {}
