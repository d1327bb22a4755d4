/*
 * Drives the storage routes over real HTTP against a gateway started for the test, and checks
 * object names by calling the validator directly. Names in URLs are percent-encoded but plain in
 * JSON, so one object appears as both `enero%20v1.pdf` and `enero v1.pdf`. The first test is a
 * single sequence: its address is signed after the replacing upload and opened again after the
 * removal.
 */
#include "storage/routes.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "testing/gateway_fixture.hpp"

namespace corralix::cloud::storage {
namespace {

using nlohmann::json;
using testing::RunningGateway;

// The name goes into the request line as given, so the caller must percent-encode it; a raw space
// would split the target.
testing::RawResponse upload(RunningGateway& gw, const std::string& token, const std::string& name,
                            const std::string& bytes, bool upsert) {
  std::string headers =
      "apikey: " + gw.gateway().anon_key + "\r\nAuthorization: Bearer " + token +
      "\r\nContent-Type: application/pdf\r\nx-upsert: " + (upsert ? "true" : "false");
  return testing::request(gw.port(), "POST", "/storage/v1/object/documents/" + name, headers,
                          bytes);
}

TEST(StorageRoutes, OwnersUploadSignDownloadAndRemove) {
  RunningGateway gw;
  const json ana_session = gw.sign_up("ana@example.test");
  const std::string ana = ana_session["access_token"];
  const std::string ben = gw.sign_up("ben@example.test")["access_token"];
  // Each account keeps its files in the folder named by its id.
  const std::string folder = ana_session["user"]["id"].get<std::string>() + "/";

  auto first = upload(gw, ana, folder + "facturas/enero%20v1.pdf", "PDF-1", false);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(json::parse(first.body)["Key"], "documents/" + folder + "facturas/enero v1.pdf");
  // Without upsert a taken name is refused and the stored bytes stay; with it they are replaced,
  // which the download below confirms by reading PDF-2.
  EXPECT_EQ(upload(gw, ana, folder + "facturas/enero%20v1.pdf", "PDF-2", false).status, 409);
  EXPECT_EQ(upload(gw, ana, folder + "facturas/enero%20v1.pdf", "PDF-2", true).status, 200);
  // Another user can neither overwrite nor sign it.
  EXPECT_EQ(upload(gw, ben, folder + "facturas/enero%20v1.pdf", "EVIL", true).status, 403);
  // Signing answers 404, as for an object that does not exist, whereas the overwrite above answers
  // 403.
  EXPECT_EQ(
      gw.call("POST", "/storage/v1/object/sign/documents/" + folder + "facturas/enero%20v1.pdf",
              {{"expiresIn", 60}}, ben)
          .status,
      404);

  auto signed_url =
      gw.call("POST", "/storage/v1/object/sign/documents/" + folder + "facturas/enero%20v1.pdf",
              {{"expiresIn", 60}}, ana);
  ASSERT_EQ(signed_url.status, 200);
  std::string url = json::parse(signed_url.body)["signedURL"];
  // As the client does: encodeURI of the address it was given, opened without any key.
  url = "/storage/v1" + std::regex_replace(url, std::regex(" "), "%20");
  auto download = testing::request(gw.port(), "GET", url);
  EXPECT_EQ(download.status, 200);
  EXPECT_EQ(download.body, "PDF-2");
  EXPECT_EQ(download.headers["content-type"], "application/pdf");
  // The signature covers one object only.
  auto other = url;
  // Both words have five letters and only the name changes, so the signature is still the one
  // issued for the first file.
  other.replace(other.find("enero"), 5, "abril");
  EXPECT_EQ(testing::request(gw.port(), "GET", other).status, 400);

  auto removed_by_other = gw.call("DELETE", "/storage/v1/object/documents",
                                  {{"prefixes", {folder + "facturas/enero v1.pdf"}}}, ben);
  // A removal that matches nothing the caller may delete answers an empty list, not an error
  // object, so the size tells the outcomes apart.
  EXPECT_EQ(json::parse(removed_by_other.body).size(), 0u);
  auto removed = gw.call("DELETE", "/storage/v1/object/documents",
                         {{"prefixes", {folder + "facturas/enero v1.pdf"}}}, ana);
  EXPECT_EQ(json::parse(removed.body).size(), 1u);
  // The address was signed for 60 seconds, so 404 rather than 400 means the signature still holds
  // and the object is gone.
  EXPECT_EQ(testing::request(gw.port(), "GET", url).status, 404);
  // No stored bytes are left behind.
  EXPECT_TRUE(std::filesystem::is_empty(gw.data_dir() / "storage"));
}

TEST(StorageRoutes, MultipartUploadsKeepTheFilePart) {
  RunningGateway gw;
  const json session = gw.sign_up("ana@example.test");
  const std::string ana = session["access_token"];
  const std::string logo = session["user"]["id"].get<std::string>() + "/logo.png";
  // The first part has no filename and must be skipped. The file's own bytes hold a CRLF, so only
  // the boundary may end it, not the first line break.
  const std::string body =
      "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
      "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
      "Content-Type: image/png\r\n\r\nPNG\r\nDATA\r\n--XyZ--\r\n";
  auto r = testing::request(gw.port(), "POST", "/storage/v1/object/documents/" + logo,
                            "apikey: " + gw.gateway().anon_key + "\r\nAuthorization: Bearer " +
                                ana + "\r\nContent-Type: multipart/form-data; boundary=XyZ",
                            body);
  ASSERT_EQ(r.status, 200) << r.body;
  auto got = gw.call("GET", "/storage/v1/object/authenticated/documents/" + logo, nullptr, ana);
  EXPECT_EQ(got.body, "PNG\r\nDATA");
  EXPECT_EQ(got.headers["content-type"], "image/png");
}

TEST(StorageRoutes, ObjectNamesCannotLeaveTheBucket) {
  // Beside the path tricks: a NUL, a lone continuation byte, an overlong '/', a surrogate.
  for (const std::string& bad : std::initializer_list<std::string>{
           "", "/abs", "a/../b", "..", "a//b", "a/./b", "tab\there", "a\\b", std::string("a\0b", 3),
           "a\x80.pdf", "a\xc0\xaf.pdf", "\xed\xa0\x80.pdf", "\xff"}) {
    // The explicit length 3 keeps the NUL in the name; the bare literal would end at `a`, which is
    // acceptable.
    EXPECT_FALSE(valid_object_name(bad)) << bad;
  }
  // Two dots are refused only as a whole segment, so `a..b` passes.
  for (const std::string good : {"a.pdf", "x/y/z.txt", "año 2024/ñandú.jpg", "a..b"}) {
    EXPECT_TRUE(valid_object_name(good)) << good;
  }
}

}  // namespace
}  // namespace corralix::cloud::storage
