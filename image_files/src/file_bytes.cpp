#include "file_bytes.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "image_files/huge_pages.hpp"

namespace image_files {

namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

Error refused(const struct stat& info) {
  return Error::image(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file");
}

}  // namespace

Result<FileBytes> FileBytes::read(const std::filesystem::path& path) {
  const auto failed = [] { return std::unexpected(Error::image(std::strerror(errno))); };
  struct stat info {};
  // Opening a device can act on it (a serial line's reset), so anything but a regular file is
  // refused before it is opened; the descriptor is checked again for a file swapped meanwhile.
  if (::stat(path.c_str(), &info) != 0) return failed();
  if (!S_ISREG(info.st_mode)) return std::unexpected(refused(info));
  // Without O_NONBLOCK, opening a named pipe waits for a writer for ever.
  Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0) return failed();
  if (!S_ISREG(info.st_mode)) return std::unexpected(refused(info));
  const int flags = ::fcntl(file.fd, F_GETFL);
  if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failed();
  // Anonymous memory asked for in huge pages where the system has them: faulting in a
  // large file's buffer 4 KiB at a time cost more than decoding an uncompressed image.
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t mapped = size == 0 ? 1 : size;
  void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return failed();
  FileBytes bytes(static_cast<std::uint8_t*>(memory), 0, mapped);
  advise_huge_pages(memory, mapped);
  // A file that shrinks meanwhile gives what it still has; one that grows, its old size.
  while (bytes.size_ < size) {
    const ssize_t n = ::read(file.fd, bytes.data_ + bytes.size_, size - bytes.size_);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed();
    }
    bytes.size_ += static_cast<std::size_t>(n);
  }
  return bytes;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(other.size_), mapped_(other.mapped_) {}

FileBytes::~FileBytes() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
}

}  // namespace image_files
