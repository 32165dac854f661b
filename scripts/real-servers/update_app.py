"""An update server written as servers in the field are: a WSGI application (served by waitress,
which title-cases every header name) that keeps its sessions in a cookie the way servlet
containers do.

POST /start opens a session, sets its cookie and redirects to /upd with a path-only Location.
POST /upd answers a known session with data; a request without one is sent back to /start, so a
client that drops the cookie of a redirect never gets data. The data is some city lines after the
session's line, enough for a compressing proxy in front to have something to compress.
"""

import itertools
import threading

_sessions = {}
_lock = threading.Lock()
_numbers = itertools.count(1)


def _session_from_cookie(environ):
    for part in environ.get("HTTP_COOKIE", "").split(";"):
        name, _, value = part.strip().partition("=")
        if name == "JSESSIONID" and value in _sessions:
            return value
    return None


def application(environ, start_response):
    length = int(environ.get("CONTENT_LENGTH") or 0)
    environ["wsgi.input"].read(length)
    path = environ.get("PATH_INFO", "")
    with _lock:
        session = _session_from_cookie(environ)
        if path == "/start":
            session = "S%04d" % next(_numbers)
            _sessions[session] = 0
            start_response("302 Found", [
                ("Location", "/upd"),
                ("Set-Cookie", "JSESSIONID=%s; Path=/; HttpOnly" % session),
                ("Content-Length", "0"),
            ])
            return [b""]
        if path != "/upd":
            start_response("404 Not Found", [("Content-Length", "0")])
            return [b""]
        if session is None:
            start_response("302 Found", [("Location", "/start"), ("Content-Length", "0")])
            return [b""]
        _sessions[session] += 1
        runs = _sessions[session]
    lines = ["Data from the WSGI server: session %s, answer %d.\r\n" % (session, runs)]
    lines += ["Velmora;%d;45.07%02d;12.88%02d;harbour\r\n" % (n, n, 99 - n) for n in range(60)]
    body = "".join(lines).encode("cp1252")
    start_response("200 OK", [
        ("sessionId", session + "."),
        ("ServerMSG", "1000C"),
        ("Content-Type", "text/plain; charset=windows-1252"),
        ("Content-Length", str(len(body))),
    ])
    return [body]
