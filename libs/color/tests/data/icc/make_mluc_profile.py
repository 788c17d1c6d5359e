#!/usr/bin/env python3
"""Writes mluc-de-first.icc: a small version 4 RGB matrix profile whose
description holds a German entry before the English one. Run it from this
folder to remake the fixture."""
import struct


def s15(v):
    return struct.pack('>i', int(round(v * 65536)))


def xyz(x, y, z):
    return b'XYZ \0\0\0\0' + s15(x) + s15(y) + s15(z)


def mluc(entries):
    head = b'mluc\0\0\0\0' + struct.pack('>II', len(entries), 12)
    offset = 16 + 12 * len(entries)
    records, strings = b'', b''
    for lang, country, text in entries:
        data = text.encode('utf-16-be')
        records += lang.encode() + country.encode() + struct.pack('>II', len(data), offset + len(strings))
        strings += data
    return head + records + strings


def para(gamma):
    return b'para\0\0\0\0' + struct.pack('>HH', 0, 0) + s15(gamma)


def pad(b):
    return b + b'\0' * (-len(b) % 4)


tags = [
    (b'desc', mluc([('de', 'DE', 'Testprofil Deutsch'), ('en', 'US', 'Test profile English')])),
    (b'cprt', mluc([('en', 'US', 'No copyright, use freely')])),
    (b'wtpt', xyz(0.9642, 1.0, 0.8249)),
    (b'rXYZ', xyz(0.4361, 0.2225, 0.0139)),
    (b'gXYZ', xyz(0.3851, 0.7169, 0.0971)),
    (b'bXYZ', xyz(0.1431, 0.0606, 0.7141)),
    (b'rTRC', para(2.2)),
    (b'gTRC', para(2.2)),
    (b'bTRC', para(2.2)),
]
table = struct.pack('>I', len(tags))
data = b''
offset = 128 + 4 + 12 * len(tags)
for sig, body in tags:
    table += sig + struct.pack('>II', offset + len(data), len(body))
    data += pad(body)
size = 128 + len(table) + len(data)
header = struct.pack('>I', size) + b'\0\0\0\0' + bytes([4, 0x40, 0, 0]) + b'mntr' + b'RGB ' + b'XYZ '
header += bytes(12) + b'acsp' + bytes(4) + bytes(4) + bytes(4) + bytes(4) + bytes(8) + struct.pack('>I', 0)
header += s15(0.9642) + s15(1.0) + s15(0.8249) + bytes(4) + bytes(16)
header += bytes(128 - len(header))
open('mluc-de-first.icc', 'wb').write(header + table + data)
