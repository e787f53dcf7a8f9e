/*
 * Builds an EDID from named fields and checks its length, checksum and selected bytes.
 */
#include <gtest/gtest.h>

#include "platform/edidbuilder.h"

TEST(EdidBuilder, BuildsAValidBlockWithTheFields) {
  platform::EdidFields f;
  f.manufacturer = "KWZ";
  f.productCode = 0x2701;
  f.serialNumber = 0x01020304;
  f.modelName = "KW27Q Series";
  f.serialText = "AB12CD34EF56";
  const auto e = platform::buildEdid(f);
  ASSERT_EQ(e.size(), 128u);
  uint8_t sum = 0;
  for (uint8_t b : e) sum = static_cast<uint8_t>(sum + b);
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(e[8], 0x2E);  // K=11 W=23 Z=26 -> 0 01011 10111 11010
  EXPECT_EQ(e[9], 0xFA);
  // The product code is stored low byte first: 0x2701 gives 01, then 27.
  EXPECT_EQ(e[10], 0x01);
  EXPECT_EQ(e[11], 0x27);
  EXPECT_EQ(e[12], 0x04);
  EXPECT_EQ(e[54 + 18 + 3], 0xFF);
  EXPECT_EQ(std::string(e.begin() + 54 + 36 + 5, e.begin() + 54 + 36 + 17), "KW27Q Series");
  // Twelve characters leave one of the 13 text bytes for the line feed.
  EXPECT_EQ(e[54 + 36 + 17], 0x0A);
}
