#include "cache_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "cache_file.hpp"

namespace tavrel_core::cache_folder {

namespace {

CoreError last_error() { return CoreError::io_from_errno(errno); }

// A subfolder of `root`, opened without following a link; only one of our own.
FileDescriptor open_subfolder(int root, const std::string& name) {
  FileDescriptor fd(::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (fd.valid() && (::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid())) fd.reset();
  return fd;
}

}  // namespace

CacheFolder::CacheFolder(std::filesystem::path root, std::uint64_t tag) : root_(std::move(root)) {
  if (root_.empty()) return;
  // Never a number, so never taken for a cache file's name.
  name_ = fmt::format("{}-{:016x}", ::getpid(), tag);
  path_ = root_ / name_;
}

CacheFolder::~CacheFolder() {
  if (!locked_.valid()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Result<std::filesystem::path> CacheFolder::ready() {
  if (root_.empty()) return std::unexpected(CoreError::io_from_errno(ENOENT));
  auto root = cache_file::open_folder(root_);
  if (!root) return std::unexpected(root.error());
  struct stat st {};
  if (locked_.valid() && ::fstatat(root->get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      st.st_dev == device_ && st.st_ino == inode_) {
    return path_;
  }
  // Made and locked under the shared folder's lock, which a starting run takes to look for
  // ended runs: it never sees this subfolder made but not yet locked.
  if (::flock(root->get(), LOCK_EX) != 0) return std::unexpected(last_error());
  if (::mkdirat(root->get(), name_.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(last_error());
  FileDescriptor folder = open_subfolder(root->get(), name_);
  if (!folder.valid()) return std::unexpected(CoreError::io_from_errno(errno != 0 ? errno : EACCES));
  if (::fstat(folder.get(), &st) != 0) return std::unexpected(last_error());
  if ((st.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0) return std::unexpected(last_error());
  if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) return std::unexpected(last_error());
  locked_ = std::move(folder);
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return path_;
  // The shared folder's lock goes with its descriptor.
}

void CacheFolder::remove_ended_runs() const {
  if (root_.empty()) return;
  FileDescriptor root(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!root.valid() || ::fstat(root.get(), &st) != 0 || st.st_uid != ::geteuid()) return;
  if (::flock(root.get(), LOCK_EX) != 0) return;
  // Claimed under the shared folder's lock: the lock of each ended run is taken and kept,
  // so that no other starting run removes the same folder while this one does.
  std::vector<std::pair<std::filesystem::path, FileDescriptor>> ended;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == name_ || !entry.is_directory(ec) || entry.is_symlink(ec)) continue;
    FileDescriptor folder = open_subfolder(root.get(), name);
    if (!folder.valid() || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ended.emplace_back(entry.path(), std::move(folder));
  }
  ::flock(root.get(), LOCK_UN);
  for (const auto& [path, lock] : ended) std::filesystem::remove_all(path, ec);
}

}  // namespace tavrel_core::cache_folder
