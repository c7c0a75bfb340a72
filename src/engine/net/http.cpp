/*
 * Runs HTTP transfers on one curl multi handle without blocking the caller. _start checks the
 * address, sets up an easy handle and files a Transfer in the client's map; poll() then moves the
 * data, collects the results, removes the ended transfers and only then tells the handlers. A
 * request is busy just while the map holds a Transfer for it, so code that removes one must clear
 * _busy as well. Destroying either side ends the transfers it shares with the other.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"

namespace eng {

namespace {

// The library's global start runs once per process, and a failure is remembered, not tried again.
bool curl_ready() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One running transfer.
struct Transfer {
  // Not owned. Both destructors end the transfer, so this pointer does not outlive the request.
  HttpRequest* owner = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  bool too_big = false;
  double elapsed = 0.0;
};

// Curl calls this for each piece of the body. Returning fewer bytes than given makes curl fail the
// transfer, and too_big lets poll() name the size as the cause. A body of exactly 65536 bytes
// still passes.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > HttpRequest::MAX_BODY) {
    t->too_big = true;
    return 0;  // stops the transfer
  }
  t->body.append(data, n);
  return n;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;

  // The order matters: the easy handle leaves the multi handle before it is freed, and the header
  // list goes after the handle that uses it. Erasing the entry also frees the Transfer, so
  // pointers from of() are dead afterwards.
  void finish(CURL* easy) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(it->second->headers);
    transfers.erase(it);
  }
  Transfer* of(const HttpRequest* r) {
    for (auto& [easy, t] : transfers)
      if (t->owner == r) return t.get();
    return nullptr;
  }
};

// ---- client ----

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
  if (curl_ready()) _impl->multi = curl_multi_init();
  if (!_impl->multi) log_error("[net] the HTTP library could not start");
}

HttpClient::~HttpClient() {
  // finish() erases from the map, so the handles are copied out before the loop that calls it.
  // Clearing _client lets a request that lives longer refuse new starts and skip cancel(). No
  // completion is announced.
  std::vector<CURL*> all;
  for (auto& [easy, t] : _impl->transfers) {
    t->owner->_busy = false;
    t->owner->_client = nullptr;
    all.push_back(easy);
  }
  for (CURL* e : all) _impl->finish(e);
  if (_impl->multi) curl_multi_cleanup(_impl->multi);
}

bool HttpClient::ready() const {
  return _impl->multi != nullptr;
}

size_t HttpClient::running() const {
  return _impl->transfers.size();
}

bool HttpClient::url_allowed(const std::string& url, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (!curl_ready()) return refuse("the HTTP library could not start");
  CURLU* u = curl_url();
  if (!u) return refuse("out of memory");
  bool ok = false;
  const char* reason = "not an address";
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    const std::string s = scheme ? lower(scheme) : "";
    const std::string h = host ? lower(host) : "";
    curl_free(scheme);
    curl_free(host);
    if (s == "https" && !h.empty()) {
      ok = true;
    } else if (s == "http") {
      // The whole host is compared, without the port, so a longer name that merely begins with
      // "localhost" is refused.
      ok = h == "127.0.0.1" || h == "localhost" || h == "[::1]" || h == "::1";
      reason = "plain http goes only to this machine";
    } else {
      reason = "only https addresses are used";
    }
  }
  curl_url_cleanup(u);
  return ok ? true : refuse(reason);
}

void HttpClient::poll(double dt) {
  if (!_impl->multi || _impl->transfers.empty()) return;
  int still = 0;
  curl_multi_perform(_impl->multi, &still);

  struct Done {
    HttpRequest* owner;
    HttpResponse response;
  };
  // Results are gathered first because removing a handle inside the loop would invalidate the
  // message curl has just returned.
  std::vector<Done> done;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(_impl->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = _impl->transfers.find(msg->easy_handle);
    if (it == _impl->transfers.end()) continue;
    Transfer& t = *it->second;
    HttpResponse r;
    r.ok = msg->data.result == CURLE_OK;
    // The status must be read while the easy handle still exists; finish() frees it below.
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.too_big || msg->data.result == CURLE_FILESIZE_EXCEEDED) {
      r.ok = false;
      r.error = "the answer is larger than 64 KiB";
    } else if (!r.ok) {
      r.error = curl_easy_strerror(msg->data.result);
    }
    r.body = r.ok ? std::move(t.body) : std::string();
    done.push_back({t.owner, std::move(r)});
  }
  // Time-outs count the frame time; a transfer past its time is ended here.
  for (auto& [easy, t] : _impl->transfers) {
    t->elapsed += std::max(0.0, dt);
    const bool finished =
        std::any_of(done.begin(), done.end(), [&](const Done& d) { return d.owner == t->owner; });
    // A transfer that completes in the same poll as its time-out keeps its real result. A negative
    // dt adds nothing.
    if (!finished && t->elapsed >= t->owner->_timeout) {
      HttpResponse r;
      r.error = "timed out";
      done.push_back({t->owner, std::move(r)});
    }
  }
  for (const Done& d : done) {
    // No handler has run yet, so every owner is still alive here. Clearing _busy before the
    // announcements lets a handler start the same request again at once.
    if (Transfer* t = _impl->of(d.owner)) _impl->finish(t->easy);
    d.owner->_busy = false;
  }
  // Handlers run last and may destroy any request, so each owner is checked again first.
  std::vector<std::weak_ptr<const void>> alive;
  // The tokens are taken before the first handler runs, so a destroyed owner can be detected
  // without touching its memory.
  for (const Done& d : done) alive.push_back(d.owner->alive_token());
  for (size_t i = 0; i < done.size(); ++i) {
    if (alive[i].expired()) continue;
    done[i].owner->completed.emit(done[i].response);
  }
}

// ---- request ----

HttpRequest::HttpRequest(HttpClient& client, double timeout_s)
    : _client(&client), _timeout(timeout_s > 0.0 ? timeout_s : 15.0) {}

HttpRequest::~HttpRequest() {
  cancel();
}

void HttpRequest::cancel() {
  // Does nothing on an idle request or once the client is gone, so the destructor can call it in
  // any state.
  if (!_busy || !_client) return;
  if (Transfer* t = _client->_impl->of(this)) _client->_impl->finish(t->easy);
  _busy = false;
}

bool HttpRequest::get(const std::string& url, const std::vector<std::string>& headers) {
  return _start("GET", url, nullptr, headers);
}

bool HttpRequest::post(const std::string& url, const std::string& body,
                       const std::vector<std::string>& headers) {
  return _start("POST", url, &body, headers);
}

bool HttpRequest::_start(const std::string& method, const std::string& url, const std::string* body,
                         const std::vector<std::string>& headers) {
  // Cleared at each attempt, so error() speaks of the latest start and not of how a transfer
  // ended.
  _error.clear();
  if (!_client || !_client->ready()) {
    _error = "the HTTP library is not available";
    return false;
  }
  if (_busy) {
    _error = "a transfer of this request is still running";
    return false;
  }
  std::string why;
  if (!HttpClient::url_allowed(url, &why)) {
    _error = why;
    return false;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    _error = "could not make a transfer";
    return false;
  }
  auto t = std::make_unique<Transfer>();
  t->owner = this;
  t->easy = easy;
  for (const std::string& h : headers) t->headers = curl_slist_append(t->headers, h.c_str());
  // The body goes at once: no "Expect: 100-continue" round trip before a larger POST.
  if (method == "POST") t->headers = curl_slist_append(t->headers, "Expect:");

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
  // The frame-time limit ends a transfer in poll(); this wall-clock limit is the backstop.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(_timeout * 1000.0) + 1000L);
  // This stops an answer whose declared length is too large; on_body catches those that declare
  // none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE, long(MAX_BODY));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  // The Transfer stays at the same address when its unique_ptr moves into the map, so curl's
  // pointer remains valid.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  if (method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size is set before the copy so that curl takes exactly that many bytes, including any
    // zero bytes, instead of stopping at the first one.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(body ? body->size() : 0));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body ? body->c_str() : "");
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  if (curl_multi_add_handle(_client->_impl->multi, easy) != CURLM_OK) {
    // The transfer is not in the map yet, so finish() would not find it and the handles are freed
    // by hand.
    curl_slist_free_all(t->headers);
    curl_easy_cleanup(easy);
    _error = "could not start the transfer";
    return false;
  }
  _client->_impl->transfers.emplace(easy, std::move(t));
  _busy = true;
  return true;
}

}  // namespace eng
