// The update check against a release server on 127.0.0.1.

#include <thread>

#include "app_updates/testing/update_fixture.hpp"

namespace corralix::app_updates::testing {
namespace {

using nlohmann::json;

// Runs the check command against the fixture's server. check_ok() is for cases where the command
// itself succeeds, which includes replies whose status is "failed" or "disabled"; tests of a
// refused command use check() and look at `ok`.
class UpdateCheck : public UpdateFixture {
 protected:
  Answer check() { return call(app, start_check_for_app_update); }
  json check_ok() {
    auto answer = check();
    EXPECT_TRUE(answer.ok) << answer.json;
    // After a refused command the failure is already recorded, and a null value lets the caller's
    // own expectations run on.
    return answer.ok ? json::parse(answer.json) : json();
  }
};

TEST_F(UpdateCheck, RuntimeInfoSaysWhetherTheUpdaterIsConfigured) {
  FakeApp& handle = app;
  // Comparing the raw text also pins the order of the keys.
  EXPECT_EQ(
      get_runtime_info(handle),
      R"({"version":"2.7.7","platform":"linux","updater_supported":true,"updater_configured":true})");
  set_endpoints(" , ");  // configured: the pieces are not looked at here
  EXPECT_EQ(json::parse(get_runtime_info(handle))["updater_configured"], true);
  ::setenv("CORRALIX_TEST_UPDATER_PUBKEY", " \t", 1);
  // A key of nothing but white space counts as no key, even though the endpoint text is not blank.
  EXPECT_EQ(json::parse(get_runtime_info(handle))["updater_configured"], false);
}

TEST_F(UpdateCheck, NoNewerReleaseIsUpToDate) {
  // In turn: the same version, an older one, one that differs only in build metadata, which
  // semantic versioning ignores when ordering, and a pre-release, which sorts before 2.7.7 itself.
  for (auto version : {"2.7.7", "2.7.6", "2.7.7+rebuild", "2.7.7-rc.1"}) {
    server.on("/latest.json", [version, this](const httplib::Request&, httplib::Response& res) {
      res.set_content(manifest(version, "/pkg", "sig").dump(), "application/json");
    });
    // Nothing of the manifest is passed on when it is not newer: its notes and date are filled in,
    // yet the reply has null for both.
    EXPECT_EQ(check_ok(), json::parse(R"({"status":"up_to_date","current_version":"2.7.7",
      "version":null,"channel":null,"notes":null,"published_at":null,"critical":false,
      "download_url":null,"metadata_url":")" +
                                      server.url("/latest.json") + R"(","error":null})"))
        << version;
  }
}

TEST_F(UpdateCheck, ANewerReleaseIsAvailableWithEveryField) {
  auto second = server.url("/other.json");
  // The outer blanks are to be trimmed, while the " , " between the two endpoints must show up
  // unchanged in metadata_url.
  set_endpoints("  " + server.url("/latest.json") + " , " + second + "  ");
  auto m = manifest("2.8.0", "/pkg", "c2ln");
  // A channel or critical flag of the wrong type does not spoil the manifest: 5 becomes null and
  // the text "true" becomes false. `notes` and `pub_date` are stricter, as
  // BadManifestsFailWithAClearText shows.
  m["channel"] = 5;
  m["critical"] = "true";
  // The date keeps its fraction and offset and is not turned into UTC: only the T becomes a space,
  // and another space goes before -04:00.
  m["pub_date"] = "2026-03-12T16:30:05.25-04:00";
  server.serve("/latest.json", m.dump());

  auto answer = check();
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.json,
            R"({"status":"available","current_version":"2.7.7","version":"2.8.0",)"
            R"("channel":null,"notes":"Mejoras","published_at":"2026-03-12 16:30:05.25 -04:00",)"
            R"("critical":false,"download_url":")" +
                server.url("/pkg") + R"(","metadata_url":")" + server.url("/latest.json") + " , " +
                second + R"(","error":null})");

  m["channel"] = "stable";
  m["critical"] = true;
  // Leaving out the optional texts is allowed and gives null, unlike giving them a wrong type.
  m.erase("notes");
  m.erase("pub_date");
  server.serve("/latest.json", m.dump());
  auto info = check_ok();
  EXPECT_EQ(info["channel"], "stable");
  EXPECT_EQ(info["critical"], true);
  EXPECT_TRUE(info["notes"].is_null());
  EXPECT_TRUE(info["published_at"].is_null());
}

