// Downloading and verifying the package of the pending update.

#include <thread>

#include "app_updates/testing/update_fixture.hpp"

namespace corralix::app_updates::testing {
namespace {

using nlohmann::json;

// Bytes follow i * 7 modulo 256, so byte 37 is 259 - 256 = 3. Zero bytes occur throughout, which
// would expose code that treats the package as C text.
const std::string kPackage = [] {
  std::string bytes(20000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}();

// Drives the download and install commands and reads back the events that the fake application
// recorded.
class UpdateDownload : public UpdateFixture {
 protected:
  Answer download() { return call(app, start_download_app_update); }
  Answer install() { return call(app, start_install_app_update); }

  // Each recorded event is the event name, a space and the JSON payload, so the text is split at
  // the first space. ordered_json keeps the keys in the order sent, which lets tests compare the
  // dumped text exactly.
  std::vector<nlohmann::ordered_json> payloads() {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : app.events()) {
      EXPECT_TRUE(e.starts_with("app-update-download ")) << e;
      out.push_back(nlohmann::ordered_json::parse(e.substr(e.find(' ') + 1)));
    }
    return out;
  }

  // "started", then progress with a running total up to `total`, then "finished".
  void expect_progress(std::optional<std::uint64_t> content_length, std::uint64_t total) {
    auto events = payloads();
    // The least possible is "started", one "progress" and "finished"; with fewer, the checks below
    // would mean little.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(
        events.front().dump(),
        R"({"event":"started","chunk_length":null,"content_length":null,"downloaded_bytes":0})");
    EXPECT_EQ(
        events.back().dump(),
        R"({"event":"finished","chunk_length":null,"content_length":null,"downloaded_bytes":null})");
    std::uint64_t running = 0;
    // Skips the first and last events, which were compared above.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      const auto& e = events[i];
      EXPECT_EQ(e["event"], "progress");
      running += e["chunk_length"].get<std::uint64_t>();
      EXPECT_EQ(e["downloaded_bytes"], running);
      EXPECT_EQ(e["content_length"], content_length ? json(*content_length) : json(nullptr));
    }
    EXPECT_EQ(running, total);
  }
};

TEST_F(UpdateDownload, SendsProgressThenRepliesReadyToInstall) {
  server.serve("/pkg", kPackage, 4096);
  offer_package(kPackage);
  auto answer = download();
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.json,
            R"({"status":"ready_to_install","current_version":"2.7.7","version":"9.0.0",)"
            R"("channel":null,"notes":"Mejoras","published_at":"2026-03-12 20:00:00 +00:00",)"
            R"("critical":false,"download_url":")" +
                server.url("/pkg") + R"(","metadata_url":")" + server.url("/latest.json") +
                R"(","error":null})");
  // The announced length and the sum of the chunks must both be 20000.
  expect_progress(kPackage.size(), kPackage.size());

  // Kept: asking again answers at once, without a request or an event.
  app.clear_events();
  // From here on any request for the package would fail, so an unchanged answer proves that it
  // came from the state.
  server.on("/pkg", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  auto again = download();
  EXPECT_EQ(again.json, answer.json);
  EXPECT_TRUE(app.events().empty());
}

TEST_F(UpdateDownload, WithoutContentLengthTheLengthIsNull) {
  // A chunked answer carries no Content-Length header, so progress events can give only the
  // running total.
  server.serve_chunked("/pkg", kPackage, 3000);
  offer_package(kPackage);
  auto answer = download();
  ASSERT_TRUE(answer.ok) << answer.json;
  expect_progress(std::nullopt, kPackage.size());
}

