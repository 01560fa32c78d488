#!/usr/bin/env python3
"""Points a program folder's web addresses at a closed port on 127.0.0.1.

Usage: tools/offline_web.py PROGRAM_DIR

The maker's hosts are not reachable from here, and a run should not reach
the internet at all: webaddr.ini (web service), geoaddr.ini (geocoder) and
the reachability probes ("NetworkProbeHost", "NetworkProbeHost2" in group
"WebService" of data/zw2.conf) all get 127.0.0.1 and a port on which nothing
listens, so every web action fails at once as it does offline. A folder
that already names its web service (webaddr.ini exists) is left as it is,
so a folder pointed at a stand-in server keeps it. Prints the port used.
"""
import configparser
import os
import socket
import sys


def closed_port():
    # A port the system just handed out and took back: nothing listens there.
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write_replacing(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    webaddr = os.path.join(program, "webaddr.ini")
    if os.path.exists(webaddr):
        return
    address = "127.0.0.1:%d" % closed_port()

    # The probes first: a folder without webaddr.ini is offline only once
    # all three point at the closed port.
    settings_path = os.path.join(program, "data", "zw2.conf")
    os.makedirs(os.path.dirname(settings_path), exist_ok=True)
    settings = configparser.ConfigParser(interpolation=None)
    settings.optionxform = str  # the program's keys are case-sensitive
    settings.read(settings_path, encoding="utf-8")
    if not settings.has_section("WebService"):
        settings.add_section("WebService")
    settings.set("WebService", "NetworkProbeHost", address)
    settings.set("WebService", "NetworkProbeHost2", address)
    tmp = settings_path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        settings.write(f, space_around_delimiters=False)
    os.replace(tmp, settings_path)

    write_replacing(os.path.join(program, "geoaddr.ini"), "http://%s/\n" % address)
    write_replacing(webaddr, address + "\n")
    print(address)


if __name__ == "__main__":
    main()
