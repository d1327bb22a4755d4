// Baseline for bench/startup.mjs: a bare WebKitGTK window with one message handler and nothing
// else. Its page reports when its scripts had run (the start of DOMContentLoaded, the point the
// window's figure is taken at too) and the mean round trip of an empty message, timed by the
// script the first argument gives (it defines meanRoundTrip), then the program prints that JSON
// line and ends. The message is answered by evaluate_javascript of one unchanging script, which
// carries nothing back; with the second argument "value", by the handler's reply instead, through
// its error path, the quickest way the web view has to carry a value back to the message's sender.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kPage = R"HTML(<!doctype html><html><body><script>
const loaded = new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve));
let pending = null;
window.__pong = () => { const r = pending; pending = null; r(); };
const VALUE = /*VALUE*/false;
async function roundTrip() {
  if (VALUE) return window.webkit.messageHandlers.bench.postMessage('ping').then(() => '', (e) => e.message);
  return new Promise((resolve) => { pending = resolve; window.webkit.messageHandlers.bench.postMessage('ping'); });
}
/*MEAN_ROUND_TRIP*/
(async () => {
  await loaded;
  // A page loaded from a string has no navigation entry; the older timing names the same point.
  const nav = performance.getEntriesByType('navigation')[0];
  const first = nav ? performance.timeOrigin + nav.domContentLoadedEventStart
                    : performance.timing.domContentLoadedEventStart;
  // Timed as bench/startup.mjs times the window's page, by the script it hands over.
  const mean = await meanRoundTrip(roundTrip);
  window.webkit.messageHandlers.bench.postMessage(JSON.stringify({ firstScriptEpochMs: first, meanRoundTripMs: mean }));
})();
</script></body></html>)HTML";

// The last message is the page's report: print it and end.
void report(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
  gtk_main_quit();
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = jsc_value_to_string(value);
  if (g_strcmp0(text, "ping") == 0) {
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "window.__pong()", -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  } else {
    report(text);
  }
  g_free(text);
}

gboolean on_message_with_reply(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer) {
  char* text = jsc_value_to_string(value);
  if (g_strcmp0(text, "ping") == 0)
    webkit_script_message_reply_return_error_message(reply, "1\"pong\"");
  else
    report(text);
  g_free(text);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bare_webview <script defining meanRoundTrip> [value]\n");
    return 2;
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  WebKitWebView* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  const bool value = argc > 2 && g_strcmp0(argv[2], "value") == 0;
  if (value) {
    g_signal_connect(content, "script-message-with-reply-received::bench",
                     G_CALLBACK(on_message_with_reply), view);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench",
                                                                           nullptr);
  } else {
    g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_message), view);
    webkit_user_content_manager_register_script_message_handler(content, "bench");
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  std::string page = kPage;
  page.replace(page.find("/*MEAN_ROUND_TRIP*/"), 19, argv[1]);
  if (value) page.replace(page.find("/*VALUE*/false"), 14, "true");
  webkit_web_view_load_html(view, page.c_str(), "http://localhost/");
  gtk_main();
  return 0;
}
