// The lasting cookies as the cookie file keeps them: lines of libcurl's cookie file format, oldest
// first, within bounds like a browser's, so that what a run reads and sends stays small however
// many cookies servers set over the years.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

// RFC 6265 asks a client to keep at least 50 cookies per domain and 3000 in all; browsers keep
// about that many. The file's own bound leaves room for the 3000 at 350 bytes a line, ten times
// what the cookies of a travel guide's servers take.
inline constexpr size_t kMostCookiesPerHost = 50;
inline constexpr size_t kMostCookies = 3000;
inline constexpr size_t kMostCookieFileBytes = 1024 * 1024;

struct LastingCookie {
  // Host, path and name: a cookie that another of the same key replaces.
  std::string key;
  std::string host;
  // As libcurl writes it, without its line feed.
  std::string line;
};

// The cookie of one line, when it is one that expires after `now`.
std::optional<LastingCookie> ParseLastingCookie(std::string_view line, long long now);

// The cookies of the file's `text` that expire after `now`, in the file's order; lines that are
// no cookie (the header, comments, damage) are left out.
std::vector<LastingCookie> ParseLastingCookies(std::string_view text, long long now);

// What the bounds let stay: the newest of each key, at most kMostCookiesPerHost for a host and
// kMostCookies in all, and no more than fit into kMostCookieFileBytes; the oldest go first.
std::vector<LastingCookie> WithinBounds(const std::vector<LastingCookie>& cookies);

// The file's whole text, header included.
std::string CookieFileText(const std::vector<LastingCookie>& cookies);

// What a run did to the lasting cookies it started with.
struct CookieChanges {
  std::vector<LastingCookie> set;
  std::vector<std::string> removedKeys;

  bool empty() const { return set.empty() && removedKeys.empty(); }
};

CookieChanges ChangesBetween(const std::vector<LastingCookie>& before,
                             const std::vector<LastingCookie>& after);

// `changes` made to the cookies another run may have written since: theirs stay unless this run
// set or removed the same cookie; what this run set is the newest.
std::vector<LastingCookie> WithChanges(const std::vector<LastingCookie>& stored,
                                       const CookieChanges& changes);

}  // namespace platform::http
