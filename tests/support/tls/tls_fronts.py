#!/usr/bin/env python3
"""TLS fronts for the loopback servers of the tests, on the test machine's own TLS library.

    tls_fronts.py CERTIFICATE_FOLDER PORT_FILE

Listens on a control port of 127.0.0.1, which it writes to PORT_FILE. A test opens a front by
connecting there and sending one line, "KIND BACKEND_PORT"; the answer is a line with the port of
the front, which lives while the control connection stays open. KIND names a certificate of the
folder (good, expired, ...): the front takes TLS on it and relays the plain bytes to the backend
on 127.0.0.1. KIND "plain" is a plain HTTP server instead, which answers whatever arrives with
400, as any HTTP server answers the opening of a TLS handshake. KIND "tls1_0" or "tls1_1" takes
TLS on the good certificate in that version alone, as an outdated server does. Each front listens on 127.0.0.1
and, where the machine has it, on ::1 at the same port, since "localhost" may name either.
"""
import os
import socket
import ssl
import sys
import threading

BAD_REQUEST = b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
OUTDATED_VERSIONS = {"tls1_0": ssl.TLSVersion.TLSv1, "tls1_1": ssl.TLSVersion.TLSv1_1}


def relay(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    finally:
        for end, how in ((sink, socket.SHUT_WR), (source, socket.SHUT_RD)):
            try:
                end.shutdown(how)
            except OSError:
                pass


def serve_tls(client, context, backend_port):
    try:
        client.settimeout(30)
        secure = context.wrap_socket(client, server_side=True)
        secure.settimeout(None)
    except (OSError, ssl.SSLError):
        client.close()
        return
    # The backend hears of a connection only once a request comes through it: a client that
    # refuses the certificate ends the handshake from its side after this one has finished.
    try:
        first = secure.recv(65536)
        backend = socket.create_connection(("127.0.0.1", backend_port)) if first else None
    except (OSError, ssl.SSLError):
        backend = None
    if backend is None:
        secure.close()
        return
    backend.sendall(first)
    onward = threading.Thread(target=relay, args=(secure, backend), daemon=True)
    onward.start()
    relay(backend, secure)
    onward.join()
    secure.close()
    backend.close()


def serve_plain(client):
    try:
        client.settimeout(30)
        if client.recv(65536):
            client.sendall(BAD_REQUEST)
    except OSError:
        pass
    client.close()


def listeners():
    first = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    first.bind(("127.0.0.1", 0))
    port = first.getsockname()[1]
    sockets = [first]
    try:
        second = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
        second.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        second.bind(("::1", port))
        sockets.append(second)
    except OSError:
        pass
    for listener in sockets:
        listener.listen(16)
    return port, sockets


def accept_on(listener, handle):
    while True:
        try:
            client, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=handle, args=(client,), daemon=True).start()


def open_front(control, folder):
    line = control.makefile("r").readline().split()
    if len(line) != 2:
        control.close()
        return
    kind, backend_port = line[0], int(line[1])
    if kind == "plain":
        handle = serve_plain
    else:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        certificate = kind
        if kind in OUTDATED_VERSIONS:
            certificate = "good"
            # The library's own floor and security level keep these versions out unless lowered.
            context.set_ciphers("DEFAULT:@SECLEVEL=0")
            context.minimum_version = OUTDATED_VERSIONS[kind]
            context.maximum_version = OUTDATED_VERSIONS[kind]
        context.load_cert_chain(os.path.join(folder, certificate + ".crt"),
                                os.path.join(folder, certificate + ".key"))
        handle = lambda client: serve_tls(client, context, backend_port)
    port, sockets = listeners()
    for listener in sockets:
        threading.Thread(target=accept_on, args=(listener, handle), daemon=True).start()
    control.sendall(b"%d\n" % port)
    try:
        while control.recv(1):
            pass
    except OSError:
        pass
    for listener in sockets:
        try:
            listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        listener.close()
    control.close()


def main():
    folder, port_file = sys.argv[1], sys.argv[2]
    control = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    control.bind(("127.0.0.1", 0))
    control.listen(16)
    with open(port_file + ".new", "w") as out:
        out.write("%d\n" % control.getsockname()[1])
    os.rename(port_file + ".new", port_file)
    while True:
        client, _ = control.accept()
        threading.Thread(target=open_front, args=(client, folder), daemon=True).start()


if __name__ == "__main__":
    main()
