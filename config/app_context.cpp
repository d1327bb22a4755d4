/*
 * Fills the shell's context from built-in constants and build settings, and composes the content
 * security policy as one string. build_app_context asks content_security_policy for that text,
 * which runs wildcard_source over the cloud address twice, once for frames and once for
 * connections. The development address and the version are checked after the configuration is
 * filled, so a malformed one throws before the package, icon, frontend and permissions are
 * attached.
 */
#include "config/app_context.hpp"

#include <regex>
#include <stdexcept>

#include "config/build_settings.hpp"

namespace corralix::config {

namespace {

constexpr const char* kProductName = "Corralix";
constexpr const char* kIdentifier = "com.orvend.corralix";
constexpr const char* kDevUrl = "http://127.0.0.1:1420/";

bool is_semver(const std::string& v) {
  // The whole text has to fit: "2.7.7" and "2.7.7-rc.1+5" pass, while "v2.7.7", "2.7" and "2.07.7"
  // fail.
  static const std::regex re(
      R"((0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(-[0-9A-Za-z.-]+)?(\+[0-9A-Za-z.-]+)?)");
  return std::regex_match(v, re);
}

bool is_url(const std::string& u) {
  static const std::regex re(R"([A-Za-z][A-Za-z0-9+.-]*://[^/\s]+(/\S*)?)");
  return std::regex_match(u, re);
}

}  // namespace

std::string wildcard_source(const std::string& address) {
  // The port group keeps its colon and is empty when there is no port, so the pieces join back
  // unchanged. The path falls into the last part and is dropped.
  static const std::regex re(R"(([A-Za-z][A-Za-z0-9+.-]*)://([^/:]+)(:\d+)?.*)");
  std::smatch m;
  if (!std::regex_match(address, m, re)) return address;
  const std::string scheme = m[1], host = m[2], port = m[3];
  // A wildcard label cannot stand before an IP address or localhost, so those hosts keep their
  // exact origin, port included.
  const bool ip = std::regex_match(host, std::regex(R"([0-9.]+)")) || host == "localhost";
  if (scheme != "https" || ip) return scheme + "://" + host + port;
  auto dot = host.find('.');
  // A second dot means there is a first label to replace: "abcd.supabase.co" gives
  // "*.supabase.co", while "example.com" is kept whole as "*.example.com".
  const bool has_sub = dot != std::string::npos && host.find('.', dot + 1) != std::string::npos;
  return "https://*." + (has_sub ? host.substr(dot + 1) : host);
}

std::string content_security_policy() {
  return std::string("default-src 'self' asset: data: blob:; ") +
         "img-src 'self' asset: data: blob: https:; " + "style-src 'self' 'unsafe-inline'; " +
         "script-src 'self'; " +
         // The confetti draws in a worker made from a blob; the document viewer frames a stored
         // file from the cloud's signed address.
         "worker-src 'self' blob:; " + "frame-src 'self' " + wildcard_source(build::kCloudUrl) +
         "/storage/v1/object/sign/; " +
         "connect-src 'self' ipc: http://ipc.localhost http://localhost:* http://127.0.0.1:* "
         "ws://localhost:* ws://127.0.0.1:* " +
         wildcard_source(build::kCloudUrl) + " " + build::kPesoRateOrigin + " " +
         build::kDollarRateOrigin + " " + build::kOauthTokenOrigin + " " +
         build::kGoogleApisOrigin + ";";
}

shell::Context build_app_context(shell::EmbeddedFrontend frontend) {
  shell::Context ctx;
  auto& c = ctx.config;
  c.product_name = kProductName;
  c.version = build::kVersion;
  c.identifier = kIdentifier;
  c.windows = {{"main", kProductName, "index.html", 800, 600}};
  c.content_security_policy = content_security_policy();
  c.frontend_dist = "../dist";
  c.dev_url = kDevUrl;
  c.installer_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                       "icons/icon.icns", "icons/icon.ico"};
  c.plugins = {{"updater",
                {{"endpoints", nlohmann::json::array({build::kUpdaterEndpoints})},
                 {"pubkey", build::kUpdaterPubkey},
                 {"windows", {{"installMode", "passive"}}}}}};

  if (!is_url(c.dev_url)) throw std::runtime_error("the development address is not a URL");
  if (!is_semver(c.version)) throw std::runtime_error("the version is not a semantic version");

  ctx.package = {kProductName, c.version, "you",
                 "Corralix - Sistema de Gestión Ganadera y Financiera", "corralix"};
  ctx.icon = window_icon();
  ctx.frontend = frontend;
  ctx.permissions = permission_table();
  return ctx;
}

}  // namespace corralix::config
