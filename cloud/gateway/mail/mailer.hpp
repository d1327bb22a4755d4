#pragma once
// Outgoing mail: every message is written to the outbox folder as an .eml file, and also sent
// through SMTP when a server is configured. A failed SMTP delivery is logged, never fatal.
#include <filesystem>
#include <functional>
#include <string>

#include "settings/settings.hpp"

namespace corralix::cloud::mail {

struct Mail {
  std::string to;
  std::string subject;
  std::string text;  // plain text, UTF-8
};

// Renders a message as RFC 5322 text with a UTF-8 body.
std::string render_eml(const Mail& mail, const std::string& from, const std::string& message_id);

class Mailer {
 public:
  using Warn = std::function<void(const std::string&)>;
  Mailer(std::filesystem::path outbox, SmtpSettings smtp, Warn warn);
  // Writes the message to the outbox (throws when that fails) and hands it to SMTP if set.
  // Returns the path of the .eml file.
  std::filesystem::path send(const Mail& mail) const;
  const std::filesystem::path& outbox() const { return outbox_; }

 private:
  std::filesystem::path outbox_;
  SmtpSettings smtp_;
  Warn warn_;
};

}  // namespace corralix::cloud::mail
