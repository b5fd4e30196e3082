#!/usr/bin/env bash
# A book whose names hold every byte value, on a real terminal (a tmux pane):
# every byte shows as its code page 437 glyph in its own cell; none reaches
# the terminal as control: the rest of the screen and the cursor are where
# they are with plain names, the title stays, no bell rings, and nothing but
# the renderer's own CSI sequences is sent. The long-name dialog shows a name
# of control bytes the same way. The book is not written (nothing changed).
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_faults.sh"
e2e_init "$1"

e2e_programs sysbook
command -v python3 >/dev/null || e2e_fail "python3 is needed to build the books and read the glyphs"

# Two books of the same shape: BYTES.QAD with the byte values, PLAIN.QAD with
# an "x" for every cell that a byte takes; rows.txt lists, for each list row
# after the add-new row, the hex bytes the row's name is to show.
python3 - "$E2E_DIR" <<'EOF'
import sys
out = sys.argv[1]

def field(data, width):
    assert len(data) <= width
    return data + bytes(width - len(data))

def entry(short, name, address=b""):
    return b"\x00" + field(short, 12) + field(name, 50) + field(address, 60)

def header(long_name):
    return field(long_name, 50) + bytes(78)

# Names of 30 bytes (as many as a row shows) carrying 0x03 to 0xFF in order;
# one with the two highlight toggles between letters; one cut by a NUL.
names = []
value = 0x03
while value <= 0xFF:
    names.append(bytes(range(value, min(value + 30, 0x100))))
    value += 30
entries = [(b"B%02d" % i, n, n) for i, n in enumerate(names)]
entries.append((b"C", b"ab\x01cd\x02ef", b""))
entries.append((b"D", b"before\x00after", b"x\x00y"))
shown = [n for n in names] + [b"abcdef", b"before"]

# The long name: 48 control bytes and digits, the toggles left out.
long_name = bytes(range(0x03, 0x03 + 48))

with open(out + "/BYTES.QAD", "wb") as f:
    f.write(header(long_name))
    for e in entries:
        f.write(entry(*e))
with open(out + "/PLAIN.QAD", "wb") as f:
    f.write(header(b"x" * len(long_name)))
    for (short, _, _), s in zip(entries, shown):
        f.write(entry(short, b"x" * len(s)))
with open(out + "/rows.txt", "w") as f:
    for s in shown:
        f.write(s.hex() + "\n")
    f.write("long " + long_name.hex() + "\n")
EOF
[ -s "$E2E_DIR/BYTES.QAD" ] || e2e_fail "the books were not made"

# Runs sysbook over BOOK, captures the list and the long-name dialog (pane
# text and cursor), and leaves without a change.
capture_run() {
  local book=$1 tag=$2
  e2e_tmux kill-server 2>/dev/null || true
  cp "$E2E_DIR/$book" "$E2E_DIR/work.qad"
  faults_start "$sysbook" "$E2E_DIR/work.qad"
  e2e_wait_for "<F3> to change long name"
  e2e_wait_for "B08"
  e2e_pane >"$E2E_DIR/$tag.list"
  faults_pane_format '#{cursor_x},#{cursor_y},#{cursor_flag}' >>"$E2E_DIR/$tag.list"
  e2e_send_key F3
  e2e_wait_for " Enter long name for book "
  e2e_pane >"$E2E_DIR/$tag.dialog"
  faults_pane_format '#{cursor_x},#{cursor_y},#{cursor_flag}' >>"$E2E_DIR/$tag.dialog"
  e2e_send_key Escape
  e2e_wait_for "<F3> to change long name"
  e2e_send_key Escape
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "$book: sysbook exited with status $status"
  faults_terminal_given_back
  cmp "$E2E_DIR/$book" "$E2E_DIR/work.qad" || e2e_fail "$book was written though nothing changed"
  [ "$(faults_pane_format '#{window_bell_flag}')" = 0 ] || e2e_fail "$book: the bell rang"
  cp "$E2E_DIR/output" "$E2E_DIR/$tag.output"
}

capture_run PLAIN.QAD plain
capture_run BYTES.QAD bytes

python3 - "$E2E_DIR" <<'EOF' || e2e_fail "the names were not shown as glyphs alone (see above)"
import sys, re
d = sys.argv[1]
# Code page 437: 0x00-0x1F and 0x7F are the PC's symbols; the upper half is
# Python's cp437 codec (0xFF the no-break space).
low = ("\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
       "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")
