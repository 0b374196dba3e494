/*
 * Makes a uniquely named temporary folder for a test and deletes it with its contents at the end,
 * even if the test took away write permissions inside it.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace quorvane::test_support {

namespace fs = std::filesystem;

namespace {

// The running test's name, in characters a file name may hold; "test" outside a test.
std::string test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  // Names of parameterised tests contain slashes, which would otherwise split the folder name into
  // several path parts.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

void make_owner_writable(const fs::path& root) {
  std::error_code ignored;
  // The root comes first, since the walk below cannot list a folder it may not read.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows symlinks, so a link could alter a file outside the folder.
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / ("quorvane-" + test_name() + "-XXXXXX")).string();
  // mkdtemp() replaces the X's in place, so `pattern` then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code failed;
  fs::remove_all(path_, failed);
  if (!failed) return;
  make_owner_writable(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace quorvane::test_support
