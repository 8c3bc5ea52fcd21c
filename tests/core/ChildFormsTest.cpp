// Where a child window may appear inside the frame, and which mouse-downs count.
#include <gtest/gtest.h>

#include "core/ChildForms.h"

namespace ombrel {
namespace {

TEST(ChildFormsTest, ShowClampsToTheFrame) {
  int32_t left = 900, top = 700;
  ClampChildPosition(left, top, 800, 600);
  EXPECT_EQ(left, 800 - 96);
  EXPECT_EQ(top, 600 - 72);
  left = 704, top = 528;
  ClampChildPosition(left, top, 800, 600);
  EXPECT_EQ(left, 704);
  EXPECT_EQ(top, 528);
}

TEST(ChildFormsTest, TheActivatingClickIsIgnored) {
  EXPECT_FALSE(ChildClickCounts(true, 1099, 1000));
  EXPECT_TRUE(ChildClickCounts(true, 1100, 1000));
  EXPECT_FALSE(ChildClickCounts(false, 5000, 1000));
  EXPECT_FALSE(ChildClickCounts(true, 40, 0xFFFFFFF0u));  // across the tick count's wrap
}

}  // namespace
}  // namespace ombrel