def glyphs(data):
    out = []
    for b in data:
        if b < 0x20: out.append(low[b])
        elif b == 0x7F: out.append("\u2302")
        else: out.append(bytes([b]).decode("cp437"))
    return "".join(out)

def read(tag, what):
    lines = open(f"{d}/{tag}.{what}", encoding="utf-8").read().split("\n")
    return lines[:25], lines[25]

failed = False
def fail(message):
    global failed
    failed = True
    print("FAIL: " + message, file=sys.stderr)

rows = open(d + "/rows.txt").read().split("\n")
names = [bytes.fromhex(r) for r in rows if r and not r.startswith("long ")]
long_name = bytes.fromhex([r for r in rows if r.startswith("long ")][0][5:])

# The list: rows 5 (add-new) and 6 on; a name's cells start 11 columns into
# the row at column 33 (0-based).
plain, plain_cursor = read("plain", "list")
shown, shown_cursor = read("bytes", "list")
for i, name in enumerate(names):
    r = 5 + i
    want = glyphs(name).ljust(30)
    got = shown[r][44:74]
    if got != want:
        fail(f"list row {r + 1}: {got!r} instead of {want!r}")
    if shown[r][:44] + shown[r][74:] != plain[r][:44] + plain[r][74:]:
        fail(f"list row {r + 1} outside the name: {shown[r]!r} instead of {plain[r]!r}")
for r in list(range(0, 5)) + list(range(5 + len(names), 25)):
    if shown[r] != plain[r]:
        fail(f"row {r + 1}: {shown[r]!r} instead of {plain[r]!r}")
if shown_cursor != plain_cursor:
    fail(f"cursor {shown_cursor} in the list instead of {plain_cursor}")

# The dialog (the long-name window: rows 12 to 14, columns 12 to 66): the
# field shows the long name's 48 bytes as glyphs, every other cell of the
# window is as with the plain name, and outside the window the screen is as
# it was before the dialog opened.
listed, _ = read("bytes", "list")
plain, plain_cursor = read("plain", "dialog")
shown, shown_cursor = read("bytes", "dialog")
want = glyphs(long_name)
x = plain[12].find("x" * len(long_name))
if x < 0:
    fail("the plain long name is not in the dialog")
elif shown[12][x:x + len(want)] != want:
    fail(f"long name field: {shown[12][x:x + len(want)]!r} instead of {want!r}")
for r in range(25):
    inside = slice(11, 66) if 11 <= r <= 13 else slice(0, 0)
    a, b = shown[r][inside], plain[r][inside]
    if r == 12 and x >= 0:
        a, b = a[:x - 11] + a[x - 11 + len(want):], b[:x - 11] + b[x - 11 + len(want):]
    if a != b:
        fail(f"dialog row {r + 1}: {shown[r][inside]!r} instead of {plain[r][inside]!r}")
    outside = (shown[r][:inside.start] + shown[r][inside.stop:]) if inside.stop else shown[r]
    before = (listed[r][:inside.start] + listed[r][inside.stop:]) if inside.stop else listed[r]
    if outside != before:
        fail(f"row {r + 1} beside the dialog: {shown[r]!r} instead of {listed[r]!r}")
if shown_cursor != plain_cursor:
    fail(f"cursor {shown_cursor} in the dialog instead of {plain_cursor}")

# Everything sent: text and CSI sequences only (and the application keypad's
# ESC = and ESC >). No other escape, no C0 control but CR and LF, no C1
# control, valid UTF-8.
data = open(d + "/bytes.output", "rb").read()
rest = re.sub(rb"\x1b\[[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]|\x1b[=>]", b"", data)
for i, b in enumerate(rest):
    if b == 0x1B:
        fail(f"an escape that is no CSI sequence: {rest[i:i + 8]!r}")
        break
    if (b < 0x20 and b not in (0x0D, 0x0A)) or b == 0x7F:
        fail(f"control byte 0x{b:02x} sent: {rest[max(0, i - 8):i + 8]!r}")
        break
try:
    text = rest.decode("utf-8")
    c1 = [c for c in text if 0x80 <= ord(c) <= 0x9F]
    if c1:
        fail(f"C1 controls sent: {c1[:4]!r}")
except UnicodeDecodeError as e:
    fail(f"not UTF-8: {e}")
sys.exit(1 if failed else 0)
EOF
echo "PASS: names of every byte value showed as glyphs and nothing else reached the terminal"
