#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/WholeFile.h"
#include "tests/TestFolder.h"

using eng::WholeFile;

// Past one read's chunk, with the bytes a text read would change; a folder
// and a missing file fail instead of reading as empty.
TEST(WholeFileTest, ReadsEveryByteOrFails) {
  TestFolder dir("wholefile");
  std::string big(200000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 997) big[i] = char(i % 3 == 0 ? 0 : i % 3 == 1 ? '\r' : '\n');
  const std::string path = (dir.path() / "big.bin").string();
  std::ofstream(path, std::ios::binary) << big;
  std::string text;
  ASSERT_TRUE(WholeFile::Read(path, text));
  EXPECT_EQ(text, big);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WholeFile::Read(path, bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
  for (const std::string& bad : {dir.path().string(), (dir.path() / "absent").string()}) {
    text = "left over";
    EXPECT_FALSE(WholeFile::Read(bad, text)) << bad;
  }
}
