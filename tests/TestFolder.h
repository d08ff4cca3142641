#pragma once
// A folder of the running test's own, <tmp>/burrow-<kind>-<pid>-<test name>:
// empty when the fixture is made, gone with its contents when the fixture
// goes (after giving back any permission the test took away), so parallel
// runs and checkouts never share one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class TestFolder {
 public:
  explicit TestFolder(const std::string& kind)
      : mPath(std::filesystem::temp_directory_path() /
              ("burrow-" + kind + "-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(mPath, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return mPath; }

 private:
  std::filesystem::path mPath;
};
