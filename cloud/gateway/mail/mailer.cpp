/*
 * Renders a mail as message text, stores it in the outbox folder and, when an SMTP URL is set,
 * uploads the same text with libcurl. The stored file comes first: failing to write it throws and
 * stops the send, while a failed delivery only reaches the warn callback and the file stays. The
 * helpers on top clean header values, make random ids and feed the rendered text to curl piece by
 * piece.
 */
#include "mail/mailer.hpp"

#include <curl/curl.h>
#include <sodium.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace corralix::cloud::mail {

namespace fs = std::filesystem;

namespace {

// Gives two hex digits per random byte, so 12 bytes make 24 characters. The extra byte of the
// buffer is for the terminator sodium writes, which pop_back removes.
std::string random_hex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                 raw.size());
  hex.pop_back();
  return hex;
}

// RFC 2047 encoded word for non-ASCII header text.
std::string encode_header(const std::string& text) {
  bool ascii = true;
  // One control character or non-ASCII byte is enough to have the whole text encoded.
  for (unsigned char c : text) ascii = ascii && c >= 0x20 && c < 0x7f;
  if (ascii) return text;
  std::string b64(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  // The length sodium reports counts the terminating zero, which must not end up inside the
  // header.
  b64.resize(std::strlen(b64.c_str()));
  return "=?UTF-8?B?" + b64 + "?=";
}

// Header values never carry line breaks: they would start new headers.
std::string one_line(std::string s) {
  for (auto& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

std::string address_of(const std::string& from) {
  const auto lt = from.find('<');
  const auto gt = from.find('>');
  if (lt != std::string::npos && gt != std::string::npos && gt > lt) {
    return from.substr(lt + 1, gt - lt - 1);
  }
  return from;
}

// Read position in a text it does not own; the string must outlive the transfer.
struct Upload {
  const std::string* data;
  std::size_t offset = 0;
};

std::size_t feed(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  // Curl calls again until it gets 0, which happens once offset has reached the end of the text.
  const std::size_t n = std::min(size * count, up->data->size() - up->offset);
  std::memcpy(buffer, up->data->data() + up->offset, n);
  up->offset += n;
  return n;
}

}  // namespace

std::string render_eml(const Mail& mail, const std::string& from, const std::string& message_id) {
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  std::string body;
  for (std::size_t i = 0; i < mail.text.size(); ++i) {
    // SMTP lines end in CR LF, so a bare '\n' gains a '\r', and one that already has it is not
    // doubled.
    if (mail.text[i] == '\n' && (i == 0 || mail.text[i - 1] != '\r')) body += '\r';
    body += mail.text[i];
  }
  return "From: " + one_line(from) + "\r\nTo: " + one_line(mail.to) +
         "\r\nSubject: " + encode_header(one_line(mail.subject)) + "\r\nDate: " + date +
         "\r\nMessage-ID: <" + message_id +
         ">\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n\r\n" +
         body;
}

Mailer::Mailer(fs::path outbox, SmtpSettings smtp, Warn warn)
    : outbox_(std::move(outbox)), smtp_(std::move(smtp)), warn_(std::move(warn)) {
  fs::create_directories(outbox_);
}

fs::path Mailer::send(const Mail& mail) const {
  const std::string id = random_hex(12);
  const std::string eml = render_eml(mail, smtp_.from, id + "@corralix.local");
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // Milliseconds come first in the name for rough order by time, and the random id keeps two mails
  // of the same millisecond apart.
  const fs::path file = outbox_ / (std::to_string(stamp) + "-" + id + ".eml");
  const fs::path partial = file.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary);
    out << eml;
    if (!out.flush())
      throw std::runtime_error("cannot write to the mail outbox " + outbox_.string());
  }
  fs::rename(partial, file);  // readers never see half a message

  if (!smtp_.url.empty()) {
    CURL* curl = curl_easy_init();
    if (!curl) {
      warn_("smtp: cannot start a transfer");
      return file;
    }
    Upload up{&eml};
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + mail.to + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, smtp_.url.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + address_of(smtp_.from) + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, feed);
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // Keeps libcurl from using signals for its timeouts, which does not go well with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!smtp_.user.empty()) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, smtp_.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, smtp_.password.c_str());
      // With credentials the transfer must be encrypted: curl gives up if TLS cannot be had,
      // rather than sending the password in the clear.
      curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
      warn_(std::string("smtp: delivery failed (kept in the outbox): ") + curl_easy_strerror(rc));
    }
    // Curl keeps only a pointer to the recipient list, so it can be freed only after the transfer.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
  }
  return file;
}

}  // namespace corralix::cloud::mail
