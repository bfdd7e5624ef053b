#pragma once
// Child processes for the tests that need a process of their own: one with a smaller
// file-size limit (writes then fail as on a full disk), one that is killed without warning.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace tavrel_core::testing {

// Runs `body` in a forked child and returns what it returned: empty for success, else
// what went wrong. Any other end of the child is reported as such.
inline std::string in_child(const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    ::close(pipe_fds[0]);
    const std::string failure = body();
    const auto written = ::write(pipe_fds[1], failure.data(), failure.size());
    ::_exit(written == static_cast<ssize_t>(failure.size()) ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string failure;
  char chunk[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0) break;
    failure.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the child did not end normally)";
  return failure;
}

// In a child: files can grow to `bytes` and no further; a write beyond fails (EFBIG) instead
// of ending the process, as a write to a full disk fails. The limit can be raised again.
inline bool limit_file_size(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// A child that runs `setup`, tells the parent it is done, and then waits: until it is killed
// or until the parent lets it end.
class WaitingChild {
 public:
  explicit WaitingChild(const std::function<bool()>& setup) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const char ok = setup() ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
      char any;
      (void)!::read(release[0], &any, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char ok = 'n';
    ready_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
    release_ = release[1];
  }
  WaitingChild(const WaitingChild&) = delete;
  WaitingChild& operator=(const WaitingChild&) = delete;
  ~WaitingChild() {
    if (pid_ > 0) end();
  }

  bool ready() const { return ready_; }
  void kill() {
    ::kill(pid_, SIGKILL);
    reap();
  }
  // Lets the child end by itself.
  void end() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    reap();
  }

 private:
  void reap() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (release_ >= 0) ::close(release_);
    release_ = -1;
  }

  pid_t pid_ = -1;
  int release_ = -1;
  bool ready_ = false;
};

}  // namespace tavrel_core::testing
