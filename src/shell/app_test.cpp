// The shell's IPC as the page meets it: dispatch to the application's handler and to the
// plug-ins, the permission table, the file and address scopes, events and close requests.
#include "shell/app.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "config/app_context.hpp"
#include "shell/fake_backend.hpp"
#include "shell/plugins/plugins.hpp"

namespace corralix::shell {
EmbeddedFrontend test_frontend();
}

namespace corralix::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::FakeBackend;
using testing::FakePage;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string b64(const std::string& s) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < s.size(); i += 3) {
    unsigned n = (unsigned char)s[i] << 16 | (unsigned char)s[i + 1] << 8 | (unsigned char)s[i + 2];
    out += {k[n >> 18], k[(n >> 12) & 63], k[(n >> 6) & 63], k[n & 63]};
  }
  if (s.size() - i == 1) {
    unsigned n = (unsigned char)s[i] << 16;
    out += {k[n >> 18], k[(n >> 12) & 63], '=', '='};
  } else if (s.size() - i == 2) {
    unsigned n = (unsigned char)s[i] << 16 | (unsigned char)s[i + 1] << 8;
    out += {k[n >> 18], k[(n >> 12) & 63], k[(n >> 6) & 63], '='};
  }
  return out;
}

json ok(json v) { return {{"ok", true}, {"value", std::move(v)}}; }
json err(const std::string& text) { return {{"ok", false}, {"value", text}}; }

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("corralix-shell-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (auto d :
         {"home/Downloads", "home/.local/share/com.orvend.corralix", "home/.cache", "outside"})
      fs::create_directories(root / d);
    root = fs::canonical(root);
    backend = std::make_unique<FakeBackend>(
        Folders{(root / "home/Downloads").string(),
                (root / "home/.local/share/com.orvend.corralix").string(),
                (root / "home/.cache").string()});
    CommandHandler handler = [this](AppHandle&, CommandRequest& request) {
      ++handled;
      if (request.name != "echo") return false;
      request.reply->resolve(request.body.bytes);
      return true;
    };
    app = std::make_unique<App>(config::build_app_context(test_frontend()), *backend,
                                ManagedState{}, handler, nullptr);
    for (auto* make : {&plugins::fs, &plugins::opener, &plugins::http, &plugins::dialog})
      ASSERT_FALSE(app->register_plugin(make()));
    page = std::make_unique<FakePage>(*app, *backend);
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path downloads() const { return root / "home/Downloads"; }

  fs::path root;
  std::unique_ptr<FakeBackend> backend;
  std::unique_ptr<App> app;
  std::unique_ptr<FakePage> page;
  int handled = 0;
};

TEST_F(ShellTest, OwnCommandRoundTripsAndUnknownNamesAreNotFound) {
  EXPECT_EQ(page->call("echo", {{"a", 1}}), ok({{"a", 1}}));
  for (std::string name : {"nope", "Echo", "echo ", "plugin-echo"})
    EXPECT_EQ(page->call(name), err("Command " + name + " not found")) << name;
}

TEST_F(ShellTest, ACommandArrivingTwiceRunsOnce) {
  unsigned id = page->send("echo", {{"n", 1}}, 0, /*over_http=*/true);
  ASSERT_EQ(backend->scripts.size(), 1u);  // the HTTP attempt's answer runs in the page
  page->send("echo", {{"n", 1}}, id);      // the channel re-send after that attempt
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(backend->scripts.size(), 1u);
  EXPECT_EQ(page->answer(id), "") << "the channel tells the page to ignore its answer";
}

TEST_F(ShellTest, AnswersComeBackOnTheChannelWithoutAScript) {
  EXPECT_EQ(page->call("echo", {{"n", 2}}), ok({{"n", 2}}));
  EXPECT_EQ(page->call("nope"), err("Command nope not found"));
  EXPECT_TRUE(backend->scripts.empty());
}

