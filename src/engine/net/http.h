// Does: HTTP requests on the main loop. One HttpClient drives every transfer without blocking
//       (poll() once a frame does the work that is ready and delivers completions); each
//       HttpRequest is one reusable request object with its own time-out, sending GET or POST
//       with headers and a body and announcing the status and body on `completed`.
//       Safe defaults for talking to servers outside the game: https only (plain http only to
//       this machine's loopback address), certificate and host name checked, no redirects
//       followed, answers larger than MAX_BODY refused.
// Does not: retry, cache, follow redirects, run a thread of its own, or decode bodies.
// Needs: the main thread; the client outlives its requests (a request that outlives it is
//        cancelled when the client goes).
//
//   eng::HttpClient http;                       // polled by the frame loop: http.poll(dt)
//   eng::HttpRequest ask(http, 5.0);            // time-out of 5 s
//   ask.completed.connect(this, [](const eng::HttpResponse& r) { ... r.status, r.body ... });
//   if (!ask.get("https://example.org/api/allow")) log(ask.error());
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"

namespace eng {

struct HttpResponse {
  bool ok = false;    // the transfer finished (whatever the status)
  long status = 0;    // the HTTP status; 0 without one
  std::string body;   // the answer's bytes
  std::string error;  // why the transfer failed ("" when ok)
};

class HttpClient;

class HttpRequest : public Trackable {
 public:
  static constexpr size_t MAX_BODY = 64 * 1024;

  // timeout_s: the most a transfer may take, counted in the frame time poll() is given.
  HttpRequest(HttpClient& client, double timeout_s);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Starts a transfer. False, with error() saying why, when it cannot start: an address that
  // is not allowed, a transfer of this object still running, or the client not available.
  [[nodiscard]] bool get(const std::string& url, const std::vector<std::string>& headers = {});
  [[nodiscard]] bool post(const std::string& url, const std::string& body,
                          const std::vector<std::string>& headers = {});
  // Stops a running transfer without announcing it.
  void cancel();

  bool busy() const { return _busy; }
  const std::string& error() const { return _error; }
  double timeout() const { return _timeout; }

  // Announced from HttpClient::poll once the transfer ends; the handler may destroy the request.
  Signal<const HttpResponse&> completed;

 private:
  friend class HttpClient;
  bool _start(const std::string& method, const std::string& url, const std::string* body,
              const std::vector<std::string>& headers);

  HttpClient* _client;
  double _timeout;
  bool _busy = false;
  std::string _error;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // False when the library could not start (every request then fails to start).
  bool ready() const;
  // Runs the transfers that are ready, without waiting; dt (seconds) counts toward each
  // transfer's time-out. Completions are announced here, after the client's own state is
  // settled, so handlers may start or destroy requests.
  void poll(double dt);
  size_t running() const;

  // Whether a request may go to this address: "https://host..." or "http://" to 127.0.0.1,
  // ::1 or localhost. why tells the reason when not.
  static bool url_allowed(const std::string& url, std::string* why = nullptr);

 private:
  friend class HttpRequest;
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace eng
