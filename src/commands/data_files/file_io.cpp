/*
 * Reads whole text files, checking that they are UTF-8, and replaces files so that a reader sees
 * either the old or the new content. Both writing entry points end in write_file_atomic, which
 * fills a temporary file in the target's folder and renames it over the target. System failures
 * are turned into text by os_error_text, and errno is taken right after the failing call, before
 * another call can change it.
 */
#include "commands/data_files/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace corralix::data_files {

namespace fs = std::filesystem;

#ifdef CORRALIX_TEST_SEAMS
namespace {
// Bytes that each write_all may write before it fails; -1 means no limit.
std::atomic<long long> g_fail_after{-1};
}
namespace test_seams {
void fail_writes_after(std::optional<std::size_t> bytes) {
  g_fail_after = bytes ? static_cast<long long>(*bytes) : -1;
}
}  // namespace test_seams
#endif

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) +
         ")";
}

// stat follows symbolic links, so a dangling link counts as absent, as does a path that cannot be
// reached.
bool path_exists(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

// Decodes each sequence to its code point, because the bit patterns alone would let through
// overlong forms, surrogates and values above 0x10FFFF. For example C0 80 decodes to 0, which is
// below 0x80 and so refused in two bytes.
bool valid_utf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    // Fast path over ASCII, eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      // The mask tests the top bit of all eight bytes at once; one set bit sends the block to the
      // slow path.
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p >= end) break;
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid; this check also keeps p[k] within
    // bounds.
    if (end - p < len) return false;
    for (int k = 1; k < len; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[k] & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    p += len;
  }
  return true;
}

// Owns one descriptor and closes it on scope exit; a negative value stands for a failed open and
// is left alone.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

// Returns 0 or an errno value. write may take fewer bytes than asked, so it is repeated from where
// it stopped.
int write_all(int fd, const char* data, std::size_t size) {
  std::size_t limit = size;
#ifdef CORRALIX_TEST_SEAMS
  long long fail_after = g_fail_after.load();
  if (fail_after >= 0 && static_cast<std::size_t>(fail_after) < size) {
    limit = static_cast<std::size_t>(fail_after);
  }
#endif
  std::size_t done = 0;
  while (done < limit) {
    ssize_t n = ::write(fd, data + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return limit < size ? EIO : 0;
}

}  // namespace

Result<std::string> read_text_from_fd(int fd) {
  std::string out;
  struct stat st;
  // The size is only a hint for the allocation; the loop reads until the end, so a file that grows
  // or reports size 0 is still read in full.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Result<std::string>::failure(os_error_text(errno));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  if (!valid_utf8(out)) {
    return Result<std::string>::failure("stream did not contain valid UTF-8");
  }
  return out;
}

Result<std::string> read_text_file(const fs::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Result<std::string>::failure(os_error_text(errno));
  return read_text_from_fd(fd.get());
}

Status write_file_atomic(const fs::path& path, const std::string& text) {
  static std::atomic<unsigned> counter{0};
  fs::path folder = path.parent_path();
  // A bare file name has no parent path, and an empty one would put the temporary file in the root
  // folder.
  if (folder.empty()) folder = ".";
  fs::path temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    std::string name(1, '.');
    name += path.filename().string();
    name += ".tmp-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    temp = folder / name;
    // O_EXCL refuses a name that is already taken, so no existing file is overwritten; the counter
    // then supplies another name. Errors other than EEXIST end the attempts at once.
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) return Status::failure(os_error_text(errno));
  }
  if (raw < 0) return Status::failure(os_error_text(EEXIST));
  Fd fd(raw);
  int err = write_all(fd.get(), text.data(), text.size());
  // The content must be on disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  // close can report a late write error, so its result counts. release() comes first to keep the
  // destructor from closing the same number again.
  if (err == 0 && ::close(fd.release()) != 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return Status::failure(os_error_text(err));
  }
  // Make the rename itself durable; a failure here changes nothing already on disk.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return ok_status();
}

// Copies raw bytes without the UTF-8 check, so a damaged file arrives unchanged.
Status copy_file_atomic(const fs::path& from, const fs::path& to) {
  Fd fd(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Status::failure(os_error_text(errno));
  std::string bytes;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::failure(os_error_text(errno));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  return write_file_atomic(to, bytes);
}

}  // namespace corralix::data_files
