#pragma once
// The platform's file and folder pickers behind one interface. Each call is modal and gives
// the choice, nothing when the user cancelled, or an error text. An empty path is no choice:
// alone it counts as a cancel (it would name the working folder), and among picked files it
// is left out.

#include <deque>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shell {

struct FileFilter {
  std::string name;                     // shown to the user, e.g. "Image"
  std::vector<std::string> extensions;  // without the dot, e.g. "png"
  bool operator==(const FileFilter&) const = default;
};

template <class T>
using DialogResult = std::expected<std::optional<T>, std::string>;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  DialogResult<std::vector<std::filesystem::path>> open_files(const FileFilter& filter);
  DialogResult<std::filesystem::path> pick_folder();
  DialogResult<std::filesystem::path> save_file(const FileFilter& filter, std::string_view suggested_name);

 private:
  // What the picker itself answers.
  virtual DialogResult<std::vector<std::filesystem::path>> choose_files(const FileFilter& filter) = 0;
  virtual DialogResult<std::filesystem::path> choose_folder() = 0;
  virtual DialogResult<std::filesystem::path> choose_save_file(const FileFilter& filter,
                                                               std::string_view suggested_name) = 0;
};

// The desktop's pickers through zenity, run as a child process.
class ZenityDialogs final : public Dialogs {
 public:
  explicit ZenityDialogs(std::string program = "zenity") : program_(std::move(program)) {}

 private:
  DialogResult<std::vector<std::filesystem::path>> choose_files(const FileFilter& filter) override;
  DialogResult<std::filesystem::path> choose_folder() override;
  DialogResult<std::filesystem::path> choose_save_file(const FileFilter& filter,
                                                       std::string_view suggested_name) override;

  std::string program_;
};

// zenity's filters match case-sensitively, so each extension is spelled as a pattern that
// takes either case: "png" -> "*.[pP][nN][gG]". Gives "NAME | PATTERN PATTERN ...".
std::string zenity_filter(const FileFilter& filter);

// Answers the calls from a script, in order, and records what was asked.
class ScriptedDialogs final : public Dialogs {
 public:
  struct OpenFiles {
    FileFilter filter;
  };
  struct PickFolder {};
  struct SaveFile {
    FileFilter filter;
    std::string suggested_name;
  };
  using Request = std::variant<OpenFiles, PickFolder, SaveFile>;

  void answer_open_files(DialogResult<std::vector<std::filesystem::path>> answer);
  void answer_pick_folder(DialogResult<std::filesystem::path> answer);
  void answer_save_file(DialogResult<std::filesystem::path> answer);

  const std::vector<Request>& requests() const { return requests_; }

 private:
  DialogResult<std::vector<std::filesystem::path>> choose_files(const FileFilter& filter) override;
  DialogResult<std::filesystem::path> choose_folder() override;
  DialogResult<std::filesystem::path> choose_save_file(const FileFilter& filter,
                                                       std::string_view suggested_name) override;

  std::deque<DialogResult<std::vector<std::filesystem::path>>> open_answers_;
  std::deque<DialogResult<std::filesystem::path>> folder_answers_;
  std::deque<DialogResult<std::filesystem::path>> save_answers_;
  std::vector<Request> requests_;
};

}  // namespace shell
