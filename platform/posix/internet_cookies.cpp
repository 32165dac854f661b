#include "platform/posix/internet_cookies.h"

#include <strings.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/posix/internet_cookie_fields.h"
#include "platform/posix/internet_cookie_file.h"
#include "platform/posix/internet_cookie_jar.h"

namespace platform::http {
namespace {

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool DomainMatches(const CookieFields& cookie, std::string_view host) {
  if (SameText(cookie.domain, host)) {
    return true;
  }
  return cookie.subdomains && host.size() > cookie.domain.size() &&
         host[host.size() - cookie.domain.size() - 1] == '.' &&
         SameText(host.substr(host.size() - cookie.domain.size()), cookie.domain);
}

// The path rule libcurl applies when it picks the cookies of a request.
bool PathMatches(std::string_view cookiePath, std::string_view path) {
  if (cookiePath.empty() || cookiePath == "/") {
    return true;
  }
  if (path.empty()) {
    path = "/";
  }
  if (!path.starts_with(cookiePath)) {
    return false;
  }
  return path.size() == cookiePath.size() || cookiePath.back() == '/' ||
         path[cookiePath.size()] == '/';
}

class CookieStore {
 public:
  // The store's cookies live in the cookie engine of a handle of its own, which never transfers.
  CookieStore() : easy_(curl_easy_init()), file_(CookieFilePath()) {
    if (easy_ == nullptr || curl_easy_setopt(easy_.get(), CURLOPT_COOKIEFILE, "") != CURLE_OK) {
      easy_.reset();
      return;
    }
    Load();
  }

  // Netscape lines replace the stored cookie of the same name, domain and path; an expired one
  // thereby removes it.
  void Keep(const std::vector<std::string>& lines, bool overTls) {
    std::lock_guard lock(mutex_);
    if (easy_ == nullptr) {
      return;
    }
    for (const std::string& line : lines) {
      const std::optional<CookieFields> cookie = ParseCookieFields(line);
      if (cookie && (overTls || !cookie->secure)) {
        curl_easy_setopt(easy_.get(), CURLOPT_COOKIELIST, line.c_str());
      }
    }
  }

  std::vector<std::string> CookiesFor(std::string_view host, std::string_view path, bool overTls) {
    std::lock_guard lock(mutex_);
    const long long now = std::time(nullptr);
    std::vector<CookieFields> matching;
    for (const std::string& line : Lines()) {
      std::optional<CookieFields> cookie = ParseCookieFields(line);
      if (cookie && (cookie->expires == 0 || cookie->expires > now) &&
          (!cookie->secure || overTls) && DomainMatches(*cookie, host) &&
          PathMatches(cookie->path, path)) {
        matching.push_back(std::move(*cookie));
      }
    }
    std::stable_sort(matching.begin(), matching.end(),
                     [](const auto& a, const auto& b) { return a.path.size() > b.path.size(); });
    std::vector<std::string> pairs;
    for (const CookieFields& cookie : matching) {
      pairs.push_back(cookie.name + "=" + cookie.value);
    }
    return pairs;
  }

  // Another run may have written the file since this one read it: under the file's lock, this
  // run's changes are made to what the file holds now.
  void Save() {
    std::lock_guard lock(mutex_);
    if (easy_ == nullptr || file_.empty()) {
      return;
    }
    const long long now = std::time(nullptr);
    std::vector<LastingCookie> lasting = LastingCookies(now);
    const CookieChanges changes = ChangesBetween(known_, lasting);
    if (changes.empty()) {
      return;
    }
    const CookieFileLock fileLock(file_);
    if (!fileLock.held()) {
      return;
    }
    const std::vector<LastingCookie> stored = ParseLastingCookies(ReadCookieFile(file_), now);
    if (ReplaceCookieFile(file_, CookieFileText(WithinBounds(WithChanges(stored, changes))))) {
      known_ = std::move(lasting);
    }
  }

 private:
  // Every cookie the store holds, in libcurl's file format, one line each.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    curl_slist* list = nullptr;
    if (easy_ == nullptr ||
        curl_easy_getinfo(easy_.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) {
      return lines;
    }
    for (const curl_slist* item = list; item != nullptr; item = item->next) {
      lines.emplace_back(item->data);
    }
    curl_slist_free_all(list);
    return lines;
  }

  // The cookies with an expiry date still to come: what outlives the process.
  std::vector<LastingCookie> LastingCookies(long long now) {
    std::vector<LastingCookie> lasting;
    for (const std::string& line : Lines()) {
      if (std::optional<LastingCookie> cookie = ParseLastingCookie(line, now)) {
        lasting.push_back(std::move(*cookie));
      }
    }
    return lasting;
  }

  void Load() {
    const long long now = std::time(nullptr);
    for (const LastingCookie& cookie :
         WithinBounds(ParseLastingCookies(ReadCookieFile(file_), now))) {
      curl_easy_setopt(easy_.get(), CURLOPT_COOKIELIST, cookie.line.c_str());
    }
    known_ = LastingCookies(now);
  }

  std::mutex mutex_;
  std::unique_ptr<CURL, EasyCleanup> easy_;
  std::string file_;
  // The lasting cookies as this run last read or wrote them.
  std::vector<LastingCookie> known_;
};

// One store for the whole process, as WinINet keeps one: cookies of the session last until the
// process ends, whichever internet session handle they came through.
CookieStore& Store() {
  static CookieStore store;
  return store;
}

}  // namespace

bool CollectAnswerCookies(CURL* easy) {
  return curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "") == CURLE_OK;
}

void KeepAnswerCookies(CURL* easy, bool overTls) {
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) {
    return;
  }
  std::vector<std::string> lines;
  for (const curl_slist* item = list; item != nullptr; item = item->next) {
    lines.emplace_back(item->data);
  }
  curl_slist_free_all(list);
  Store().Keep(lines, overTls);
}

std::vector<std::string> CookiesFor(std::string_view host, std::string_view path, bool overTls) {
  return Store().CookiesFor(host, path, overTls);
}

void SavePersistentCookies() {
  Store().Save();
}

}  // namespace platform::http