TEST_F(UpdateDownload, RefusedPackagesAreNotKept) {
  SigningKeys other;
  std::string tampered = kPackage;
  // One flipped bit leaves the size as it was, so the transfer succeeds and only the signature can
  // reveal the change.
  tampered[1234] ^= 1;
  struct Case {
    const char* name;
    std::function<void()> serve;
    std::string signature;
    std::string error;
    // Whether "finished" is expected before the error. It is sent once the whole body has arrived,
    // so a bad signature comes after it and a broken transfer never reaches it.
    bool finished;
  };
  // The truncated case announces 20000 bytes but sends 5000, hence the 15000 in its error. The
  // "other key" case has a correct signature for the package, only made with a different key pair.
  std::vector<Case> cases = {
      {"tampered", [&] { server.serve("/pkg", tampered); }, keys.sign(kPackage),
       "The package signature does not match the package", true},
      {"other key", [&] { server.serve("/pkg", kPackage); }, other.sign(kPackage),
       "The package was signed with another key", true},
      {"truncated",
       [&] { server.serve_truncated("/pkg", kPackage.substr(0, 5000), kPackage.size()); },
       keys.sign(kPackage), "transfer closed with 15000 bytes remaining to read", false},
      {"missing", [&] { server.on("/pkg", [](const auto&, auto& res) { res.status = 404; }); },
       keys.sign(kPackage), "Download request failed with status: 404 Not Found", false},
      {"redirected",
       [&] {
         server.on("/pkg", [](const auto&, auto& res) { res.set_redirect("ftp://127.0.0.1/pkg"); });
       },
       keys.sign(kPackage), "Protocol \"ftp\" not supported or disabled in libcurl", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.serve();
    // The new check replaces the pending update with this case's signature, so nothing carries
    // over from the case before.
    server.serve("/latest.json", manifest("9.0.0", "/pkg", c.signature).dump());
    ASSERT_TRUE(call(app, start_check_for_app_update).ok);
    app.clear_events();

    auto answer = download();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, json(c.error).dump());
    auto events = payloads();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front()["event"], "started");
    EXPECT_EQ(events.back()["event"] == "finished", c.finished);
    // This answer, and not the one for nothing pending, shows that the offer is still held while
    // the refused package was not stored.
    EXPECT_EQ(install().json, R"("La actualizacion aun no ha sido descargada")");
  }
}

TEST_F(UpdateDownload, NothingPendingIsRefusedWithoutEvents) {
  EXPECT_EQ(download().json, R"("No hay actualizacion pendiente para descargar")");
  // The install has its own text for an empty state, distinct from the one for an offer without a
  // package.
  EXPECT_EQ(install().json, R"("No hay actualizacion lista para instalar")");
  EXPECT_TRUE(app.events().empty());
}

TEST_F(UpdateDownload, ACheckDuringADownloadLeavesAConsistentState) {
  // The package trickles out so that a check runs while the download is under way.
  auto shared = std::make_shared<std::string>(kPackage);
  server.on("/pkg", [shared](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [shared](size_t offset, size_t, httplib::DataSink& sink) {
                               // At most 1000 bytes go out every 20 ms, so 20000 bytes take at
                               // least 400 ms, and the check started after about 100 ms falls
                               // inside the transfer.
                               std::this_thread::sleep_for(std::chrono::milliseconds(20));
                               return sink.write(shared->data() + offset,
                                                 std::min<size_t>(1000, shared->size() - offset));
                             });
  });
  offer_package(kPackage);
  auto running = start(app, start_download_app_update);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // 2.7.7 is the running version, so this check clears the pending update that the download
  // started from.
  server.serve("/latest.json", manifest("2.7.7", "/pkg", "c2ln").dump());
  auto check = call(app, start_check_for_app_update);
  EXPECT_EQ(json::parse(check.json)["status"], "up_to_date");

  // The download ends last, so its offer and package are what the state holds.
  ASSERT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(json::parse(running.get().json)["status"], "ready_to_install");
  app.clear_events();
  // A ready answer without any event means that the package was still in the state and not fetched
  // again.
  EXPECT_EQ(json::parse(download().json)["status"], "ready_to_install");
  EXPECT_TRUE(app.events().empty());

  // A check that finds the release again drops the package.
  offer_package(kPackage);
  EXPECT_EQ(install().json, R"("La actualizacion aun no ha sido descargada")");
}

TEST_F(UpdateDownload, ABrokenLockFailsEveryCommand) {
  server.serve("/pkg", kPackage);
  offer_package(kPackage);
  // The exception passes through with_pending to the caller and leaves the state unusable from
  // then on, which the commands below must report instead of carrying on.
  EXPECT_THROW(app.update_state().with_pending([](auto&) { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(download().json, R"("No se pudo bloquear el estado de actualizacion")");
  EXPECT_EQ(install().json, R"("No se pudo bloquear el estado de actualizacion")");
  EXPECT_EQ(call(app, start_check_for_app_update).json,
            R"("No se pudo bloquear el estado de actualizacion")");
  // The check above found a newer release and failed while storing it. Version 2.0.0 is older, so
  // this one fails while clearing the state, which has a different text.
  server.serve("/latest.json", manifest("2.0.0", "/pkg", "c2ln").dump());
  EXPECT_EQ(call(app, start_check_for_app_update).json,
            R"("No se pudo limpiar el estado de actualizacion")");
}

}  // namespace
}  // namespace corralix::app_updates::testing
