// GoogleTest main for every non-Qt test program: one private environment per
// test process.
#include <gtest/gtest.h>

#include "platform/testing/testenv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::testing::TestEnvironment environment;
  return RUN_ALL_TESTS();
}