TEST_F(ShellTest, UnreadableOrTooDeepMessagesGetAnErrorAnswerAndTheWindowGoesOn) {
  auto nested = [](std::size_t depth) {
    return "{\"cmd\":\"echo\",\"callback\":1,\"error\":2,\"payload\":" + std::string(depth, '[') +
           std::string(depth, ']') + "}";
  };
  auto nested_in_arguments = [](std::size_t depth) {
    return "{\"cmd\":\"echo\",\"callback\":1,\"error\":2,\"payload\":{\"a\":" +
           std::string(depth, '[') + std::string(depth, ']') + "}}";
  };
  struct Case {
    std::string text, error;
  };
  const std::vector<Case> cases = {
      {"not json",
       "invalid IPC message: parse error at line 1, column 2: syntax error while "
       "parsing value - invalid literal"},
      // A lone surrogate, as JSON.stringify writes it.
      {R"({"cmd":"echo","callback":1,"error":2,"payload":"\ud800"})",
       "invalid IPC message: parse error at line 1, column 55: syntax error while parsing value "
       "- invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"},
      {nested(100000), "invalid IPC message: nested deeper than 128 levels"},
      {nested(128), "invalid IPC message: nested deeper than 128 levels"},
      {nested_in_arguments(127), "invalid IPC message: nested deeper than 128 levels"},
      {R"({"cmd":"echo"})", "invalid IPC message: expected an object with cmd, callback and error"},
      {R"({"cmd":"echo","callback":1,"error":2,"key":"0000"})",
       "invalid IPC message: unknown sender"},
      // Nothing may follow the message.
      {R"({"cmd":"echo","callback":1,"error":2}{})",
       "invalid IPC message: parse error at line 1, column 38: syntax error while parsing value - "
       "unexpected '{'; expected end of input"},
      // A number no double holds.
      {R"({"cmd":"echo","callback":1,"error":2,"payload":{"n":1e400}})",
       "invalid IPC message: number overflow parsing '1e400'"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(page->send_text(c.text), err(c.error)) << c.text.substr(0, 80);
  // Brackets inside strings do not count toward the nesting.
  EXPECT_EQ(page->call("echo", {{"s", std::string(1000, '[')}}),
            ok({{"s", std::string(1000, '[')}}));
  // The message and its arguments are the first two levels: 128 in all are taken.
  for (std::size_t depth : {125, 126}) {
    const json deep{{"a", json::parse(std::string(depth, '[') + std::string(depth, ']'))}};
    EXPECT_EQ(page->call("echo", deep), ok(deep)) << depth;
  }
  EXPECT_EQ(handled, 3);
}

TEST_F(ShellTest, ArgumentsReachTheCommandAsThePageWroteThem) {
  // Numbers keep their kind (whole, negative, fractional, beyond 64 bits), strings their escapes;
  // the last of two equal names holds.
  const std::vector<std::string> payloads = {
      R"({})",
      R"({"a":1,"b":-1,"c":1.5,"d":1E2,"e":-0,"f":0.0,"g":1e-400})",
      R"({"u":18446744073709551615,"i":-9223372036854775808,"big":18446744073709551616})",
      R"({"s":"\u00e9\ud83d\ude00\n\"\\\u0000","t":"ñandú","e":""})",
      R"({"x":[1,[2,[3,{"y":null}]],true,false],"o":{}})",
      R"({"k":1,"k":2})",
  };
  const std::string key = page->key();
  unsigned id = 1;  // each message its own ids: a repeated one is not run again
  auto ids = [&] {
    id += 2;
    return R"("callback":)" + std::to_string(id) + R"(,"error":)" + std::to_string(id + 1);
  };
  for (const auto& payload : payloads) {
    const std::string message =
        R"({"cmd":"echo",)" + ids() + R"(,"payload":)" + payload + R"(,"key":")" + key + "\"}";
    const json got = page->send_text(message);
    EXPECT_EQ(got.dump(), ok(json::parse(payload)).dump()) << payload;
  }
  // Fields in any order, other fields, repeated fields and other kinds of arguments are taken too.
  const std::vector<std::pair<std::string, json>> messages = {
      {R"({"key":"K","payload":{"n":1},IDS,"cmd":"echo"})", {{"n", 1}}},
      {R"({"cmd":"echo",IDS,"payload":{"n":1},"options":{},"key":"K"})", {{"n", 1}}},
      {R"({"cmd":"nope","cmd":"echo",IDS,"key":"K"})", json::object()},
      {R"({"cmd":"echo",IDS,"payload":[1,2],"key":"K"})", {1, 2}},
  };
  for (auto [message, value] : messages) {
    message.replace(message.find("\"K\""), 3, json(key).dump());
    message.replace(message.find("IDS"), 3, ids());
    EXPECT_EQ(page->send_text(message), ok(value)) << message;
  }
  EXPECT_EQ(page->send_text(R"({"cmd":"echo","callback":99.0,"error":100,"key":")" + key + "\"}"),
            err("invalid IPC message: expected an object with cmd, callback and error"));
}

