/*
 * Returns the text of a DXF file only after a chain of checks: the path is resolved to its real
 * location, which must be a regular file with the right extension and must have been picked in the
 * dialog. The file is then opened, checked once more and read through one descriptor, so the last
 * check and the read concern the same file.
 */
#include "commands/dxf_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "commands/data_files/file_io.hpp"

namespace corralix::commands {

namespace {

// Looks at the last path component only and ignores ASCII case: "/a/Lot.DXF" passes,
// "/a/lot.dxf.txt" does not.
bool has_dxf_extension(const std::string& canonical) {
  std::size_t slash = canonical.rfind('/');
  std::string name = canonical.substr(slash == std::string::npos ? 0 : slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;  // no extension, or a bare ".dxf"
  std::string ext = name.substr(dot + 1);
  if (ext.size() != 3) return false;
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext == "dxf";
}

}  // namespace

Result<std::string> read_dxf_file(const std::string& path,
                                  const std::function<bool(std::string_view)>& was_picked) {
  using R = Result<std::string>;
  constexpr const char* kNotRegular = "DXF path is not a regular file";
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) {
    return R::failure("Invalid DXF path: " + data_files::os_error_text(errno));
  }
  std::string canonical = resolved;
  struct stat st;
  if (::lstat(canonical.c_str(), &st) != 0) return R::failure(data_files::os_error_text(errno));
  if (!S_ISREG(st.st_mode)) return R::failure(kNotRegular);
  if (!has_dxf_extension(canonical)) return R::failure("Only .dxf files are allowed");
  // An empty callback refuses every path; testing it first also avoids the exception an empty
  // std::function throws when called. The path counts as picked in either its given or its
  // resolved form.
  if (!was_picked || !(was_picked(path) || was_picked(canonical))) {
    return R::failure("DXF path was not picked in the open dialog in this session");
  }
  // Opened without blocking and checked again, so a file swapped for a FIFO or a device after
  // the checks above is still refused.
  int fd = ::open(canonical.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return R::failure("Failed to read DXF file: " + data_files::os_error_text(errno));
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return R::failure(kNotRegular);
  }
  auto text = data_files::read_text_from_fd(fd);
  ::close(fd);
  if (!text) return R::failure("Failed to read DXF file: " + text.error());
  return text;
}

}  // namespace corralix::commands
