#pragma once
// A fresh folder of the test's own under the temporary folder, removed with its content.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrel_core::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel_test_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Names of the files in a folder, sorted; empty when it does not exist.
inline std::vector<std::string> file_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Names of the cache files in every run's subfolder of a cache folder, sorted.
inline std::vector<std::string> cache_file_names(const std::filesystem::path& cache_folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& run : std::filesystem::directory_iterator(cache_folder, ec)) {
    if (!run.is_directory()) continue;
    for (const auto& name : file_names(run.path())) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tavrel_core::testing