TEST_F(ShellTest, MessagesWithoutThisRunsKeyOrFromElsewhereAreNotServed) {
  json forged{
      {"cmd", "echo"}, {"callback", 7}, {"error", 8}, {"payload", json::object()}, {"key", "0000"}};
  EXPECT_EQ(page->send_text(forged.dump()), err("invalid IPC message: unknown sender"));
  EXPECT_EQ(handled, 0);
  EXPECT_TRUE(backend->scripts.empty());

  FakePage remote(*app, *backend, "main", false);
  EXPECT_EQ(remote.call("echo"), err("Command echo not allowed by ACL"));
  EXPECT_EQ(remote.call("plugin:window|title"),
            err("Command plugin:window|title not allowed by ACL"));
  FakePage other(*app, *backend, "second", true);
  EXPECT_EQ(other.call("plugin:window|title"),
            err("Command plugin:window|title not allowed by ACL"));
  EXPECT_EQ(handled, 0);
}

TEST_F(ShellTest, TheTableDecidesPluginCalls) {
  EXPECT_EQ(page->call("plugin:window|title"), ok("Corralix"));
  EXPECT_EQ(page->call("plugin:app|version"), ok("2.7.7"));
  for (std::string name :
       {"plugin:window|close", "plugin:window|hide", "plugin:fs|Write_File", "plugin:fs|remove",
        "plugin:opener|open_path", "plugin:window|set_title", "plugin:nothing|x", "plugin:"})
    EXPECT_EQ(page->call(name), err("Command " + name + " not allowed by ACL")) << name;
  // Granted, but nothing implements them.
  EXPECT_EQ(page->call("plugin:fs|scope-app-index"), err("Command scope-app-index not found"));
  EXPECT_EQ(page->call("plugin:menu|popup"), err("Command popup not found"));
  EXPECT_EQ(page->call("plugin:updater|check"), err("Command check not found"));
  EXPECT_EQ(page->call("plugin:http|fetch", {{"clientConfig", {{"url", "https://x.test/"}}}}),
            err("url not allowed on the configured scope: https://x.test/"));
}

TEST_F(ShellTest, EveryGrantedKeyRunsOrIsNotFound) {
  const auto table = config::permission_table();
  ASSERT_EQ(table.allowed.size(), 117u);
  for (const auto& [key, grants] : table.allowed) {
    if (key == "plugin:process|exit" || key == "plugin:process|restart" ||
        key == "plugin:dialog|save" || key == "plugin:dialog|open")
      continue;  // these end the process or open a dialog; tested on their own
    json answer = page->call(key, json::object());
    ASSERT_TRUE(answer.is_object()) << key;
    if (answer["ok"] == false) {
      EXPECT_EQ(answer["value"].get<std::string>().find("not allowed by ACL"), std::string::npos)
          << key << ": " << answer.dump();
    }
  }
}

TEST_F(ShellTest, WritesLandOnlyInsideTheScope) {
  const std::string inside = (downloads() / "venta.pdf").string();
  EXPECT_EQ(page->call("plugin:fs|write_file", {{"path", inside}, {"data", b64("PDF bytes")}}),
            ok(nullptr));
  EXPECT_EQ(slurp(inside), "PDF bytes");

  fs::create_directories(downloads() / "sub");
  fs::create_symlink(root / "outside", downloads() / "link");
  fs::create_symlink(root / "outside" / "target.txt", downloads() / "dangling.txt");
  const std::string long_name = (downloads() / std::string(300, 'a')).string();
  const std::pair<std::string, std::string> refused[] = {
      {(downloads() / "sub/x.txt").string(), (downloads() / "sub/x.txt").string()},
      {(root / "outside/x.txt").string(), (root / "outside/x.txt").string()},
      {(downloads() / "../../outside/x.txt").string(), (root / "outside/x.txt").string()},
      {(downloads() / "link/x.txt").string(), (root / "outside/x.txt").string()},
      {(downloads() / "dangling.txt").string(), (root / "outside/target.txt").string()},
      {"venta.pdf", "venta.pdf"},
      {"", ""},
  };
  for (const auto& [path, shown] : refused)
    EXPECT_EQ(page->call("plugin:fs|write_file", {{"path", path}, {"data", b64("x")}}),
              err("forbidden path: " + shown))
        << path;
  EXPECT_FALSE(fs::exists(root / "outside/x.txt"));
  EXPECT_FALSE(fs::exists(root / "outside/target.txt"));
  // A very long name is admitted by the scope and refused by the system; nothing is written.
  json answer = page->call("plugin:fs|write_file", {{"path", long_name}, {"data", b64("x")}});
  EXPECT_EQ(answer["ok"], false);
  EXPECT_EQ(fs::directory_iterator(root / "outside"), fs::directory_iterator());
  EXPECT_EQ(page->call("plugin:fs|write_file", {{"path", inside}, {"data", "%%%"}}),
            err("invalid args `data` for command `write_file`: the bytes are not valid base64"));
}

