/*
 * Runs a program to its end, without a shell in between, and returns its output, error output and
 * exit code. run_process prepares the path, arguments and environment, forks, drains both output
 * pipes and then reaps the child. A third pipe carries errno back when exec fails, which tells a
 * program that could not start from one that itself exits with 127. The call blocks without a time
 * limit.
 */
#include "shell/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace shell {
namespace {

// Owns one descriptor, with -1 for none, so reset may be called repeatedly. A copy would close the
// same descriptor twice.
struct Fd {
  int fd = -1;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

bool make_pipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  // Close-on-exec keeps the pipe ends out of the new program. Descriptors made by dup2 lack the
  // flag, so its stdout and stderr survive.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end.fd = fds[0];
  write_end.fd = fds[1];
  return true;
}

// A name with a slash is returned untested, and exec reports any failure. Otherwise PATH is tried
// in order, an empty entry meaning the current directory: "/a::/b" tries /a, . and /b. An empty
// result means not found.
std::string find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    std::string candidate = fmt::format("{}/{}", dir.empty() ? "." : dir, name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Extra entries win by name: with HOME=/x in extra, the inherited HOME is left out rather than
// listed twice.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    for (const auto& x : extra) replaced = replaced || name_of(x) == name_of(entry);
    if (!replaced) env.emplace_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The result points into the strings, so they must stay unchanged until exec. The final null ends
// the array for execve.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

std::expected<ProcessOutput, std::string> run_process(const std::vector<std::string>& argv,
                                                      const std::vector<std::string>& extra_env) {
  if (argv.empty()) return std::unexpected(std::string("no program given"));
  const std::string program = find_program(argv[0]);
  if (program.empty()) return std::unexpected(fmt::format("{} was not found", argv[0]));

  // Everything the child needs is made before fork: it may only call async-signal-safe code.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = merged_environment(extra_env);
  std::vector<char*> arg_ptrs = pointers(args);
  std::vector<char*> env_ptrs = pointers(env);

  Fd out_r, out_w, err_r, err_w, exec_r, exec_w;
  if (!make_pipe(out_r, out_w) || !make_pipe(err_r, err_w) || !make_pipe(exec_r, exec_w)) {
    return std::unexpected(fmt::format("cannot make a pipe: {}", std::strerror(errno)));
  }
  const pid_t pid = ::fork();
  if (pid < 0) return std::unexpected(fmt::format("cannot fork: {}", std::strerror(errno)));
  if (pid == 0) {
    // The child reads end of file instead of taking the parent's input.
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
    ::dup2(out_w.fd, STDOUT_FILENO);
    ::dup2(err_w.fd, STDERR_FILENO);
    ::execve(program.c_str(), arg_ptrs.data(), env_ptrs.data());
    const int code = errno;
    [[maybe_unused]] auto n = ::write(exec_w.fd, &code, sizeof code);
    ::_exit(127);
  }
  // The parent must drop its write ends, or its reads would never see end of file.
  out_w.reset();
  err_w.reset();
  exec_w.reset();

  ProcessOutput result;
  // Both pipes are watched together: reading one to its end first could hang once the child fills
  // the other.
  pollfd fds[2] = {{out_r.fd, POLLIN, 0}, {err_r.fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips negative descriptors. The Fd object still closes the real one.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  int exec_errno = 0;
  // A successful exec closes the write end and this reads nothing; a whole int arrives only when
  // exec failed.
  if (::read(exec_r.fd, &exec_errno, sizeof exec_errno) == static_cast<ssize_t>(sizeof exec_errno)) {
    return std::unexpected(fmt::format("cannot run {}: {}", program, std::strerror(exec_errno)));
  }
  if (WIFSIGNALED(status)) {
    return std::unexpected(fmt::format("{} was ended by signal {}", argv[0], WTERMSIG(status)));
  }
  result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace shell
