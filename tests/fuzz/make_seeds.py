#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/ (run once; the seeds are
committed). Each seed is a small valid or nearly valid input of its surface."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))


def read(path):
    with open(os.path.join(root, path), "rb") as f:
        return f.read()


def write(target, seeds):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for i, seed in enumerate(seeds):
        with open(os.path.join(folder, "seed-%02d" % i), "wb") as f:
            f.write(seed)


cof = read("data/HELIUM.COF")
records = cof.split(b"\r\n")
write("fuzz_numeric_field", [
    b"\x00" + records[0], b"\x01.06964", b"\x02 .12345678E+02", b"\x03 100.0  ",
    b"\x00-5", b"\x01" + b"1.5-3", b"\x05" + b"x", b"\x06-  12", b"\x02 1.5 E 3",
    b"\x80" + b"\r\n".join(records[:3]) + b"\r\n", b"\x81" + records[81] + b"\r\n",
    b"\x81   1500.0\n2.0\r\x1a",
])
write("fuzz_number_list", [
    b"\x01" + b"1 2 3\n", b"\x01" + b"1,,3\n", b"\x01" + b",2,3\n", b"\x01" + b"1/\n",
    b"\x01" + b"\n1 2\n3\n", b"\x01" + b"3*0\n", b"\x01" + b"2*,5\n", b"\x01" + b"2*5 7\n",
    b"\x02" + b"0.1 300 310 1 9\n", b"\x01" + b"1.5-3,.5,2D1\n", b"\x00" + b"abc\n",
    b"\x00" + b"'a'\n", b"\x00" + b"2*3*4\n", b"\x00" + b"x*2\n", b"\x00" + b"1e400\n",
    b"\x03" + b"1e-320 -0 1e308\n", b"\x00" + b"1 \x1a\n",
])
write("fuzz_answer", [b"1\n12\n7\n0\n\n 1\n-\nx\n", b"+\n#\n9\n.\n", b"\x1a\n", b"1" * 200 + b"\n"])
seeds = []
for x, w, d, k in [(0.0696, 6, 4, 0), (-12.5, 7, 0, 0), (2.675, 5, 2, 0), (12.34567, 14, 7, 1),
                   (-0.00123, 14, 7, 1), (1.2409221400747e-08, 20, 13, 2), (float("nan"), 8, 3, 0),
                   (float("-inf"), 8, 3, 1), (5e-324, 14, 7, 1), (1.7e308, 60, 3, 0),
                   (0.12499999999999999, 5, 2, 3), (9.9996, 6, 3, 6), (-999.96, 6, 1, 0)]:
    seeds.append(struct.pack("<d", x) + bytes([w, d, k]))
seeds.append(struct.pack("<dd", 1.5, -2.5) + bytes([8, 3, 3]) + b"(' P',F8.3,/,2E14.7,5X)")
write("fuzz_render", seeds)
write("fuzz_coefficients", [cof, read("tests/data/ideal-gas.cof"), cof.replace(b"\r\n", b"\n"),
                            b"\r\n".join(records[:81]) + b"\r\n",
                            b"\r\n".join(records[:40]) + b"\r\n\x1a" + b"\r\n".join(records[40:])])
write("fuzz_dialogue", [
    b"\x00" + b"1\n1\n0\n0.1,0,300\n0,0,0\n1\n",
    b"\x00" + b"1\n1\n1\n0.1 300 310 5\n0 0 0 0\n1\n",
    b"\x00" + b"0\n1\n0\n14.7,0,70\n0,0,0\n1\n",
    b"\x00" + b"1\n0\n0\n0\n0\n4.2\n0\n0\n0\n1\n0\n0.1\n0\n1\n",
    b"\x00" + b"1\n0\n1\n1\n3 4 0.5\n0 0 0\n1\n",
    b"\x00" + b"1\n1\n2\n0.1 0 300\n0 0 0\n1\n",
    b"\x00" + b"1\n1\n0\n0,20,4\n1,0,4\n0,0,0\n0\n1\n1\n200,0,300\n0,0,0\n1\n",
    b"\x01" + b"1\n1\n0\n0.1,0,300\n",
    b"\x02" + b"1\n1\n0\n0,30,4\nx\n",
])

# helium-props: arguments and standard input, NUL-separated (the last piece is the input).
def props_seed(*args, stdin=b""):
    return b"\0".join([a.encode() if isinstance(a, str) else a for a in args] + [stdin])


write("fuzz_props", [
    props_seed("-p", "0.1", "-T", "300"),
    props_seed("-p", "1", "-d", "10", "--format", "csv"),
    props_seed("-p", "0.1", "-H", "500", "--format", "json"),
    props_seed("-p", "14.7", "-T", "-450:80:18", "--units", "engineering"),
    props_seed("--sat-T", "2.2:5.19:0.5", "--liquid", "--format=csv"),
    props_seed("--sat-p", "0.05", "--vapour", "--units", "si", "--format", "json"),
    props_seed("-T", "4.2", "-x", "0.5", "--form", "csv"),
    props_seed("--batch", "--format", "json", stdin=b"0.1 300\n0.1,4\nabc 4\n\xff\x1b 1\n+0.1 3"),
    props_seed("--batch", "--in", "h,s", "--format", "csv", stdin=b"500 40\n1e308 2\n"),
    props_seed("--batch", "--in", "T,x", "--units", "engineering", stdin=b"-452 0.5\r\n"),
    props_seed("--sat", "4", "--liquid"),
])

# The state entries: entry byte, mode byte, nudge byte, two 8-byte values, and for the page a
# unit byte (odd: engineering).
states = []
for entry in range(12):
    for mode in range(4):
        states.append(bytes([entry + 12 * (entry % 2), mode, 8]) +
                      (struct.pack("<dd", 1.0, 300.0) if mode == 0 else
                       bytes(range(entry * 16, entry * 16 + 16))) + bytes([mode % 2]))
write("fuzz_states", states)
write("fuzz_page_states", states)
