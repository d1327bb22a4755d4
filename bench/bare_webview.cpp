// Baseline for bench/startup.mjs: a bare WebKitGTK window with one message handler and nothing
// else. Its page reports when its scripts had run (the start of DOMContentLoaded, the point the
// window's figure is taken at too) and the median round trip of an empty message answered by
// evaluate_javascript (median of batch means: the page's clock is coarse), timed after the quiet
// spell whose script the first argument gives, then the program prints that JSON line and ends.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kPage = R"HTML(<!doctype html><html><body><script>
const loaded = new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve));
const times = [];
let pending = null;
window.__pong = () => { const r = pending; pending = null; r(); };
async function roundTrip() {
  return new Promise((resolve) => { pending = resolve; window.webkit.messageHandlers.bench.postMessage('ping'); });
}
(async () => {
  await loaded;
  // A page loaded from a string has no navigation entry; the older timing names the same point.
  const nav = performance.getEntriesByType('navigation')[0];
  const first = nav ? performance.timeOrigin + nav.domContentLoadedEventStart
                    : performance.timing.domContentLoadedEventStart;
  // The quiet spell bench/startup.mjs hands over (the one its window's page waits for).
  /*SETTLE*/
  for (let i = 0; i < 200; i++) await roundTrip();
  for (let batch = 0; batch < 15; batch++) {
    const t = performance.now();
    for (let i = 0; i < 50; i++) await roundTrip();
    times.push((performance.now() - t) / 50);
  }
  times.sort((a, b) => a - b);
  window.webkit.messageHandlers.bench.postMessage(JSON.stringify({ firstScriptEpochMs: first, medianRoundTripMs: times[times.length >> 1] }));
})();
</script></body></html>)HTML";

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = jsc_value_to_string(value);
  if (g_strcmp0(text, "ping") == 0) {
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "window.__pong()", -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  } else {
    std::printf("%s\n", text);
    std::fflush(stdout);
    gtk_main_quit();
  }
  g_free(text);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  WebKitWebView* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_message), view);
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  std::string page = kPage;
  if (argc > 1) page.replace(page.find("/*SETTLE*/"), 10, argv[1]);
  webkit_web_view_load_html(view, page.c_str(), "http://localhost/");
  gtk_main();
  return 0;
}