TEST_F(ShellTest, APathPickedInTheSaveDialogIsWritableOnceChosen) {
  const std::string chosen = (root / "outside/informe.xlsx").string();
  const std::string other = (root / "outside/otro.xlsx").string();
  EXPECT_EQ(page->call("plugin:fs|write_file", {{"path", chosen}, {"data", b64("a")}}),
            err("forbidden path: " + chosen));
  backend->dialog_answer = chosen;
  json filters = json::array({{{"name", "Archivo"}, {"extensions", {"xlsx"}}}});
  json options{{"defaultPath", "informe.xlsx"}, {"filters", filters}};
  EXPECT_EQ(page->call("plugin:dialog|save", {{"options", options}}), ok(chosen));
  ASSERT_EQ(backend->dialogs.size(), 1u);
  EXPECT_TRUE(backend->dialogs[0].save);
  EXPECT_EQ(backend->dialogs[0].filters[0].extensions, std::vector<std::string>{"xlsx"});
  EXPECT_EQ(page->call("plugin:fs|write_file", {{"path", chosen}, {"data", b64("hoja")}}),
            ok(nullptr));
  EXPECT_EQ(slurp(chosen), "hoja");
  EXPECT_EQ(page->call("plugin:fs|write_file", {{"path", other}, {"data", b64("a")}}),
            err("forbidden path: " + other));
  EXPECT_FALSE(app->picked_in_open_dialog(chosen));  // saved, not opened
  const std::string plan = (root / "outside/plano.dxf").string();
  backend->dialog_answer = plan;
  EXPECT_EQ(page->call("plugin:dialog|open", json::object()), ok(plan));
  EXPECT_TRUE(app->picked_in_open_dialog(plan));
  EXPECT_FALSE(app->picked_in_open_dialog(other));
  backend->dialog_answer.reset();
  EXPECT_EQ(page->call("plugin:dialog|open", json::object()), ok(nullptr));
}

TEST_F(ShellTest, AChosenFileTakesPartsAddedAtItsEndUnderTheSameChecks) {
  const std::string chosen = (root / "outside/respaldo.json").string();
  const std::string other = (root / "outside/otro.json").string();
  const json append{{"append", true}};
  backend->dialog_answer = chosen;
  EXPECT_EQ(page->call("plugin:dialog|save", {{"options", {{"defaultPath", "respaldo.json"}}}}),
            ok(chosen));
  // The first part replaces what the file held, the next ones go at its end.
  { std::ofstream(chosen) << "viejo contenido"; }
  EXPECT_EQ(page->call("plugin:fs|write_file", {{"path", chosen}, {"data", b64("{\"a\": [")}}),
            ok(nullptr));
  for (const char* part : {"1, ", "2", "]}"})
    EXPECT_EQ(page->call("plugin:fs|write_file",
                         {{"path", chosen}, {"data", b64(part)}, {"options", append}}),
              ok(nullptr));
  EXPECT_EQ(slurp(chosen), "{\"a\": [1, 2]}");
  // Given up, the file is emptied.
  EXPECT_EQ(page->call("plugin:fs|write_file", {{"path", chosen}, {"data", ""}}), ok(nullptr));
  EXPECT_EQ(slurp(chosen), "");

  // Adding to a file never chosen is refused as writing it is.
  EXPECT_EQ(page->call("plugin:fs|write_file",
                       {{"path", other}, {"data", b64("x")}, {"options", append}}),
            err("forbidden path: " + other));
  EXPECT_FALSE(fs::exists(other));
  // A link put where the chosen file was is not followed.
  fs::remove(chosen);
  { std::ofstream(root / "outside/ajeno.txt") << "ajeno"; }
  fs::create_symlink(root / "outside/ajeno.txt", chosen);
  EXPECT_EQ(page->call("plugin:fs|write_file",
                       {{"path", chosen}, {"data", b64("x")}, {"options", append}})["ok"],
            false);
  EXPECT_EQ(slurp((root / "outside/ajeno.txt").string()), "ajeno");
}