TEST_F(UpdateCheck, AServerThatIsDownFailsAndEmptiesThePendingUpdate) {
  // Puts an update in the state first, so that there is something for the failed check to drop.
  offer_package("x");
  server.stop();
  auto info = check_ok();
  EXPECT_EQ(info["status"], "failed");
  EXPECT_EQ(info["metadata_url"], server.url("/latest.json"));
  EXPECT_TRUE(info["error"].get<std::string>().starts_with("Could not fetch the release manifest"))
      << info["error"];
  // The state is observed through the download command: this answer appears only when no update is
  // pending.
  auto download = call(app, start_download_app_update);
  EXPECT_EQ(download.json, R"("No hay actualizacion pendiente para descargar")");
}

TEST_F(UpdateCheck, SettingsWithoutEndpointsOrKeyAreDisabled) {
  // Both lists hold one comma between blank pieces. Trimming works on the ends of the whole text,
  // so a lone "," is left for metadata_url, but no usable endpoint.
  for (auto blank : {"  ,  ", "\u3000,\u00A0\t"}) {  // Unicode white space trims too
    set_endpoints(blank);
    auto info = check_ok();
    EXPECT_EQ(info["status"], "disabled");
    EXPECT_EQ(info["metadata_url"], ",");
  }

  // Now the endpoint is good and only the key is blank, which is enough to disable the updater;
  // the endpoint is still reported.
  set_endpoints(server.url("/latest.json"));
  ::setenv("CORRALIX_TEST_UPDATER_PUBKEY", "   ", 1);
  auto info = check_ok();
  EXPECT_EQ(info["status"], "disabled");
  EXPECT_EQ(info["metadata_url"], server.url("/latest.json"));

  set_endpoints("");
  EXPECT_TRUE(check_ok()["metadata_url"].is_null());
}

TEST_F(UpdateCheck, AnEndpointThatIsNotAUrlIsRejectedAndKeepsThePendingUpdate) {
  offer_package("x");
  // In the second pair the first endpoint is well formed and only the port 99999 is out of range,
  // so a single bad piece is enough to refuse the whole list.
  for (auto [endpoints, reason] :
       {std::pair{"not a url", "Bad scheme"},
        std::pair{"https://releases.example , https://a:99999/x",
                  "Port number was not a decimal number between 0 and 65535"}}) {
    set_endpoints(endpoints);
    auto answer = check();
    // Bad settings make the command itself fail, whereas an unreachable server gives a normal
    // reply with status "failed".
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, json(std::string("Endpoint de updater invalido: ") + reason).dump());
  }
  set_endpoints(server.url("/latest.json"));
  // No package is served at /pkg here, so the download need not succeed. Any answer but this one
  // proves that the pending update survived the rejected checks.
  EXPECT_NE(call(app, start_download_app_update).json,
            R"("No hay actualizacion pendiente para descargar")");
}

TEST_F(UpdateCheck, ABuildWithoutHttpAllowedRefusesPlainHttp) {
  ::unsetenv("CORRALIX_TEST_UPDATER_ALLOW_HTTP");
  // The fixture's server speaks plain http, so without the variable its own address is what gets
  // refused.
  auto answer = check();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json,
            json("The updater endpoint must use the https protocol: " + server.url("/latest.json"))
                .dump());
}

