// Does: a small HTTP/1.1 server on 127.0.0.1 for tests: it records every request and answers
//       each through the test's handler (status, body, extra headers, or no answer at all).
//       It stops when destroyed, after its lifetime, or after its request limit, whichever
//       comes first, so a test can never leave it running.
// Does not: keep connections alive, chunk, or speak TLS.
// Needs: POSIX sockets; one thread per connection, all joined when it stops.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glim_test {

// One thread accepts connections and starts another for each. _lock guards the connection threads,
// the recorded requests and the handler calls.
class TestHttpServer {
 public:
  struct Request {
    std::string method, path, body;
    // A header sent twice keeps only its last value, as each line overwrites the entry.
    std::map<std::string, std::string> headers;  // names in lower case
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string headers;  // extra header lines, each ending "\r\n"
    bool hang = false;    // read the request and never answer
  };
  using Handler = std::function<Reply(const Request&)>;

  explicit TestHttpServer(Handler handler, double lifetime_s = 60.0, int max_requests = 400)
      : _handler(std::move(handler)), _max_requests(max_requests) {
    // Set before the accept thread starts, since that thread reads it. The steady clock is
    // unaffected by changes to the system time.
    _deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(lifetime_s * 1000));
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back below, so parallel test
    // runs do not collide.
    addr.sin_port = 0;
    if (::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_fd, 16) != 0) {
      ::close(_fd);
      // The port is still 0, so ok() is false; no thread was started, so stop() has nothing to
      // join.
      _fd = -1;
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    _accept = std::thread([this] { _accept_loop(); });
  }

  ~TestHttpServer() { stop(); }

  void stop() {
    // The order matters: the accept thread is joined first, so no connection is added afterwards,
    // and the socket it polls is closed last. A second call finds nothing left to do.
    _stop = true;
    if (_accept.joinable()) _accept.join();
    std::vector<std::thread> conns;
    {
      std::lock_guard<std::mutex> l(_lock);
      // The threads are moved out under the lock but joined without it; _serve takes the same
      // lock, so joining while holding it could deadlock.
      conns.swap(_conns);
    }
    for (auto& t : conns) t.join();
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }

  // The port is kept after stop(), so a server that once started still reports ok.
  bool ok() const { return _fd >= 0 || _port > 0; }
  int port() const { return _port; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(_port); }

  std::vector<Request> requests() const {
    std::lock_guard<std::mutex> l(_lock);
    return _requests;
  }
  size_t count(const std::string& path) const {
    std::lock_guard<std::mutex> l(_lock);
    size_t n = 0;
    for (const auto& r : _requests) n += r.path == path;
    return n;
  }

 private:
  bool _done() const { return _stop || std::chrono::steady_clock::now() > _deadline; }

  void _accept_loop() {
    while (!_done()) {
      pollfd p{_fd, POLLIN, 0};
      // The 20 ms limit lets the loop notice a stop or the deadline even when nobody connects. A
      // blocking accept would hold up stop().
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(_fd, nullptr, nullptr);
      if (c < 0) continue;
      std::lock_guard<std::mutex> l(_lock);
      // Connections past the limit are closed unanswered, and the loop keeps running.
      if (_served >= _max_requests) {
        ::close(c);
        continue;
      }
      ++_served;
      _conns.emplace_back([this, c] { _serve(c); });
    }
  }

  // Reads until the predicate holds, the peer closes, or the server stops.
  bool _read_more(int c, std::string& buf) {
    while (!_done()) {
      pollfd p{c, POLLIN, 0};
      int r = ::poll(&p, 1, 20);
      // Zero means the wait ran out with no data, so the stop conditions are checked again.
      if (r == 0) continue;
      if (r < 0) return false;
      char tmp[4096];
      ssize_t n = ::recv(c, tmp, sizeof tmp, 0);
      // Zero bytes mean the peer has closed, a negative count means an error; either way no more
      // input comes.
      if (n <= 0) return false;
      buf.append(tmp, size_t(n));
      return true;
    }
    return false;
  }

  void _serve(int c) {
    std::string buf;
    size_t head_end;
    // The head may arrive in pieces, so the whole buffer is searched again after each read.
    while ((head_end = buf.find("\r\n\r\n")) == std::string::npos)
      if (!_read_more(c, buf)) return (void)::close(c);
    Request req;
    const std::string head = buf.substr(0, head_end);
    size_t line_end = head.find("\r\n");
    const std::string first = head.substr(0, line_end);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 6 - 3 - 1 = 2 characters
    // from position 4.
    const size_t sp1 = first.find(' '), sp2 = first.find(' ', sp1 + 1);
    req.method = first.substr(0, sp1);
    req.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
      size_t e = head.find("\r\n", pos);
      // The last header line has no line break left, because head was cut off right before it.
      if (e == std::string::npos) e = head.size();
      const std::string line = head.substr(pos, e - pos);
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        // The cast is needed because tolower is undefined for negative char values other than EOF.
        for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        size_t v = colon + 1;
        while (v < line.size() && line[v] == ' ') ++v;
        req.headers[name] = line.substr(v);
      }
      pos = e + 2;
    }
    const size_t length =
        req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
    // The 4 skips the blank line's "\r\n\r\n". Without a Content-Length the length is 0 and the
    // body stays empty.
    while (buf.size() < head_end + 4 + length)
      if (!_read_more(c, buf)) return (void)::close(c);
    req.body = buf.substr(head_end + 4, length);

    Reply reply;
    {
      std::lock_guard<std::mutex> l(_lock);
      _requests.push_back(req);
      // Runs under the lock, so handlers never overlap. A handler must not call requests() or
      // count(), which would lock the same mutex again.
      reply = _handler(req);
    }
    if (reply.hang) {
      std::string ignored;
      // Discards input until the peer closes or the server stops. Closing at once would give the
      // client an error instead of silence.
      while (_read_more(c, ignored)) {
      }
      ::close(c);
      return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) +
                      " X\r\nContent-Length: " + std::to_string(reply.body.size()) +
                      "\r\nConnection: close\r\n" + reply.headers + "\r\n" + reply.body;
    size_t sent = 0;
    while (sent < out.size()) {
      // send may accept only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished
      // client into an error return instead of a SIGPIPE that would kill the test process.
      ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
    ::close(c);
  }

  Handler _handler;
  int _max_requests;
  int _served = 0;
  std::chrono::steady_clock::time_point _deadline;
  int _fd = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::thread _accept;
  // Mutable so that the const readers requests() and count() can lock it.
  mutable std::mutex _lock;
  std::vector<std::thread> _conns;
  std::vector<Request> _requests;
};

}  // namespace glim_test