TEST_F(ShellTest, LocalDataFolderAdmitsItsEntriesButNotDeeper) {
  const json base{{"baseDir", "AppLocalData"}, {"recursive", true}};
  EXPECT_EQ(page->call("plugin:fs|exists", {{"path", "reports"}, {"options", base}}), ok(false));
  EXPECT_EQ(page->call("plugin:fs|mkdir", {{"path", "reports"}, {"options", base}}), ok(nullptr));
  EXPECT_EQ(page->call("plugin:fs|exists", {{"path", "reports"}, {"options", base}}), ok(true));
  const auto deeper = root / "home/.local/share/com.orvend.corralix/reports/a.pdf";
  EXPECT_EQ(page->call("plugin:fs|write_file",
                       {{"path", "reports/a.pdf"}, {"data", b64("x")}, {"options", base}}),
            err("forbidden path: " + deeper.string()));
  EXPECT_EQ(page->call("plugin:fs|exists", {{"path", downloads().string()}}), ok(true));
}

TEST_F(ShellTest, OpenerHandsOnlyWebMailAndPhoneAddressesToTheSystem) {
  for (std::string url :
       {"https://corralix.test/notas?v=2", "http://x.test", "mailto:a@b.test", "tel:+584121234567"})
    EXPECT_EQ(page->call("plugin:opener|open_url", {{"url", url}}), ok(nullptr)) << url;
  for (std::string url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x.test/",
                          "HTTPS://x.test/", "https://user:secret@x.test/", "data:text/html,x", ""})
    EXPECT_EQ(page->call("plugin:opener|open_url", {{"url", url}}),
              err("Not allowed to open url " + url))
        << url;
  EXPECT_EQ(page->call("plugin:opener|open_url", {{"url", "https://x.test"}, {"with", "firefox"}}),
            err("Not allowed to open url https://x.test with firefox"));
  EXPECT_EQ(backend->opened.size(), 4u);
}

TEST_F(ShellTest, EventsReachOnlyTheirListeners) {
  json id = page->call("plugin:event|listen", {{"event", "app-update-download"},
                                               {"target", {{"kind", "Window"}, {"label", "main"}}},
                                               {"handler", 4242}});
  ASSERT_TRUE(id["ok"]);
  backend->scripts.clear();
  app->emit("app-update-download", R"({"downloaded":10})");
  app->emit("other", "1");
  ASSERT_EQ(backend->scripts.size(), 1u);
  EXPECT_NE(backend->scripts[0].text.find("__run(4242,"), std::string::npos);
  EXPECT_NE(backend->scripts[0].text.find(R"("payload":{"downloaded":10})"), std::string::npos);
  page->call("plugin:event|unlisten", {{"event", "app-update-download"}, {"eventId", id["value"]}});
  backend->scripts.clear();
  app->emit("app-update-download", "2");
  EXPECT_TRUE(backend->scripts.empty());
}

TEST_F(ShellTest, ACloseRequestWaitsForThePagesHook) {
  BackendHost& host = *app;
  EXPECT_TRUE(host.on_close_requested("main"));  // no hook: closes at once
  page->call("plugin:event|listen", {{"event", "corralix://close-requested"}, {"handler", 77}});
  EXPECT_FALSE(host.on_close_requested("main"));
  const std::string& sent = backend->scripts.back().text;
  auto at = sent.find("\"request\":");
  ASSERT_NE(at, std::string::npos);
  unsigned request = std::stoul(sent.substr(at + 10));
  page->call("__shell|close_answer", {{"request", request}, {"allow", false}});
  EXPECT_TRUE(backend->destroyed.empty());
  EXPECT_FALSE(host.on_close_requested("main"));
  const std::string& again = backend->scripts.back().text;
  unsigned second = std::stoul(again.substr(again.find("\"request\":") + 10));
  page->call("__shell|close_answer", {{"request", request}, {"allow", true}});  // stale
  EXPECT_TRUE(backend->destroyed.empty());
  page->call("__shell|close_answer", {{"request", second}, {"allow", true}});
  EXPECT_EQ(backend->destroyed, std::vector<std::string>{"main"});
}

}  // namespace
}  // namespace corralix::shell