TEST_F(UpdateCheck, BadManifestsFailWithAClearText) {
  // Builds a manifest with one top-level field changed and the rest left valid, so each case fails
  // for its own reason. A discarded value means "remove this key".
  auto with = [&](const std::string& key, json value) {
    auto m = manifest("3.0.0", "/pkg", "c2ln");
    if (value.is_discarded()) {
      m.erase(key);
    } else {
      m[key] = value;
    }
    return m.dump();
  };
  // Replaces the whole entry of the target platform, so a case can drop one of its fields or make
  // it something other than an object.
  auto entry = [&](json value) {
    auto m = manifest("3.0.0", "/pkg", "c2ln");
    m["platforms"]["linux-x86_64"] = value;
    return m.dump();
  };
  const json absent = json::value_t::discarded;
  struct Case {
    std::string body;
    std::string error;
  };
  // The offered version is 3.0.0, newer than 2.7.7, so a case cannot slip through as up to date.
  // The date 2026-02-30 has the right shape but names a day that does not exist, so checking the
  // pattern alone would not catch it.
  for (const auto& c : {
           Case{"{\"version\": \"3.0.0\"", "Invalid release manifest: it is not JSON"},
           Case{"[1, 2]", "Invalid release manifest: it is not a JSON object"},
           Case{with("version", 3), "Invalid release manifest: `version` must be a text"},
           Case{with("version", absent), "Invalid release manifest: `version` must be a text"},
           Case{with("version", "tres"),
                "Invalid release manifest: `version` is not a semantic version: tres"},
           Case{with("notes", json::array()), "Invalid release manifest: `notes` must be a text"},
           Case{with("pub_date", 2026), "Invalid release manifest: `pub_date` must be a text"},
           Case{with("pub_date", "2026-02-30T10:00:00Z"),
                "Invalid release manifest: `pub_date` is not an RFC 3339 date-time: "
                "2026-02-30T10:00:00Z"},
           Case{with("platforms", absent),
                "Invalid release manifest: `platforms` must be an object"},
           Case{with("platforms", json::object()),
                "The release manifest has no package for the target linux-x86_64"},
           Case{entry("url"),
                "Invalid release manifest: `platforms.linux-x86_64` must be an object"},
           Case{entry({{"url", 1}, {"signature", "c2ln"}}),
                "Invalid release manifest: `platforms.linux-x86_64.url` must be a text"},
           Case{entry({{"url", server.url("/pkg")}}),
                "Invalid release manifest: `platforms.linux-x86_64.signature` must be a text"},
           Case{entry({{"url", "file:///etc/passwd"}, {"signature", "c2ln"}}),
                "Invalid release manifest: the package URL does not use https: file:///etc/passwd"},
           Case{entry({{"url", "/relative"}, {"signature", "c2ln"}}),
                "Invalid release manifest: the package URL is not valid: Bad scheme"},
       }) {
    // The body is copied into the handler, because the handler stays registered after the loop has
    // moved past this case.
    server.on("/latest.json", [body = c.body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    });
    auto info = check_ok();
    EXPECT_EQ(info["status"], "failed") << c.body;
    EXPECT_EQ(info["error"], c.error) << c.body;
  }
}

TEST_F(UpdateCheck, HugeEndlessOrRedirectedManifestsFail) {
  // 2 << 20 is 2097152 bytes, twice the allowed 1048576.
  server.serve("/latest.json", std::string(2 << 20, ' '));
  server.on("/endless.json", [](const httplib::Request&, httplib::Response& res) {
    // This provider never signals an end and announces no length, so the check can finish only if
    // the client counts what it receives and stops by itself.
    res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
      // Each write offers 65536 bytes: 16 of them reach the limit of 1048576 exactly, and the next
      // one passes it.
      static const std::string blanks(64 << 10, ' ');
      return sink.write(blanks.data(), blanks.size());
    });
  });
  server.on("/elsewhere.json", [](const httplib::Request&, httplib::Response& res) {
    // The redirect leaves http for a local file. The expected text comes from libcurl, which
    // refuses the protocol instead of reading the file.
    res.set_redirect("file:///etc/passwd");
  });
  server.on("/gone.json",
            [](const httplib::Request&, httplib::Response& res) { res.status = 410; });
  for (auto [path, error] : {
           std::pair{"/latest.json", "The answer is larger than the allowed 1048576 bytes"},
           std::pair{"/endless.json", "The answer is larger than the allowed 1048576 bytes"},
           std::pair{"/elsewhere.json", "Protocol \"file\" not supported or disabled in libcurl"},
           std::pair{"/gone.json", "Release manifest request failed with status: 410 Gone"},
       }) {
    set_endpoints(server.url(path));
    auto info = check_ok();
    EXPECT_EQ(info["status"], "failed");
    EXPECT_EQ(info["error"],
              "Could not fetch the release manifest from " + server.url(path) + ": " + error);
  }
}

TEST_F(UpdateCheck, TheNextEndpointAnswersWhenTheFirstFails) {
  server.serve("/latest.json", manifest("3.0.0", "/pkg", "c2ln").dump());
  // Nothing is registered under /missing.json, so the first endpoint fails and the version can
  // only come from the second.
  set_endpoints(server.url("/missing.json") + "," + server.url("/latest.json"));
  EXPECT_EQ(check_ok()["version"], "3.0.0");
}

TEST_F(UpdateCheck, TwoChecksAtOnceEachGetTheirReply) {
  server.on("/latest.json", [this](const httplib::Request& req, httplib::Response& res) {
    // The delay keeps the first request open while the second check starts, so the two overlap.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content(manifest("3.0.0", "/pkg", "c2ln").dump(), "application/json");
    (void)req;
  });
  auto first = start(app, start_check_for_app_update);
  auto second = start(app, start_check_for_app_update);
  for (auto* f : {&first, &second}) {
    // The time limit turns a lost reply into a failed assertion here; each future is then read
    // just once, as get() demands.
    ASSERT_EQ(f->wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto answer = f->get();
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(json::parse(answer.json)["status"], "available");
  }
}

}  // namespace
}  // namespace corralix::app_updates::testing
