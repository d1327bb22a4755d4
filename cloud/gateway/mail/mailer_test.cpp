/*
 * Checks one mail from end to end: the file in the outbox and the bytes that reach an SMTP server.
 * The server is a small one on a loopback socket, served by its own thread, which records all it
 * receives. The test may read that record only through finish(), which waits for the session to
 * end.
 */
#include "mail/mailer.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace corralix::cloud::mail {
namespace {

namespace fs = std::filesystem;

// A stand-in SMTP server that accepts one message and keeps what it was sent.
class FakeSmtp {
 public:
  // Port 0 lets the system choose a free port, which getsockname then reads back. Listening starts
  // before the constructor returns, so a client can connect even if the thread has not reached
  // accept yet.
  FakeSmtp() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    listen(fd_, 1);
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeSmtp() {
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  // Waits for the session to end and returns everything the client sent.
  std::string finish() {
    // The join also makes it valid to read transcript here without a lock, as the serving thread
    // has ended.
    thread_.join();
    return transcript;
  }
  int port = 0;

 private:
  std::string transcript;

  void serve() {
    const int c = accept(fd_, nullptr, nullptr);
    // MSG_NOSIGNAL keeps a client that hung up early from killing the test process with SIGPIPE.
    const auto say = [c](const std::string& s) { send(c, s.data(), s.size(), MSG_NOSIGNAL); };
    say("220 fake\r\n");
    std::string buf;
    bool in_data = false;
    char chunk[4096];
    for (;;) {
      const ssize_t n = recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      buf.append(chunk, static_cast<std::size_t>(n));
      transcript.append(chunk, static_cast<std::size_t>(n));
      std::size_t eol;
      // One recv may bring half a line or several lines, so buf holds what is not yet answered and
      // the loop takes out whole lines only.
      while (!buf.empty()) {
        if (in_data) {
          // A line with a single dot ends the message. The marker is 5 bytes long, hence end + 5,
          // and what follows is read as commands again.
          const std::size_t end = buf.find("\r\n.\r\n");
          if (end == std::string::npos) break;
          buf.erase(0, end + 5);
          in_data = false;
          say("250 queued\r\n");
          continue;
        }
        if ((eol = buf.find("\r\n")) == std::string::npos) break;
        const std::string line = buf.substr(0, eol);
        buf.erase(0, eol + 2);
        if (line.rfind("DATA", 0) == 0) {
          in_data = true;
          say("354 go on\r\n");
        } else if (line.rfind("QUIT", 0) == 0) {
          say("221 bye\r\n");
          close(c);
          return;
        } else {
          // Any other command, EHLO included, gets a bare 250, so the server announces no
          // extensions such as TLS or login.
          say("250 ok\r\n");
        }
      }
    }
    close(c);
  }
  int fd_;
  std::thread thread_;
};

// The subject has both a non-ASCII letter and a line break, so it goes through the cleaning and
// the encoding. The body's bare '\n' must come out as CR LF.
TEST(Mailer, WritesTheOutboxAndDeliversThroughSmtp) {
  char tmpl[] = "/tmp/corralix-mail-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  std::vector<std::string> warnings;
  FakeSmtp smtp;
  SmtpSettings settings;
  settings.url = "smtp://127.0.0.1:" + std::to_string(smtp.port);
  Mailer mailer(dir / "outbox", settings, [&](const std::string& w) { warnings.push_back(w); });
  // A line break in a header value must not start a header of its own.
  const fs::path file = mailer.send(
      {"ana@example.test", "Restablece tu contraseña\r\nBcc: x@evil.test", "Hola:\nenlace\n"});
  std::ifstream in(file);
  std::stringstream eml;
  eml << in.rdbuf();
  EXPECT_NE(eml.str().find("To: ana@example.test\r\n"), std::string::npos);
  EXPECT_NE(eml.str().find("Subject: =?UTF-8?B?"), std::string::npos);
  EXPECT_EQ(eml.str().find("\r\nBcc:"), std::string::npos);
  EXPECT_NE(eml.str().find("\r\n\r\nHola:\r\nenlace\r\n"), std::string::npos);

  const std::string sent = smtp.finish();
  EXPECT_NE(sent.find("RCPT TO:<ana@example.test>"), std::string::npos);
  EXPECT_NE(sent.find("Subject: =?UTF-8?B?"), std::string::npos);
  EXPECT_TRUE(warnings.empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace corralix::cloud::mail
