/*
 * Checks the file dialogs without a desktop, using a fake zenity program and scripted answers. The
 * fake is a shell script that records how it was called and plays back a set output and exit code,
 * so a test can check both the command line and the reading of the reply. Results have two levels,
 * which is why they are unwrapped twice: the outer one holds a value or an error, and the inner
 * one is empty when nothing was chosen.
 */
#include "shell/dialogs.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "temp_dir.hpp"

namespace shell {
namespace {

using testing::TempDir;

// Each letter becomes a pair in brackets so that a file named in capitals matches too. A digit has
// no case and stays as it is: mp4 gives [mM][pP]4.
TEST(ZenityFilter, SpellsEveryExtensionInEitherCase) {
  EXPECT_EQ(zenity_filter({"PNG Image", {"png"}}), "PNG Image | *.[pP][nN][gG]");
  EXPECT_EQ(zenity_filter({"Image", {"jpeg", "tiff", "mp4"}}),
            "Image | *.[jJ][pP][eE][gG] *.[tT][iI][fF][fF] *.[mM][pP]4");
}

// A stand-in for zenity: records its arguments and environment one per line, then prints
// and exits as the test asks.
class FakeZenity {
 public:
  // The output and error texts go into files that the script prints with cat. Written into the
  // script itself, quotes or $(x) in them would be interpreted by the shell.
  FakeZenity(const std::string& out, const std::string& err, int code) {
    dir_.write("out.txt", out);
    dir_.write("err.txt", err);
    // "$@" in quotes keeps an argument with spaces on one line; an argument that contains a
    // newline takes two.
    const auto script = dir_.write(
        "zenity", "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (dir_.path() / "args").string() + "'\n"
                  "printf '%s' \"$GSETTINGS_BACKEND\" > '" + (dir_.path() / "env").string() + "'\n"
                  "cat '" + (dir_.path() / "out.txt").string() + "'\n"
                  "cat '" + (dir_.path() / "err.txt").string() + "' >&2\n"
                  "exit " + std::to_string(code) + "\n");
    ::chmod(script.c_str(), 0755);
  }
  // The program path points into dir_, so the fake has to stay alive while its dialogs are used.
  ZenityDialogs dialogs() const { return ZenityDialogs((dir_.path() / "zenity").string()); }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_.path() / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  TempDir dir_;
};

TEST(ZenityDialogs, PassesItsArgumentsAsAVectorAndReadsOnePathPerLine) {
  // Spaces, quotes, a semicolon and $(x) are all legal in file names and must come back unchanged;
  // only the newline separates paths.
  FakeZenity fake("/tmp/a b.png\n/tmp/$(x);'c'.PNG\n", "", 0);
  auto r = fake.dialogs().open_files({"Image", {"png"}});
  ASSERT_TRUE(r.has_value()) << r.error();
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(**r, (std::vector<std::filesystem::path>{"/tmp/a b.png", "/tmp/$(x);'c'.PNG"}));
  // The separator is itself a newline, which shows up here as the empty line after --separator=.
  EXPECT_EQ(fake.read("args"),
            "--file-selection\n--multiple\n--separator=\n\n--file-filter=Image | *.[pP][nN][gG]\n");
  // With the memory backend, GSettings keeps settings inside the process instead of storing them.
  EXPECT_EQ(fake.read("env"), "memory");
}

// The folder picker is given no filter, while saving passes both the filter and the suggested
// name.
TEST(ZenityDialogs, SaveAndFolderArguments) {
  FakeZenity save("/home/u/out.png\n", "", 0);
  auto s = save.dialogs().save_file({"PNG Image", {"png"}}, "untitled.png");
  ASSERT_TRUE(s.has_value() && s->has_value());
  EXPECT_EQ(**s, "/home/u/out.png");
  EXPECT_EQ(save.read("args"),
            "--file-selection\n--save\n--confirm-overwrite\n--filename=untitled.png\n"
            "--file-filter=PNG Image | *.[pP][nN][gG]\n");

  FakeZenity folder("/home/u/exports\n", "", 0);
  auto f = folder.dialogs().pick_folder();
  ASSERT_TRUE(f.has_value() && f->has_value());
  EXPECT_EQ(**f, "/home/u/exports");
  EXPECT_EQ(folder.read("args"), "--file-selection\n--directory\n");
}

TEST(ZenityDialogs, ExitCodesTellChoiceCancelAndError) {
  struct Case {
    std::string out, err;
    int code;
    bool error;
    bool chosen;
  };
  // Exit code 1 alone is a cancel, but with text on the error output it is a failure, as when the
  // display cannot be opened. Other nonzero codes here are errors even without any text.
  const Case cases[] = {
      {"", "", 1, false, false},                                    // cancelled
      {"", "Gtk-WARNING **: cannot open display: :9\n", 1, true, false},
      {"", "", 5, true, false},                                     // timeout or failure
      {"", "", 255, true, false},
      {"/x\n", "", 0, false, true},
  };
  for (const auto& c : cases) {
    FakeZenity fake(c.out, c.err, c.code);
    auto r = fake.dialogs().pick_folder();
    EXPECT_EQ(!r.has_value(), c.error) << c.code << " " << c.err;
    // Only a result without an error has an inner value to look at.
    if (r) {
      EXPECT_EQ(r->has_value(), c.chosen) << c.code;
    }
  }
  // A program that cannot be started must give an error, not pass for a cancel.
  auto missing = ZenityDialogs("/nonexistent/zenity").pick_folder();
  EXPECT_FALSE(missing.has_value());
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsRequests) {
  ScriptedDialogs d;
  d.answer_save_file(std::optional<std::filesystem::path>("/a.png"));
  d.answer_save_file(std::optional<std::filesystem::path>());
  d.answer_pick_folder(std::unexpected(std::string("broken")));
  EXPECT_EQ(**d.save_file({"PNG Image", {"png"}}, "untitled.png"), "/a.png");
  EXPECT_FALSE(d.save_file({"PNG Image", {"png"}}, "untitled.png")->has_value());
  EXPECT_EQ(d.pick_folder().error(), "broken");
  EXPECT_FALSE(d.open_files({"Image", {"png"}}).has_value());  // nothing scripted is an error
  // The request that had no answer is recorded as well: two saves, one folder and one open make
  // four.
  ASSERT_EQ(d.requests().size(), 4u);
  const auto* save = std::get_if<ScriptedDialogs::SaveFile>(&d.requests()[0]);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->suggested_name, "untitled.png");
}

// An empty path would name the working folder: it is no choice, whichever picker gave it.
TEST(Dialogs, AnEmptyPathIsNoChoice) {
  using Paths = std::vector<std::filesystem::path>;
  // Empty paths are dropped from a list, so {"", "/a.png", ""} leaves one path. A list with
  // nothing else in it becomes no choice, not a choice of zero files.
  ScriptedDialogs d;
  d.answer_pick_folder(std::optional<std::filesystem::path>(""));
  d.answer_save_file(std::optional<std::filesystem::path>(""));
  d.answer_open_files(std::optional<Paths>(Paths{"", "/a.png", ""}));
  d.answer_open_files(std::optional<Paths>(Paths{""}));
  const auto folder = d.pick_folder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_FALSE(folder->has_value());
  const auto saved = d.save_file({"PNG Image", {"png"}}, "untitled.png");
  ASSERT_TRUE(saved.has_value());
  EXPECT_FALSE(saved->has_value());
  const auto some = d.open_files({"Image", {"png"}});
  ASSERT_TRUE(some.has_value() && some->has_value());
  EXPECT_EQ(**some, Paths{"/a.png"});
  const auto none = d.open_files({"Image", {"png"}});
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
}

}  // namespace
}  // namespace shell
