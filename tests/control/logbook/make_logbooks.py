#!/usr/bin/env python3
"""Writes the plain log-book documents the log-book reader and report tests
read, one file per case, into the folder given as the only argument. The
tests scramble them with the demo-device generator where a unit's file is
needed. Documents are built with xml.etree so that every one but the
deliberately broken ones is well-formed."""
import os
import sys
import xml.etree.ElementTree as ET


def address(parent, driver=None, time=None, state=None, attribs=None, distance=None, place=None,
            lat="33.1", lon="-117.3", pos=True):
    a = ET.SubElement(parent, "AbAddress")
    if pos:
        p = ET.SubElement(a, "pos")
        if lat is not None:
            p.set("lat", lat)
        if lon is not None:
            p.set("lon", lon)
    for tag, value in (("name", place), ("time", time), ("State", state), ("Attribs", attribs),
                       ("DriverName", driver), ("Distance", distance)):
        if value is not None:
            ET.SubElement(a, tag).text = value
    return a


def item(root, time, name="Trip"):
    i = ET.SubElement(root, "AbItem", type="Trip", active="1")
    ET.SubElement(i, "name").text = name
    if time is not None:
        ET.SubElement(i, "time").text = time
    ET.SubElement(i, "Notes").text = "n"
    ET.SubElement(i, "Length").text = "100"
    return i


def book():
    return ET.Element("zepAddressBook", version="1")


def save(folder, name, root):
    data = ET.tostring(root, encoding="utf-8", xml_declaration=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main(folder):
    os.makedirs(folder, exist_ok=True)

    # Items around a May 2012 range; the driver names tell the days apart.
    root = book()
    for day, time in (("D0430", "2012-04-30T23:59:59"), ("D0501", "2012-05-01T00:00:00"),
                      ("D0501Z", "2012-05-01T23:30:00Z"), ("D0515", "2012-05-15T12:00:00+09:00"),
                      ("D0531", "2012-05-31T22:00:00-05:00"), ("D0601", "2012-06-01T00:00:00"),
                      ("Dbad", "yesterday"), ("Dnone", None)):
        address(item(root, time), driver=day, time="2012-05-10T10:00:00", state="TX", attribs="0",
                distance="1")
    # An AbItem below an AbItem is no item of the book.
    nested = item(root, "2012-05-20T10:00:00")
    address(item(nested, "2012-05-20T10:00:00"), driver="Dnested")
    address(nested, driver="D0520")
    save(folder, "range.xml", root)

    root = book()
    item(root, "2012-05-02T08:00:00")
    item(root, "2012-05-03T08:00:00")
    save(folder, "noaddress.xml", root)

    root = book()
    ET.SubElement(root, "Item")
    save(folder, "noitem.xml", root)

    # Missing pieces: no pos, pos without lon, no DriverName, nothing at all.
    root = book()
    i = item(root, "2012-05-05T08:00:00")
    address(i, driver="Ann", place="Nowhere", time="2012-05-05T08:00:00", state="OK", attribs="1",
            distance="3", pos=False)
    address(i, driver="Ann", lon=None, distance="4")
    address(i, place="Anon", distance="5")
    ET.SubElement(i, "AbAddress")
    save(folder, "missing.xml", root)

    root = book()
    i = item(root, "2012-05-06T08:00:00")
    for code in ("2", "1", "0", "3", "", "x", " 2 ", "-1", "1.0"):
        address(i, driver="A", attribs=code, distance="1")
    address(i, driver="A", distance="1")  # no Attribs at all
    save(folder, "attribs.xml", root)

    root = book()
    address(item(root, "2012-05-07T08:00:00"), driver="B")
    address(item(root, "2012-05-07T09:00:00"), driver="A")
    i = item(root, "2012-05-08T09:00:00")
    address(i, driver="A")
    address(i, driver="ann")
    address(i, driver="Ann")
    address(i, driver="B")
    save(folder, "drivers.xml", root)

    # The report case: two events of Ann (12.5 and 7, code ON), one of Bob
    # with a text distance, places that need quoting and a formula guard.
    root = book()
    i = item(root, "2012-05-01T23:30:00Z")
    address(i, driver="Ann", place='Main St, "Old" Town', time="2012-05-01T23:30:00Z", state="TX",
            attribs="0", distance="12.5", lat="33.1", lon="-97.5")
    address(i, driver="Bob", place="=1+1", time="2012-05-02T08:00:00", state="OK", attribs="2",
            distance="abc", lat="-5", lon="+4")
    i = item(root, "2012-05-02T10:00:00")
    address(i, driver="Ann", place="Line\nbreak", time="2012-05-02T10:00:00Z", state="OK", attribs="0",
            distance="7", lat="@x", lon="-1e3")
    address(i, driver="Ann", place="Dallas", time="2012-05-02T11:00:00Z", state="TX", attribs="1",
            distance="0.5")
    save(folder, "report.xml", root)

    # A trip in the hour that Los Angeles skips on 8 March 2026, its times
    # without a zone designator, between trips of the days around it.
    root = book()
    address(item(root, "2026-03-07T23:00:00"), driver="Eve", place="Before", time="2026-03-07T23:00:00",
            state="CA", attribs="0", distance="1")
    i = item(root, "2026-03-08T02:30:00")
    for place, time, distance in (("Start", "2026-03-08T02:30:00", "10"), ("Stop", "2026-03-08T02:45:30", "20"),
                                  ("End", "2026-03-08T03:10:00", "30")):
        address(i, driver="Eve", place=place, time=time, state="CA", attribs="0", distance=distance)
    address(item(root, "2026-03-09T02:30:00"), driver="Eve", place="After", time="2026-03-09T02:30:00",
            state="CA", attribs="0", distance="2")
    save(folder, "springgap.xml", root)

    # Refused or broken device text.
    with open(os.path.join(folder, "bomb.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE lolz [\n<!ENTITY lol "lol">\n'
                + "".join('<!ENTITY lol%d "%s">\n' % (n, ("&lol%d;" % (n - 1) if n else "&lol;") * 10)
                          for n in range(1, 10))
                + ']>\n<zepAddressBook><AbItem><time>2012-05-01T00:00:00</time>'
                  '<AbAddress><DriverName>&lol9;</DriverName></AbAddress></AbItem></zepAddressBook>\n')
    with open(os.path.join(folder, "external.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE b SYSTEM "file:///etc/passwd">\n'
                '<zepAddressBook><AbItem><time>2012-05-01T00:00:00</time></AbItem></zepAddressBook>\n')
    with open(os.path.join(folder, "range.xml"), "rb") as f:
        whole = f.read()
    with open(os.path.join(folder, "truncated.xml"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    with open(os.path.join(folder, "garbage.xml"), "wb") as f:
        f.write(bytes((n * 37 + 11) % 256 for n in range(2000)))
    depth = 300
    with open(os.path.join(folder, "deep.xml"), "w") as f:
        f.write("<zepAddressBook><AbItem><time>2012-05-01T00:00:00</time>" + "<a>" * depth
                + "</a>" * depth + "</AbItem></zepAddressBook>")


if __name__ == "__main__":
    main(sys.argv[1])
