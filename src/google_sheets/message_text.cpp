#include "google_sheets/message_text.hpp"

namespace corralix::google_sheets {

std::string safe_message_text(std::string_view text, const std::vector<std::string>& secrets,
                              size_t max_bytes) {
  // Redact first: a cut could otherwise leave a recognisable piece of a secret behind.
  std::string out(text);
  for (const auto& secret : secrets) {
    if (secret.empty()) continue;
    for (size_t at = out.find(secret); at != std::string::npos;
         at = out.find(secret, at + sizeof("[redacted]") - 1))
      out.replace(at, secret.size(), "[redacted]");
  }
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  if (out.size() > max_bytes) {
    size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    out += "…";
  }
  return out;
}

}  // namespace corralix::google_sheets
