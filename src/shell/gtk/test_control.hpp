#pragma once
// Test-only seam: a control server on 127.0.0.1 through which the desktop tests drive the real
// window (run a script in the page, read the window, take a snapshot, answer dialogs, send events,
// ask to close). Compiled only into test builds; started only when CORRALIX_TEST_CONTROL_FILE
// names the file that receives the server's port.
#ifdef CORRALIX_TEST_SEAMS

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/backend.hpp"

namespace corralix::shell::gtk {

class TestControl {
 public:
  virtual ~TestControl() = default;
};

std::unique_ptr<TestControl> start_test_control(
    Backend& backend, BackendHost& host, std::function<WebKitWebView*(const std::string&)> view,
    std::function<GtkWidget*(const std::string&)> window);

}  // namespace corralix::shell::gtk

#endif
