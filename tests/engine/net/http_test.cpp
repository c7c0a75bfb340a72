// Covers engine/net/http.*: requests against a real server on 127.0.0.1 run by the test.
#include "engine/net/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/net/test_http_server.h"

namespace {

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using glim_test::TestHttpServer;

// Polls with frames of dt seconds until done() holds or about five real seconds pass.
template <class F>
bool pump(HttpClient& http, F done, double dt = 0.01) {
  // At most 500 rounds of 10 ms of real sleep. The client is told dt per round instead, so
  // simulated time can run faster than real time.
  for (int i = 0; i < 500 && !done(); ++i) {
    http.poll(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Asks once more, because the last poll may have finished the request after the loop's last
  // check.
  return done();
}

// The headers text must hold complete lines ending in "\r\n", since the server pastes it in just
// ahead of the blank line.
TestHttpServer::Reply reply(int status, std::string body = "", std::string headers = "") {
  TestHttpServer::Reply r;
  r.status = status;
  r.body = std::move(body);
  r.headers = std::move(headers);
  return r;
}

// Each test gets a fresh fixture. The client outlives the requests that are local to a test body,
// which hold on to it.
class HttpTest : public ::testing::Test {
 protected:
  HttpClient http;
  std::unique_ptr<TestHttpServer> server;
  // Holds a value once a completion has arrived. Reset it before each further request, or pump
  // would return at once with the old answer.
  std::optional<HttpResponse> got;

  void serve(TestHttpServer::Handler h) {
    // The 20 second lifetime exceeds the roughly five seconds one pump can take, so the server
    // does not vanish during a normal wait.
    server = std::make_unique<TestHttpServer>(std::move(h), 20.0);
    ASSERT_TRUE(server->ok());
  }
  void listen(HttpRequest& r) {
    // With a null owner the connection lasts as long as the request. The handler writes into the
    // fixture, which outlives requests local to a test.
    r.completed.connect(nullptr, [this](const HttpResponse& resp) { got = resp; });
  }
};

TEST_F(HttpTest, GetAndPostCarryHeadersAndBodyAndReportStatusAndBody) {
  serve([](const TestHttpServer::Request& q) {
    if (q.path == "/api/allow") return reply(200, "{\"allow\":true}");
    return reply(201, "ok:" + q.body);
  });
  ASSERT_TRUE(http.ready());
  HttpRequest ask(http, 5.0);
  listen(ask);
  // True means only that the transfer has started. The answer arrives through completed during a
  // later poll, so the request is still busy here.
  ASSERT_TRUE(ask.get(server->base() + "/api/allow", {"Accept: application/json"}));
  EXPECT_TRUE(ask.busy());
  ASSERT_TRUE(pump(http, [&] { return got.has_value(); }));
  EXPECT_FALSE(ask.busy());
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "{\"allow\":true}");

  got.reset();
  const std::string body = "[{\"event\":\"app_open\"}]";
  // The same object is used again, which works because its first transfer has completed.
  ASSERT_TRUE(ask.post(server->base() + "/wisplet/track", body,
                       {"Content-Type: application/json", "Accept: text/plain"}));
  ASSERT_TRUE(pump(http, [&] { return got.has_value(); }));
  EXPECT_EQ(got->status, 201);
  EXPECT_EQ(got->body, "ok:" + body);

  auto reqs = server->requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "GET");
  // The test server stores header names in lower case, so lookups must use that form.
  EXPECT_EQ(reqs[0].headers["accept"], "application/json");
  EXPECT_EQ(reqs[1].method, "POST");
  EXPECT_EQ(reqs[1].body, body);
  EXPECT_EQ(reqs[1].headers["content-type"], "application/json");
  EXPECT_EQ(reqs[1].headers["accept"], "text/plain");
  EXPECT_EQ(http.running(), 0u);
}

TEST_F(HttpTest, ErrorStatusesRedirectsAndLargeAnswers) {
  serve([](const TestHttpServer::Request& q) {
    if (q.path == "/gone") return reply(503, "busy");
    if (q.path == "/moved") return reply(302, "", "Location: /elsewhere\r\n");
    // One byte over the limit, paired with /fits at exactly the limit, pins the boundary between
    // refused and accepted.
    if (q.path == "/big") return reply(200, std::string(HttpRequest::MAX_BODY + 1, 'x'));
    if (q.path == "/fits") return reply(200, std::string(HttpRequest::MAX_BODY, 'x'));
    return reply(404);
  });
  HttpRequest r(http, 5.0);
  listen(r);
  struct Case {
    const char* path;
    bool ok;
    long status;
    size_t body;
  };
  const Case cases[] = {
      {"/gone", true, 503, 4},
      {"/moved", true, 302, 0},  // reported as it came, not followed
      {"/fits", true, 200, HttpRequest::MAX_BODY},
      {"/big", false, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    got.reset();
    ASSERT_TRUE(r.get(server->base() + c.path));
    ASSERT_TRUE(pump(http, [&] { return got.has_value(); }));
    EXPECT_EQ(got->ok, c.ok);
    // An oversized answer is dropped whole: the expected size is 0, not a body cut to the limit.
    EXPECT_EQ(got->body.size(), c.body);
    // A completed exchange is ok whatever its status, even 503. For the failed row the status is
    // not compared, only the reason in the error text.
    if (c.ok)
      EXPECT_EQ(got->status, c.status);
    else
      EXPECT_NE(got->error.find("64 KiB"), std::string::npos) << got->error;
  }
  EXPECT_EQ(server->count("/elsewhere"), 0u);
}

TEST_F(HttpTest, AddressesThatAreRefusedBeforeAnythingIsSent) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // Among these rows plain http passes only for loopback hosts, while https may go to a public
  // one. 127.0.0.1.example.org shows that the host is compared whole, not by its beginning.
  const Case cases[] = {
      {"https://stats.example.org/wisplet/track", true},
      {"HTTPS://stats.example.org/api/allow", true},
      {"http://127.0.0.1:8080/api/allow", true},
      {"http://localhost/api/allow", true},
      {"http://[::1]:9/x", true},
      {"http://stats.example.org/api/allow", false},
      {"http://127.0.0.1.example.org/", false},
      {"ftp://127.0.0.1/file", false},
      {"file:///etc/passwd", false},
      {"not an address", false},
      {"", false},
  };
  HttpRequest r(http, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string why;
    EXPECT_EQ(HttpClient::url_allowed(c.url, &why), c.allowed) << why;
    // Only the refused addresses are passed to get, so this test never contacts an outside host. A
    // refusal shows in the return value and in error(), and leaves nothing running.
    if (!c.allowed) {
      EXPECT_FALSE(why.empty());
      EXPECT_FALSE(r.get(c.url));
      EXPECT_FALSE(r.error().empty());
      EXPECT_FALSE(r.busy());
    }
  }
  EXPECT_EQ(http.running(), 0u);
}

TEST_F(HttpTest, TimeOutsCountTheFrameTime) {
  serve([](const TestHttpServer::Request&) {
    TestHttpServer::Reply r;
    // The server reads the request and keeps the connection open without answering, so only the
    // client's own time limit can end the wait.
    r.hang = true;
    return r;
  });
  HttpRequest r(http, 5.0);
  listen(r);
  ASSERT_TRUE(r.get(server->base() + "/api/allow"));
  // Frames of 0.25 s: the five seconds pass after twenty of them, long before real time does.
  ASSERT_TRUE(pump(
      http, [&] { return got.has_value(); }, 0.25));
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->error, "timed out");
  EXPECT_EQ(server->requests().size(), 1u) << "asked once, then given up";
  EXPECT_EQ(http.running(), 0u);
}

