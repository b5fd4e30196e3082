#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/: a few
small inputs that reach the main paths, so that the fuzzer starts from real
files and keystrokes rather than from nothing. Run it from anywhere; it
writes next to itself and replaces the seeds it names.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def field(text, width):
    data = text.encode("latin-1")[:width]  # "\x81" is the byte 0x81
    return data + b"\0" * (width - len(data))


def book_header(name, by_editor=0):
    return field(name, 50) + bytes([0, by_editor]) + b"\0" * 76


def book_entry(flags, short, name, address):
    return bytes([flags]) + field(short, 12) + field(name, 50) + field(address, 60)


def legacy_entry(flags, short, name, address):
    return bytes([flags]) + field(short, 10) + field(name, 30) + field(address, 55)


def layout_header(name, system_file=0, second_ctrl=0):
    return field(name, 51) + bytes([system_file, second_ctrl]) + b"\0" * 75


def binding(keys, command):
    keys = list(keys) + [0] * (3 - len(keys))
    return struct.pack("<4H", *keys, command)


BOOK = book_header("Office book", 1) + book_entry(1, "SMITHJ", "John Smith", "jsmith@example.org") \
    + book_entry(1, "M\x81LLERF", "Franz M\x81ller", "f.mueller@example.de")
LEGACY = legacy_entry(0, "SMITHJ", "John Smith", "jsmith@example.org") \
    + legacy_entry(1, "HENDERSONK", "Kathleen Henderson", "khenderson@example.com") \
    + b"\xff" * 96
LAYOUT = layout_header("My keys") + binding([0x3B20], 1) + binding([0x1011, 0x1E61, 0x2E63], 12) \
    + binding([0x4820], 67)
PROFILE = b"\0" * 92 + b"SYS:MAIL/HOME" + b"\0" * (458 - 92 - 13)

SEEDS = {
    "fuzz_book_reader": {
        "empty": b"",
        "truncated_header": BOOK[:100],
        "header_only": BOOK[:128],
        "two_entries": BOOK,
        "partial_tail": BOOK + BOOK[128:170],
    },
    "fuzz_legacy_convert": {
        "empty": b"",
        "one_record": LEGACY[:96],
        "full_fields_and_tail": LEGACY + b"TAIL",
    },
    "fuzz_layout_reader": {
        "short_header": LAYOUT[:40],
        "three_bindings": LAYOUT,
        "unknown_codes_tail": LAYOUT[:128] + binding([0xFFFF, 0x0001, 0xABCD], 0x7777) + b"\x01\x02\x03"
        + b"\x15",
    },
    "fuzz_profile_reader": {
        "home_mailbox": b"\x40" + PROFILE,
        "too_small_buffer": b"\x05" + PROFILE,
        "no_terminator": b"\xff" + b"\0" * 92 + b"X" * 366,
        "short_file": b"\x20" + PROFILE[:60],
    },
    # marker, option, stream; the marker byte 0xFE stands for the wait running out
    "fuzz_key_decoder": {
        "cursor_keys": b"\xfe\x00\x1b[A\x1b[B\x1b[1;5C\x1bOD\x1b[H\x1b[4~",
        "function_keys": b"\xfe\x01\x1bOP\x1b[15~\x1b[23~\x1b[24;2~\x1b[[A\x1b[25~",
        "utf8_and_alt": b"\xfe\x00" + "é€ß".encode() + b"\x1bx\x1b\xfe\x1b\x1b[A",
        "other_keys": b"\xfe\x00\x1b[27;5;13~\x1b[97;3u\x1b[9;2u\x1b[Z\r\t\x7f\x08",
        "broken": b"\xfe\x00\x1b[12;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;5~\x1b[?1;2c\xc3(\x1bO",
    },
    # text length, text, pattern
    "fuzz_wildcard_match": {
        "star_in_text": b"\x0aJohn Smith*SMITH*",
        "sets": b"\x05abcde[a-c]+[^X][DE]",
        "repeat": b"\x04AAAAA+",
        "malformed_set": b"\x03ABC[A-",
        "question": b"\x03xyz?[x-z]?",
    },
    # a file name, as the program gives it and as the host holds it
    "fuzz_host_names": {
        "ascii": b"BOOK.QAD",
        "code_page": b"K\x8eSE.QLY \x84\xe1\xb0\xff",
        "utf8": "käse.qly ő ░ β".encode(),
        "latin1": b"caf\xe9.txt",
        "broken_utf8": b"\xc3\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80",
    },
    # type, type bits, width, flags (word), decimals, column, row, options, handler seed,
    # storage, keys
    "fuzz_field_editor": {
        "text_typing": bytes([0, 0, 20, 0, 0, 0, 10, 5, 0, 0]) + b"Old\0" + b"\0" * 17
        + b"Hello" + bytes([0xA0 + 15, 0xA0 + 15, 0xA0 + 18, 0xA0 + 3]) + b"e'" + bytes([0xA0 + 25, 0xA0]),
        "number": bytes([1, 0, 6, 0, 0, 0, 10, 5, 2, 0]) + struct.pack("<h", -42)
        + b"-12x3" + bytes([0xA0 + 9, 0xA0 + 18, 0xA0]),
        "file_name_tab": bytes([7, 1, 30, 0, 0, 0, 5, 3, 0, 0]) + b"\0" * 31
        + bytes([0xA0 + 4, 0xA0 + 12, 0xA0, 0xA0]),
        "handler": bytes([0, 0, 12, 1, 0, 0, 3, 7, 1, 9]) + b"abcdefghijkl\0"
        + bytes([0xA0 + 5, 0xA0 + 5, 0xA0 + 10, 0xA0 + 8]) + b"zz" + bytes([0xA0]),
        "raw_words": bytes([2, 0, 10, 0, 0, 3, 1, 25, 0, 0]) + struct.pack("<d", 3.25)
        + bytes([0xF0, 0x00, 0x48, 0xF5, 0x34, 0x12, 0xA0 + 24]) + b"\x1b" + bytes([0xA0]),
    },
    # format (0 csv, 1 vcard, 2 ldif), then the input as a file holds it
    "fuzz_exchange_import": {
        "csv": b'\x00index,name,address\r\nANNA,"M\xc3\xbcller, ""A""",a@x\r\n',
        "vcard": b"\x01BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna\\, M\r\n \xc3\xbc\r\nNICKNAME:A\r\nEMAIL:a@x\r\nEND:VCARD\r\n",
        "ldif": b"\x02version: 1\n\ndn: cn=A\ncn:: QW5uYQ==\nmail: a@x\nmozillaNickname: A\n\n",
    },
}

for target, seeds in SEEDS.items():
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)
