"""Prints the alerts a process shows, as assistive technology reads them over AT-SPI.

Usage: accessible_alerts.py PROCESS_ID

For each alert window of that process: "alert", its accessible name, then "label" and the text
of each non-empty label, then "button" and the name of each push button, in the order of the
accessible tree. Every field ends with a zero byte, since texts may hold line feeds.
"""
import sys

import pyatspi


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def alert_fields(alert):
    yield "alert"
    yield alert.name
    for part in descendants(alert):
        role = part.getRole()
        if role == pyatspi.ROLE_LABEL and part.name:
            yield "label"
            yield part.name
        elif role == pyatspi.ROLE_PUSH_BUTTON:
            yield "button"
            yield part.name


def main():
    process = int(sys.argv[1])
    fields = []
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.get_process_id() != process:
            continue
        for window in application:
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
                fields.extend(alert_fields(window))
    sys.stdout.buffer.write(b"".join(field.encode("utf-8") + b"\0" for field in fields))


main()
