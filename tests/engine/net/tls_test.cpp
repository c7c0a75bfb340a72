// Covers the TLS side of engine/net/http.*: against a real TLS server on 127.0.0.1 whose
// certificate no authority signed, the client refuses the connection before any request is
// sent, while the same server answers a transfer that does not check the certificate.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/net/http.h"

namespace {

// A TLS server on a free loopback port with a self-signed certificate for 127.0.0.1. It
// answers "ok" to whatever completes the handshake and counts the requests it read. It stops
// when destroyed or after ten seconds, whichever comes first.
class SelfSignedServer {
 public:
  SelfSignedServer() {
    _ctx = SSL_CTX_new(TLS_server_method());
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!_ctx || !key || !cert) return;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert, san, -1);
      X509_EXTENSION_free(san);
    }
    const bool signed_ok = X509_sign(cert, key, EVP_sha256()) > 0;
    const bool loaded = signed_ok && SSL_CTX_use_certificate(_ctx, cert) == 1 &&
                        SSL_CTX_use_PrivateKey(_ctx, key) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!loaded) return;

    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_fd, 4) != 0)
      return;
    socklen_t len = sizeof addr;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    _thread = std::thread([this] { _run(); });
  }
  ~SelfSignedServer() {
    _stop = true;
    if (_thread.joinable()) _thread.join();
    if (_fd >= 0) ::close(_fd);
    SSL_CTX_free(_ctx);
  }
  bool ok() const { return _port > 0; }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(_port) + "/api/allow"; }
  int requests() const { return _requests; }

 private:
  void _run() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!_stop && std::chrono::steady_clock::now() < end) {
      pollfd p{_fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(_fd, nullptr, nullptr);
      if (c < 0) continue;
      timeval limit{2, 0};
      ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      SSL* ssl = SSL_new(_ctx);
      SSL_set_fd(ssl, c);
      if (SSL_accept(ssl) == 1) {
        char buf[4096];
        if (SSL_read(ssl, buf, sizeof buf) > 0) ++_requests;
        const std::string out =
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        SSL_write(ssl, out.data(), int(out.size()));
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      ::close(c);
    }
  }

  SSL_CTX* _ctx = nullptr;
  int _fd = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::atomic<int> _requests{0};
  std::thread _thread;
};

size_t keep(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

TEST(HttpTls, AnUnsignedCertificateIsRefusedBeforeTheRequestGoesOut) {
  SelfSignedServer server;
  ASSERT_TRUE(server.ok());

  // The server itself works: a transfer that skips the check reads its answer.
  CURL* loose = curl_easy_init();
  ASSERT_NE(loose, nullptr);
  std::string body;
  curl_easy_setopt(loose, CURLOPT_URL, server.url().c_str());
  curl_easy_setopt(loose, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(loose, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(loose, CURLOPT_TIMEOUT, 5L);
  curl_easy_setopt(loose, CURLOPT_WRITEFUNCTION, keep);
  curl_easy_setopt(loose, CURLOPT_WRITEDATA, &body);
  EXPECT_EQ(curl_easy_perform(loose), CURLE_OK);
  curl_easy_cleanup(loose);
  EXPECT_EQ(body, "ok");
  EXPECT_EQ(server.requests(), 1);

  // The game's client checks it and sends nothing.
  eng::HttpClient http;
  eng::HttpRequest ask(http, 5.0);
  std::optional<eng::HttpResponse> got;
  ask.completed.connect(nullptr, [&](const eng::HttpResponse& r) { got = r; });
  ASSERT_TRUE(ask.get(server.url()));
  for (int i = 0; i < 500 && !got; ++i) {
    http.poll(0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
  EXPECT_TRUE(got->body.empty());
  EXPECT_NE(got->error.find("certificate"), std::string::npos) << got->error;
  EXPECT_EQ(server.requests(), 1) << "no request went over the unchecked connection";
}

}  // namespace
