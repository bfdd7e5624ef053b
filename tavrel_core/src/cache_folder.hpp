#pragma once
// The disk cache's folder, shared by every running program ("tavrel_cache" under the
// temporary folder), and the subfolder of one run in it that holds that run's cache files.
// A run holds a lock (flock) on its subfolder for as long as it lives; a subfolder whose
// lock can be taken belongs to a run that has ended without cleaning up.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "file_descriptor.hpp"
#include "tavrel_core/error.hpp"

namespace tavrel_core::cache_folder {

class CacheFolder {
 public:
  // `root` is the shared folder; empty means there is no cache at all. `tag` tells this
  // run's subfolder apart from those of other runs with the same process id.
  CacheFolder(std::filesystem::path root, std::uint64_t tag);
  CacheFolder(const CacheFolder&) = delete;
  CacheFolder& operator=(const CacheFolder&) = delete;
  // Removes this run's subfolder with whatever is left in it.
  ~CacheFolder();

  // This run's subfolder, ready for files: made again (with the checks of the shared
  // folder, and locked) when it is missing, for example after a cleaner removed it.
  Result<std::filesystem::path> ready();

  // Removes the subfolders of runs that have ended. Those of running programs, this one's
  // included, stay; so does anything in the shared folder that is not a subfolder.
  void remove_ended_runs() const;

  // This run's subfolder, whether it exists yet or not; empty when there is no cache.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path root_;
  std::string name_;
  std::filesystem::path path_;
  // The subfolder as created, with its lock held.
  FileDescriptor locked_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace tavrel_core::cache_folder
