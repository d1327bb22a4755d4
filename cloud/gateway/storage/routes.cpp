/*
 * Serves stored files over HTTP: handle_storage picks a handler by path and method, and the
 * handlers upload, delete, sign and download. A file has two halves, a row in storage.objects with
 * its name and type, and a blob on disk named by the row's blob_id. Blobs are written before their
 * row and removed after the row has changed, so a committed row does not point at bytes not yet
 * written. Handlers report refusals by throwing StorageError, which handle_storage turns into a
 * response; other exceptions go on to its caller.
 */
#include "storage/routes.hpp"

#include <sodium.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "base/caller_transaction.hpp"
#include "base/gateway.hpp"
#include "base/jwt.hpp"
#include "base/log.hpp"
#include "base/utf8.hpp"
#include "db/connection.hpp"
#include "http/url.hpp"
#include "storage/multipart.hpp"
#include "storage/storage_error.hpp"

namespace corralix::cloud::storage {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kBucket = "documents";

using Failure = StorageError;
namespace errs = storage_errors;

http::Response answer(int status, const json& body) {
  return http::json_response(status, body.dump());
}

// Translates the two SQLSTATE codes a client can cause, 23505 (unique violation) and 42501
// (insufficient privilege). Any other error is thrown again from here, so the function returns
// only for those two.
Failure from_db(const db::DbError& e) {
  if (e.sqlstate() == "23505") return errs::duplicate();
  if (e.sqlstate() == "42501") return errs::unauthorized(e.what());
  throw e;
}

std::string new_uuid() {
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  // These two lines mark the random bytes as a version 4 UUID: the high half of byte 6 becomes 4
  // (0xAB turns into 0x4B), and the top two bits of byte 8 become 10.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // Sixteen bytes make 32 hex digits, plus the terminating zero that sodium_bin2hex writes.
  char hex[33];
  sodium_bin2hex(hex, sizeof hex, b, sizeof b);
  const std::string h = hex;
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
         "-" + h.substr(20);
}

fs::path blob_path(const Gateway& g, const std::string& blob_id) { return g.storage_dir / blob_id; }

// Writes under a temporary name and renames at the end, so the final name never shows a
// half-written file. Both names are in the same folder, which keeps the rename within one file
// system.
void write_blob(const fs::path& file, const std::string& data) {
  const fs::path part = file.string() + ".part";
  {
    // The inner block closes the stream before the rename. A failed open needs no test of its own,
    // since the stream stays failed and flush reports it.
    std::ofstream out(part, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) throw std::runtime_error("cannot write a stored file");
  }
  fs::rename(part, file);
}

// Takes the error code instead of throwing: it runs during failure handling and after finished
// transactions, where a new exception would hide the real outcome. A blob that is already gone is
// no problem.
void remove_blob(const Gateway& g, const std::string& blob_id) {
  std::error_code ec;
  fs::remove(blob_path(g, blob_id), ec);
}

// The signed-in user of the request; whether the session still exists is checked as the
// transaction begins.
Caller require_user(const Identity& id) {
  if (id.problem != IdentityProblem::none) throw errs::invalid_jwt(id.message);
  if (id.caller.role == "anon") throw errs::anonymous_write();
  return id.caller;
}

// "documents/some/file.pdf" → "some/file.pdf", checking the bucket and the name.
std::string object_name(const std::string& encoded_rest) {
  // Decoding comes first, so that encoded slashes and dots are judged in the form in which they
  // will be used.
  const std::string rest = http::percent_decode(encoded_rest);
  const std::string prefix = std::string(kBucket) + "/";
  if (rest.rfind(prefix, 0) != 0) {
    // Another first segment, as in "other/a.pdf", is a wrong bucket. The bucket alone,
    // "documents", passes here with an empty name and is then refused as an invalid key.
    if (rest.substr(0, rest.find('/')) != kBucket) throw errs::bucket_not_found();
  }
  std::string name = rest.size() > prefix.size() ? rest.substr(prefix.size()) : std::string();
  if (!valid_object_name(name)) throw errs::invalid_key(name);
  return name;
}

// Runs `fn` in a transaction opened for the caller and returns its result. An ended session is
// turned into a StorageError, so that handle_storage can answer it like any other refusal.
template <typename Fn>
auto in_caller_tx(const Gateway& g, PGconn* conn, const Caller& caller, Fn&& fn) {
  try {
    return in_caller_transaction(conn, context_of(caller, g.settings), std::forward<Fn>(fn));
  } catch (const SessionEnded&) {
    throw errs::session_ended();
  }
}

// Stores the body, or the file inside a multipart form, under `name`. With `update` the object
// must already exist; without it an existing name is an error unless the request carries
// "x-upsert: true".
http::Response upload(Gateway& g, const http::Request& req, const std::string& name,
                      const Identity& id, bool update) {
  std::string data = req.body;
  std::string content_type = req.header("content-type");
  std::string cache_control = req.header("cache-control");
  if (auto boundary = multipart_boundary(content_type)) {
    auto parts = parse_multipart(req.body, *boundary);
    if (!parts) throw errs::malformed_multipart();
    bool found = false;
    // The request's own type describes the form, not the file, so it is replaced by a neutral
    // default until the file part names a better one.
    content_type = "application/octet-stream";
    for (auto& p : *parts) {
      if (p.name == "cacheControl") {
        // The form field holds only seconds: "3600" becomes "max-age=3600".
        cache_control = "max-age=" + p.data;
      } else if (!p.filename.empty() || p.name.empty()) {
        // A part counts as the file when it has a file name or no field name at all. If several
        // do, the last one wins; other fields are ignored.
        data = std::move(p.data);
        if (!p.content_type.empty()) content_type = p.content_type;
        found = true;
      }
    }
    if (!found) throw errs::no_file();
  }
  if (content_type.empty()) content_type = "application/octet-stream";
  const bool upsert = update || req.header("x-upsert") == "true";

  auto lease = g.pool->acquire(id.caller.share);
  PGconn* conn = lease.get();
  const Caller caller = require_user(id);
  const std::string blob_id = new_uuid();
  // The bytes go to disk before the transaction starts, under a fresh id, so no existing blob is
  // overwritten and the row about to be written refers to a complete file.
  write_blob(blob_path(g, blob_id), data);
  std::string replaced;
  json result;
  try {
    result = in_caller_tx(g, conn, caller, [&] {
      // FOR UPDATE locks the existing row until the transaction ends, so no other upload can
      // change its blob_id between this read and the write below. The id is remembered in
      // `replaced` for the clean-up at the end.
      auto old = db::exec(conn,
                          "SELECT blob_id::text FROM storage.objects WHERE bucket_id = $1 AND "
                          "name = $2 FOR UPDATE",
                          {kBucket, name});
      if (db::rows(old.get()) == 1) replaced = db::text(old.get(), 0, 0);
      if (update && replaced.empty()) throw errs::not_found();
      // The plain INSERT leaves duplicate names to the table's uniqueness rule on bucket and name,
      // whose violation from_db reports as a duplicate. The upsert form uses that same rule as its
      // conflict target and moves the row to the new blob.
      const std::string sql =
          upsert
              ? "INSERT INTO storage.objects (bucket_id, name, blob_id, size, content_type, "
                "cache_control) VALUES ($1, $2, $3::uuid, $4::bigint, $5, $6) "
                "ON CONFLICT (bucket_id, name) DO UPDATE SET blob_id = excluded.blob_id, "
                "size = excluded.size, content_type = excluded.content_type, "
                "cache_control = excluded.cache_control, updated_at = now() RETURNING id::text"
              : "INSERT INTO storage.objects (bucket_id, name, blob_id, size, content_type, "
                "cache_control) VALUES ($1, $2, $3::uuid, $4::bigint, $5, $6) RETURNING id::text";
      auto r = db::exec(conn, sql,
                        {kBucket, name, blob_id, std::to_string(data.size()), content_type,
                         cache_control.empty() ? db::Param() : db::Param(cache_control)});
      return json{{"Id", db::text(r.get(), 0, 0)}, {"Key", std::string(kBucket) + "/" + name}};
    });
  } catch (const db::DbError& e) {
    // No row refers to the new blob after a failure, so it is removed before the error is passed
    // on.
    remove_blob(g, blob_id);
    // A lost or busy connection says nothing about the request itself, so it goes to the caller
    // unchanged instead of through from_db.
    if (e.connection_lost() || e.busy()) throw;
    throw from_db(e);
  } catch (...) {
    // Covers refusals thrown inside the transaction, such as a missing object on update or an
    // ended session.
    remove_blob(g, blob_id);
    throw;
  }
  // The old blob may go only now that the transaction has succeeded. Removed earlier, it would be
  // missing if a rollback kept the old row.
  if (!replaced.empty()) remove_blob(g, replaced);
  return answer(200, result);
}

// Deletes the objects listed in "prefixes" and answers with a description of each row removed.
// Despite the key's name, entries are compared as whole names.
http::Response remove_objects(Gateway& g, const http::Request& req, const Identity& id) {
  json body;
  try {
    body = json::parse(req.body);
  } catch (const json::exception&) {
    throw errs::prefixes_body();
  }
  if (!body.is_object() || !body.contains("prefixes") || !body["prefixes"].is_array()) {
    throw errs::prefixes_body();
  }
  auto lease = g.pool->acquire(id.caller.share);
  PGconn* conn = lease.get();
  const Caller caller = require_user(id);
  std::vector<std::string> blobs;
  json removed = in_caller_tx(g, conn, caller, [&] {
    // The list is passed as one JSON parameter and unpacked by the database. Names without a
    // matching row return nothing, so they are absent from the answer and cause no error.
    auto r =
        db::exec(conn,
                 "DELETE FROM storage.objects WHERE bucket_id = $1 AND name IN "
                 "(SELECT jsonb_array_elements_text($2::jsonb)) RETURNING blob_id::text, "
                 "jsonb_build_object('id', id, 'name', name, 'bucket_id', bucket_id, "
                 "'owner', owner, 'created_at', created_at, 'updated_at', updated_at, "
                 "'metadata', jsonb_build_object('size', size, 'mimetype', content_type))::text",
                 {kBucket, body["prefixes"].dump()});
    json out = json::array();
    for (int i = 0; i < db::rows(r.get()); ++i) {
      // Blob ids are only collected here; the files are removed after the transaction, because a
      // rollback could bring back the rows but not the files.
      blobs.push_back(db::text(r.get(), i, 0));
      out.push_back(json::parse(db::text(r.get(), i, 1)));
    }
    return out;
  });
  for (const auto& b : blobs) remove_blob(g, b);
  return answer(200, removed);
}

std::string sign_url(const Gateway& g, const std::string& name, long long expires_in) {
  const long long now = static_cast<long long>(std::time(nullptr));
  const std::string key = std::string(kBucket) + "/" + name;
  // The token carries the full "documents/<name>" key, which download_signed compares with the
  // requested object. Signed at 1000 for 60 seconds, it expires at 1060.
  const std::string token =
      sign_jwt({{"url", key}, {"iat", now}, {"exp", now + expires_in}}, g.secret);
  return "/object/sign/" + key + "?token=" + token;
}

long long expires_in_of(const json& body) {
  if (!body.contains("expiresIn") || !body["expiresIn"].is_number()) {
    throw errs::expires_in_type();
  }
  const long long v = body["expiresIn"].get<long long>();
  // The upper limit is ten years of 365 days, 315360000 seconds. Fractions are cut off before the
  // test, so 0.5 becomes 0 and is refused.
  if (v < 1 || v > 10LL * 365 * 24 * 3600) {
    throw errs::expires_in_range();
  }
  return v;
}

// Makes signed addresses for one object when `name` is given, or for each entry of "paths" when it
// is empty. A single missing object fails the request, while in a list it only marks its own
// entry.
http::Response create_signed(Gateway& g, const http::Request& req, const std::string& name,
                             const Identity& id) {
  json body;
  try {
    // An empty body is read as an empty object, so the client is told about the missing expiresIn
    // rather than about invalid JSON.
    body = json::parse(req.body.empty() ? "{}" : req.body);
  } catch (const json::exception&) {
    throw errs::body_not_json();
  }
  const long long expires = expires_in_of(body);
  auto lease = g.pool->acquire(id.caller.share);
  PGconn* conn = lease.get();
  const Caller caller = require_user(id);
  if (!name.empty()) {
    // The lookup runs as the caller because this is the point where the user's access is decided:
    // download_signed later checks the token and no user.
    const bool exists = in_caller_tx(g, conn, caller, [&] {
      auto r = db::exec(conn, "SELECT 1 FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                        {kBucket, name});
      return db::rows(r.get()) == 1;
    });
    if (!exists) throw errs::not_found();
    return answer(200, {{"signedURL", sign_url(g, name, expires)}});
  }
  if (!body.contains("paths") || !body["paths"].is_array()) {
    throw errs::paths_not_list();
  }
  json out = json::array();
  in_caller_tx(g, conn, caller, [&] {
    // Each entry yields exactly one result, in the order asked. An entry that is not a string
    // becomes an empty path, which valid_object_name refuses, so it gets the error form without a
    // query.
    for (const auto& p : body["paths"]) {
      const std::string path = p.is_string() ? p.get<std::string>() : std::string();
      bool exists = false;
      if (valid_object_name(path)) {
        auto r = db::exec(conn, "SELECT 1 FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                          {kBucket, path});
        exists = db::rows(r.get()) == 1;
      }
      if (exists) {
        out.push_back(
            {{"error", nullptr}, {"path", path}, {"signedURL", sign_url(g, path, expires)}});
      } else {
        out.push_back(
            {{"error", "Either the object does not exist or you do not have access to it"},
             {"path", path},
             {"signedURL", nullptr}});
      }
    }
    return 0;
  });
  return answer(200, out);
}

// Types a browser shows as a document or a picture without running anything in it. Every
// other type (SVG, HTML, scripts) is served as an attachment in a sandbox, so a stored file
// opened in a tab cannot run on the gateway's origin.
bool shown_inline(const std::string& content_type) {
  // Parameters and case do not matter for the choice: "Image/PNG; charset=x" is looked up as
  // "image/png".
  std::string type = content_type.substr(0, content_type.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::set<std::string> kInline = {
      "application/pdf", "image/png",  "image/jpeg",   "image/gif",
      "image/webp",      "image/bmp",  "image/tiff",   "image/avif",
      "image/heic",      "image/heif", "image/x-icon", "image/vnd.microsoft.icon"};
  return kInline.count(type) == 1;
}

// Builds the download from a blob and the row's metadata, reading the whole file into memory.
http::Response file_answer(const Gateway& g, const std::string& blob_id,
                           const std::string& content_type, const std::string& cache_control,
                           const std::string& name, const std::map<std::string, std::string>& q) {
  std::ifstream in(blob_path(g, blob_id), std::ios::binary);
  // The row was read earlier, and a replacement or deletion may have removed the blob since, so a
  // missing file is answered as a missing object.
  if (!in) throw errs::not_found();
  std::ostringstream bytes;
  bytes << in.rdbuf();
  http::Response r;
  r.status = 200;
  r.body = bytes.str();
  r.headers["Content-Type"] = content_type;
  if (!cache_control.empty()) r.headers["Cache-Control"] = cache_control;
  // Keeps the browser from guessing a type other than the declared one, on which the choice of
  // inline or attachment below rests.
  r.headers["X-Content-Type-Options"] = "nosniff";
  auto d = q.find("download");
  const bool inline_ok = shown_inline(content_type);
  if (!inline_ok) r.headers["Content-Security-Policy"] = "sandbox";
  // A "download" parameter forces an attachment even when empty; a value in it becomes the file
  // name. Otherwise the last segment is used, "b.pdf" for "a/b.pdf". Without a slash, rfind's npos
  // plus 1 wraps to 0 and the whole name is taken.
  if (d != q.end() || !inline_ok) {
    std::string file =
        d == q.end() || d->second.empty() ? name.substr(name.rfind('/') + 1) : d->second;
    std::string safe;
    // Quotes, backslashes and line breaks could end the quoted name or the header line, so they
    // become underscores. The filename* form beside it carries the exact name, percent-encoded.
    for (char c : file) safe += (c == '"' || c == '\\' || c == '\r' || c == '\n') ? '_' : c;
    r.headers["Content-Disposition"] =
        "attachment; filename=\"" + safe + "\"; filename*=UTF-8''" + http::percent_encode(file);
  }
  return r;
}

http::Response download_signed(Gateway& g, const http::Request& req, const std::string& name) {
  auto q = http::query_params(req.query);
  json claims;
  try {
    // A missing token is read as empty text and goes through the same check as a wrong one.
    claims = verify_jwt(q["token"], g.secret, static_cast<std::int64_t>(std::time(nullptr)));
  } catch (const JwtError& e) {
    throw errs::invalid_jwt(e.kind() == JwtError::Kind::expired ? "jwt expired" : e.what());
  }
  const auto url = claims.find("url");
  // Ties the token to one object: one signed for "documents/a.pdf" cannot open "documents/b.pdf",
  // and a valid token without a "url" claim is refused as well.
  if (url == claims.end() || *url != std::string(kBucket) + "/" + name) {
    throw errs::signature_mismatch();
  }
  // A signed address carries no user: its reads count against the client's address.
  auto lease = g.pool->acquire("address:" + req.remote_address);
  auto r = db::exec(lease.get(),
                    "SELECT blob_id::text, content_type, coalesce(cache_control, '') "
                    "FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                    {kBucket, name});
  if (db::rows(r.get()) == 0) throw errs::not_found();
  return file_answer(g, db::text(r.get(), 0, 0), db::text(r.get(), 0, 1), db::text(r.get(), 0, 2),
                     name, q);
}

http::Response download_authenticated(Gateway& g, const http::Request& req, const std::string& name,
                                      const Identity& id) {
  auto lease = g.pool->acquire(id.caller.share);
  PGconn* conn = lease.get();
  const Caller caller = require_user(id);
  // Only the row lookup runs in the caller's transaction; the blob is read after it has ended. No
  // row gives the same answer as a missing object.
  auto row = in_caller_tx(g, conn, caller, [&] {
    return db::exec(conn,
                    "SELECT blob_id::text, content_type, coalesce(cache_control, '') "
                    "FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                    {kBucket, name});
  });
  if (db::rows(row.get()) == 0) throw errs::not_found();
  return file_answer(g, db::text(row.get(), 0, 0), db::text(row.get(), 0, 1),
                     db::text(row.get(), 0, 2), name, http::query_params(req.query));
}

bool starts(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Accepts slash-separated names of 1 to 1024 bytes. Both names from addresses and the paths in a
// signing request are tested here.
bool valid_object_name(const std::string& name) {
  if (name.empty() || name.size() > 1024 || name.front() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    // When no slash is left, `slash` is npos, and substr takes everything to the end as the last
    // segment.
    const std::string seg = name.substr(start, slash == std::string::npos ? slash : slash - start);
    // Refuses "a//b" and "a/" for their empty segments, and "../b" for stepping out of its folder.
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // The bytes are read as unsigned: where char is signed, the bytes of non-ASCII letters would be
  // negative, fall below 0x20 and be refused.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  }
  // Names are text in the database: bytes that are not UTF-8 are refused here, not there.
  return valid_utf8(name);
}

http::Response handle_storage(Gateway& g, const http::Request& req, const std::string& path,
                              const Identity& id) {
  try {
    const std::string& m = req.method;
    // The longer prefixes must be tested first, because "/object/" matches those paths too. The
    // numbers given to substr are the prefix lengths: 13, 22 and 8.
    if (starts(path, "/object/sign/")) {
      const std::string rest = path.substr(13);
      if (m == "GET") return download_signed(g, req, object_name(rest));
      if (m == "POST") {
        // The bucket without an object name selects the list form, which create_signed recognises
        // by the empty name.
        if (http::percent_decode(rest) == kBucket) return create_signed(g, req, "", id);
        return create_signed(g, req, object_name(rest), id);
      }
    } else if (starts(path, "/object/authenticated/") && m == "GET") {
      // Other methods on an "authenticated" path fall to the next branch, where that word is taken
      // as part of the object path.
      return download_authenticated(g, req, object_name(path.substr(22)), id);
    } else if (starts(path, "/object/")) {
      const std::string rest = path.substr(8);
      if (m == "DELETE" && http::percent_decode(rest) == kBucket) return remove_objects(g, req, id);
      if (m == "POST") return upload(g, req, object_name(rest), id, false);
      if (m == "PUT") return upload(g, req, object_name(rest), id, true);
      if (m == "GET") return download_authenticated(g, req, object_name(rest), id);
    }
    // Reached when no combination of path and method above has returned.
    return to_response(errs::route_not_found());
  } catch (const Failure& f) {
    return to_response(f);
  }
}

}  // namespace corralix::cloud::storage
