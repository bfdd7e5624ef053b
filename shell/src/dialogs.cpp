/*
 * Asks the user for files or folders and reduces each outcome to one of three: an error, a cancel
 * (an empty optional) or paths. The public calls on Dialogs go through the backend's choose_
 * methods and turn empty paths into a cancel, so callers meet the same rule with either backend.
 * One backend runs zenity and reads its exit code and output; the other records the request and
 * hands out answers that must have been queued beforehand.
 */
#include "shell/dialogs.hpp"

#include <fmt/format.h>

#include <cctype>

#include "shell/process.hpp"

namespace shell {
namespace {

// What zenity's exit says: 0 a choice (its output), 1 a cancel unless it could not open a
// display, anything else an error.
std::expected<std::optional<std::string>, std::string> run_zenity(const std::string& program,
                                                                  std::vector<std::string> args) {
  args.insert(args.begin(), program);
  // GLib's in-memory settings backend keeps the dialog from reading or changing the user's stored
  // settings.
  auto run = run_process(args, {"GSETTINGS_BACKEND=memory"});
  if (!run) return std::unexpected(run.error());
  auto trimmed_err = run->err;
  // Trimming lets whitespace-only output count as empty when the error text is built. The cast
  // matters because isspace is undefined for negative char values.
  while (!trimmed_err.empty() && std::isspace(static_cast<unsigned char>(trimmed_err.back()))) {
    trimmed_err.pop_back();
  }
  if (run->exit_code == 0) return std::optional<std::string>(std::move(run->out));
  if (run->exit_code == 1 && trimmed_err.find("cannot open display") == std::string::npos) {
    return std::optional<std::string>();
  }
  return std::unexpected(trimmed_err.empty()
                             ? fmt::format("zenity exited with code {}", run->exit_code)
                             : fmt::format("zenity exited with code {}: {}", run->exit_code, trimmed_err));
}

// Splits at newlines and drops empty lines: "/a\n\n/b\n" gives /a and /b. Without a final newline,
// the rest of the text is the last line.
std::vector<std::filesystem::path> lines(std::string_view text) {
  std::vector<std::filesystem::path> out;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty()) out.emplace_back(std::string(line));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  }
  return out;
}

// Keeps the first path only; a successful exit that printed no path counts as a cancel.
DialogResult<std::filesystem::path> one_path(std::expected<std::optional<std::string>, std::string> r) {
  if (!r) return std::unexpected(r.error());
  if (!*r) return std::optional<std::filesystem::path>();
  auto paths = lines(**r);
  if (paths.empty()) return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(std::move(paths.front()));
}

// Answers leave in the order they were queued. An empty queue is an error, not a cancel, so a test
// that forgot to script an answer can tell.
template <class T>
T take(std::deque<T>& answers, std::string_view what) {
  if (answers.empty()) return std::unexpected(fmt::format("no {} answer scripted", what));
  T a = std::move(answers.front());
  answers.pop_front();
  return a;
}

DialogResult<std::filesystem::path> empty_as_cancel(DialogResult<std::filesystem::path> chosen) {
  if (chosen && *chosen && (*chosen)->empty()) return std::optional<std::filesystem::path>();
  return chosen;
}

}  // namespace

DialogResult<std::vector<std::filesystem::path>> Dialogs::open_files(const FileFilter& filter) {
  auto chosen = choose_files(filter);
  if (!chosen || !*chosen) return chosen;
  // Empty paths go one by one, and a list left with none becomes a cancel, so a returned list
  // holds at least one path.
  std::erase_if(**chosen, [](const std::filesystem::path& p) { return p.empty(); });
  if ((*chosen)->empty()) return std::optional<std::vector<std::filesystem::path>>();
  return chosen;
}

DialogResult<std::filesystem::path> Dialogs::pick_folder() { return empty_as_cancel(choose_folder()); }

DialogResult<std::filesystem::path> Dialogs::save_file(const FileFilter& filter, std::string_view suggested_name) {
  return empty_as_cancel(choose_save_file(filter, suggested_name));
}

// Spells each letter in both cases so that the glob ignores case: name "Audio" with extension
// "mp3" gives "Audio | *.[mM][pP]3".
std::string zenity_filter(const FileFilter& filter) {
  std::string text = filter.name + " |";
  for (const auto& ext : filter.extensions) {
    text += " *.";
    for (char c : ext) {
      const auto u = static_cast<unsigned char>(c);
      if (std::isalpha(u)) {
        text += fmt::format("[{}{}]", static_cast<char>(std::tolower(u)), static_cast<char>(std::toupper(u)));
      } else {
        text += c;
      }
    }
  }
  return text;
}

DialogResult<std::vector<std::filesystem::path>> ZenityDialogs::choose_files(const FileFilter& filter) {
  // The separator must stay a newline, since lines() splits on it; zenity's own default is "|".
  auto r = run_zenity(program_, {"--file-selection", "--multiple", "--separator=\n",
                                 "--file-filter=" + zenity_filter(filter)});
  if (!r) return std::unexpected(r.error());
  if (!*r) return std::optional<std::vector<std::filesystem::path>>();
  auto paths = lines(**r);
  if (paths.empty()) return std::optional<std::vector<std::filesystem::path>>();
  return std::optional(std::move(paths));
}

DialogResult<std::filesystem::path> ZenityDialogs::choose_folder() {
  return one_path(run_zenity(program_, {"--file-selection", "--directory"}));
}

DialogResult<std::filesystem::path> ZenityDialogs::choose_save_file(const FileFilter& filter,
                                                                    std::string_view suggested_name) {
  // Zenity is left to ask about overwriting; nothing here checks whether the file exists.
  return one_path(run_zenity(program_, {"--file-selection", "--save", "--confirm-overwrite",
                                        fmt::format("--filename={}", suggested_name),
                                        "--file-filter=" + zenity_filter(filter)}));
}

void ScriptedDialogs::answer_open_files(DialogResult<std::vector<std::filesystem::path>> answer) {
  open_answers_.push_back(std::move(answer));
}
void ScriptedDialogs::answer_pick_folder(DialogResult<std::filesystem::path> answer) {
  folder_answers_.push_back(std::move(answer));
}
void ScriptedDialogs::answer_save_file(DialogResult<std::filesystem::path> answer) {
  save_answers_.push_back(std::move(answer));
}

DialogResult<std::vector<std::filesystem::path>> ScriptedDialogs::choose_files(const FileFilter& filter) {
  // Recorded before the answer is taken, so the request is kept even when no answer was scripted.
  requests_.emplace_back(OpenFiles{filter});
  return take(open_answers_, "open-files");
}
DialogResult<std::filesystem::path> ScriptedDialogs::choose_folder() {
  requests_.emplace_back(PickFolder{});
  return take(folder_answers_, "folder");
}
DialogResult<std::filesystem::path> ScriptedDialogs::choose_save_file(const FileFilter& filter,
                                                                      std::string_view suggested_name) {
  // The name is copied because the view may not outlive the call.
  requests_.emplace_back(SaveFile{filter, std::string(suggested_name)});
  return take(save_answers_, "save-file");
}

}  // namespace shell
