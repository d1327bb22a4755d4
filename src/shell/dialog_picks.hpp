#pragma once
// The paths the native open dialog returned in this run. `read_dxf_file` reads only such a path,
// so the page cannot have the host read an arbitrary file. The application registers one
// DialogPicks in its managed state; the dialog plug-in remembers every path it returns.

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace corralix::shell {

class DialogPicks {
 public:
  void remember_picked_path(std::string path) {
    std::lock_guard lock(mutex_);
    paths_.insert(std::move(path));
  }
  bool was_picked(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return paths_.find(path) != paths_.end();
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> paths_;
};

}  // namespace corralix::shell
