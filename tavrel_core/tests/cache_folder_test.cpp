/*
 * Checks the life of a run's private folder inside the shared cache folder: ready() makes and
 * locks it, or makes it again, the destructor removes it, and remove_ended_runs() clears folders
 * whose run is gone. The lock tells a living run from an ended one, so some tests use child
 * processes that can be killed or left waiting while they hold it. Others put links in place of
 * the folders and check that nothing is written through them.
 */
#include "cache_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "child_process.hpp"
#include "temp_folder.hpp"

namespace tavrel_core::cache_folder {
namespace {

using tavrel_core::testing::file_names;
using tavrel_core::testing::TempFolder;
using tavrel_core::testing::WaitingChild;

mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  // A missing path gives 0, which no expected mode matches.
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Whether somebody holds the folder's lock, as a starting run would find out.
bool locked(const std::filesystem::path& folder) {
  // An flock lock belongs to the open file description, so this separate open conflicts with the
  // holder even within the same process.
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
}

TEST(CacheFolder, ARunsFolderIsPrivateLockedAndMadeAgainWhenRemoved) {
  const struct {
    const char* what;
    void (*remove)(const std::filesystem::path& root, const std::filesystem::path& run);
  } cases[] = {
      {"nothing removed", [](const auto&, const auto&) {}},
      {"the run's folder removed", [](const auto&, const auto& run) { std::filesystem::remove_all(run); }},
      {"the whole cache folder removed", [](const auto& root, const auto&) { std::filesystem::remove_all(root); }},
      {"the cache folder opened to others",
       [](const auto& root, const auto&) { std::filesystem::permissions(root, std::filesystem::perms::all); }},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    const auto root = temp.path() / "tavrel_cache";
    CacheFolder folder(root, 7);
    // The path is known from construction, but the folder exists only once ready() has succeeded.
    ASSERT_EQ(folder.ready(), folder.path()) << c.what;
    EXPECT_EQ(folder.path().parent_path(), root);
    c.remove(root, folder.path());
    // Each row must end in the same state: the same path, both folders at 0700 and the lock held.
    // A remade folder is a new directory, so the lock on the removed one does not cover it.
    auto again = folder.ready();
    ASSERT_TRUE(again) << c.what;
    EXPECT_EQ(*again, folder.path()) << c.what;
    EXPECT_EQ(mode_of(root), 0700u) << c.what;
    EXPECT_EQ(mode_of(folder.path()), 0700u) << c.what;
    EXPECT_TRUE(locked(folder.path())) << c.what;
  }
}

TEST(CacheFolder, RefusesALinkInPlaceOfEitherFolder) {
  const struct {
    const char* what;
    bool link_root;
  } cases[] = {{"the cache folder", true}, {"the run's folder", false}};
  for (const auto& c : cases) {
    TempFolder temp;
    const auto root = temp.path() / "tavrel_cache";
    const auto elsewhere = temp.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    // Constructing creates neither folder, which leaves room to put a link at either path first.
    CacheFolder folder(root, 7);
    if (c.link_root) {
      std::filesystem::create_directory_symlink(elsewhere, root);
    } else {
      std::filesystem::create_directory(root);
      std::filesystem::create_directory_symlink(elsewhere, folder.path());
    }
    EXPECT_FALSE(folder.ready()) << c.what;
    EXPECT_TRUE(file_names(elsewhere).empty()) << c.what;
  }
}

TEST(CacheFolder, RemovedWithTheRun) {
  TempFolder temp;
  std::filesystem::path path;
  {
    CacheFolder folder(temp.path() / "tavrel_cache", 7);
    // Copied, because the path is still needed after the folder object is destroyed.
    path = folder.ready().value();
    // A file inside makes the destructor remove a folder that is not empty.
    std::ofstream(path / "123") << "x";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "tavrel_cache"));
}

// A run in a child process: its folder made, one file in it, and the folder kept (the
// child ends without running destructors).
std::function<bool()> run_with_a_file(std::filesystem::path root, std::uint64_t tag) {
  // The root is moved into the function, which outlives this call.
  return [root = std::move(root), tag] {
    // Never deleted: a local object would be destroyed when this function returns, removing the
    // folder and giving up the lock while the child still waits.
    auto* folder = new CacheFolder(root, tag);
    auto path = folder->ready();
    return path && std::ofstream(*path / "123").put('x').good();
  };
}

TEST(CacheFolder, AStartRemovesWhatEndedRunsLeftAndNothingElse) {
  TempFolder temp;
  const auto root = temp.path() / "tavrel_cache";
  WaitingChild killed(run_with_a_file(root, 1));
  WaitingChild running(run_with_a_file(root, 2));
  ASSERT_TRUE(killed.ready() && running.ready());
  // Also waits for the child to be gone, so its lock is released before the clean-up below looks
  // at it.
  killed.kill();
  CacheFolder own(root, 3);
  ASSERT_TRUE(own.ready());
  std::ofstream(root / "4567") << "not a run's folder";
  std::filesystem::create_directory(temp.path() / "elsewhere");
  std::ofstream(temp.path() / "elsewhere" / "kept") << "x";
  std::filesystem::create_directory_symlink(temp.path() / "elsewhere", root / "link");
  const auto before = file_names(root);
  // The folders of the killed, running and own runs, the plain file "4567" and the link.
  ASSERT_EQ(before.size(), 5u);

  // Its ready() is never called, so it adds no folder of its own to the counts.
  CacheFolder starting(root, 4);
  starting.remove_ended_runs();
  // The killed child's folder went; the running child's kept its file.
  std::vector<std::string> runs;
  for (const auto& name : file_names(root)) {
    // Folder names end in the run's tag, padded to sixteen digits, which tells the children apart.
    if (name.ends_with("0000000000000001")) runs.push_back("killed");
    if (name.ends_with("0000000000000002") && file_names(root / name) == std::vector<std::string>{"123"}) {
      runs.push_back("running");
    }
  }
  EXPECT_EQ(runs, std::vector<std::string>{"running"});
  // Five entries less the killed child's folder.
  EXPECT_EQ(file_names(root).size(), 4u);
  EXPECT_TRUE(std::filesystem::exists(own.path()));
  EXPECT_TRUE(std::filesystem::exists(root / "4567"));
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "elsewhere" / "kept"));

  // Once the other run has ended (without cleaning up), the next start removes its folder.
  running.end();
  starting.remove_ended_runs();
  // Own folder, plain file and link remain.
  EXPECT_EQ(file_names(root).size(), 3u);
  EXPECT_TRUE(std::filesystem::exists(own.path()));
}

}  // namespace
}  // namespace tavrel_core::cache_folder