TEST_F(HttpTest, ARequestThatCannotConnectCompletesWithAnError) {
  serve([](const TestHttpServer::Request&) { return reply(200); });
  const std::string base = server->base();
  // stop() returns after the listening socket is closed, so the request below finds nobody on that
  // port.
  server->stop();  // the port is closed now
  HttpRequest r(http, 5.0);
  listen(r);
  // Starting still succeeds. The failed connection becomes known only while polling and is
  // reported through completed.
  ASSERT_TRUE(r.get(base + "/api/allow"));
  ASSERT_TRUE(pump(http, [&] { return got.has_value(); }));
  EXPECT_FALSE(got->ok);
  EXPECT_FALSE(got->error.empty());
}

TEST_F(HttpTest, BusyCancelledAndDestroyedRequests) {
  serve([](const TestHttpServer::Request&) { return reply(200, "hi"); });
  // Held by pointer so that the test can choose the moment of destruction.
  auto r = std::make_unique<HttpRequest>(http, 5.0);
  int calls = 0;
  r->completed.connect(nullptr, [&](const HttpResponse&) { ++calls; });
  ASSERT_TRUE(r->get(server->base() + "/a"));
  EXPECT_FALSE(r->get(server->base() + "/b")) << "one transfer per request object";
  EXPECT_FALSE(r->error().empty());
  r->cancel();
  EXPECT_FALSE(r->busy());
  EXPECT_EQ(http.running(), 0u);

  ASSERT_TRUE(r->get(server->base() + "/c"));
  r.reset();  // gone while running: nothing is announced, nothing is left running
  EXPECT_EQ(http.running(), 0u);
  // Gives a stray completion time to surface. The zero checked afterwards covers both the
  // cancelled and the destroyed request.
  for (int i = 0; i < 20; ++i) http.poll(0.01);
  EXPECT_EQ(calls, 0);

  // A handler may destroy its own request.
  r = std::make_unique<HttpRequest>(http, 5.0);
  r->completed.connect(nullptr, [&](const HttpResponse& resp) {
    // The response is copied before the reset, because the reference may point into the request
    // being destroyed.
    got = resp;
    r.reset();
  });
  ASSERT_TRUE(r->get(server->base() + "/d"));
  ASSERT_TRUE(pump(http, [&] { return got.has_value(); }));
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(got->body, "hi");
}

}  // namespace
