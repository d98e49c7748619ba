#include <gtest/gtest.h>

#include "rules/position.h"

namespace {
struct BoardSize {
  int x, y, spaces;
};

class BoardShape : public ::testing::TestWithParam<BoardSize> {};

TEST_P(BoardShape, CountsSpaces) {
  SetDefaultConfiguration();
  InitData();
  GlobCfg.BoardXDim = GetParam().x;
  GlobCfg.BoardYDim = GetParam().y;
  EXPECT_EQ(NumSpaces(), GetParam().spaces);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardShape,
                         ::testing::Values(BoardSize{11, 5, 49}, BoardSize{11, 6, 60},
                                           BoardSize{15, 9, 115}, BoardSize{1, 1, 1}));
}  // namespace
