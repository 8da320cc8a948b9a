#!/usr/bin/env python3
"""Peak memory of printing large content with zreport-print, per record count.

Two reports, each one control in the body band of a layout:
  pictures: a picture field 80 x 30, scaled, over records that each hold an
            8000 x 8000 PNG (64 M pixels, under the bitmap limit), to PDF;
  html:     an HTML control 380 x 30 over records that each hold a 10 MB
            text, page 1 to HTML, and the same page to PDF beside it.
The peak should stay flat as records are added: a page holds what it draws,
and HTML goes to its file as it is made. Run after a Release build:
  bench/bench-memory-large.py [pictures|html] [RECORDS...]
(BUILD_DIR defaults to build/release; records default to 5 20 40 for
pictures and 1 3 for html.)
"""
import os
import sqlite3
import struct
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("BUILD_DIR", os.path.join(ROOT, "build", "release"))
TOOL = os.path.join(BUILD, "examples", "zreport-print")


def layout(control, section=40):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<properties><Controls>'
            '<a0><Type value="ReportBody"/><Properties><name value="body"/><position value="0;0"/>'
            '<size value="800;10"/></Properties></a0>' + control +
            '<zz><Type value="report"/><Properties><name value="R"/><size value="800;%d"/>'
            '</Properties></zz></Controls></properties>\n' % (section + 10))


def item(name, kind, props):
    values = "".join('<%s value="%s"/>' % p for p in props)
    return '<%s><Type value="%s"/><Properties><name value="%s"/>%s</Properties></%s>' % (
        name, kind, name, values, name)


def png(width, height):
    rows = b"".join(b"\x00" + bytes([y * 255 // height, 128, 64]) * width for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def database(path, declaration, value, records):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE t(id INTEGER, v %s)" % declaration)
    db.executemany("INSERT INTO t VALUES (?, ?)", ((i, value) for i in range(records)))
    db.commit()
    db.close()


def peak_kb(args):
    """The peak resident set of zreport-print in KB, as wait4 reports it."""
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.execv(TOOL, [TOOL] + args)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: zreport-print " + " ".join(args))
    return usage.ru_maxrss


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else "pictures"
    counts = [int(n) for n in sys.argv[2:]] or ([5, 20, 40] if what == "pictures" else [1, 3])
    os.environ["FONTCONFIG_FILE"] = os.path.join(ROOT, "tests", "fixtures", "fonts.conf")
    with tempfile.TemporaryDirectory(prefix="zr-bench-large-") as work:
        xml = os.path.join(work, "layout.xml")
        if what == "pictures":
            control = item("f", "fieldpict", [("field", "v"), ("position", "10;10"), ("size", "80;30"),
                                              ("scale", "1")])
            value, declaration = png(8000, 8000), "BLOB"
            outputs = [("pdf", [])]
        else:
            control = item("h", "html", [("position", "10;10"), ("size", "380;30"), ("data", "%FIELD=v")])
            words = "stock order shipment invoice customer warehouse quantity price total delivery "
            value, declaration = (words * (10_000_000 // len(words) + 1))[:10_000_000], "TEXT"
            outputs = [("html", ["--pages", "1"]), ("pdf", ["--pages", "1"])]
        with open(xml, "w") as f:
            f.write(layout(control))
        for records in counts:
            db = os.path.join(work, "data.db")
            database(db, declaration, value, records)
            for kind, extra in outputs:
                out = os.path.join(work, "out." + kind)
                peak = peak_kb(["--db", db, "--layout", xml, "--query", "SELECT id, v FROM t", "--out", out] + extra)
                print("%s, %d records, to %s: peak %d KB, output %d bytes" %
                      (what, records, kind, peak, os.path.getsize(out)))
                os.remove(out)
            os.remove(db)


main()
