#!/usr/bin/env python3
"""Writes SAMPLE.ADR, a small address book of the older layout (bare 96-byte
records: flags, short name 10, name 30, address 55), for trying the editor.

Everyone in it is made up; the addresses use the reserved example domains.
Run it from anywhere: it writes next to itself.
"""
import os

ENTRIES = [
    # flags, short name, name, address
    (0, "SMITHJ", "John Smith", "jsmith@example.org"),
    (0, "GARCIAM", "Maria Garcia", "maria.garcia@example.com"),
    (1, "OKAFORC", "Chidi Okafor", "c.okafor@mail.example.net"),
    (0, "LINDQVIST", "Astrid Lindqvist", "astrid@lindqvist.example.org"),
    # fills all ten bytes: no NUL in the old field
    (0, "HENDERSONK", "Kathleen Henderson", "khenderson@example.com"),
    # a name with a code page 437 letter (0x81 is u with diaeresis)
    (0, "MULLERF", "Franz M\x81ller", "f.mueller@example.de"),
    (0, "TANAKAY", "Yuki Tanaka", "yuki.tanaka@example.jp"),
    (0, "SALES", "Sales department (list)", "sales-list@corp.example.com"),
    (1, "DUBOISP", "Pierre Dubois", "pdubois@example.fr"),
    (0, "NGUYENL", "Linh Nguyen", "linh.nguyen@example.org"),
    # fills all thirty bytes of the name
    (0, "ABERNATHYR", "Rosalind Abernathy-Whitcombe I", "r.abernathy@example.co.uk"),
    (0, "HELPDESK", "Help desk", "helpdesk@support.example.net"),
]


def field(text, width):
    data = text.encode("latin-1")
    assert len(data) <= width, text
    return data + bytes(width - len(data))


def record(flags, short_name, name, address):
    data = bytes([flags]) + field(short_name, 10) + field(name, 30) + field(address, 55)
    assert len(data) == 96
    return data


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "SAMPLE.ADR")
    with open(path, "wb") as out:
        for entry in ENTRIES:
            out.write(record(*entry))


if __name__ == "__main__":
    main()
