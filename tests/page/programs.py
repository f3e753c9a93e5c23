"""The table of programs the page's conversions are compared on: every kind of line end and mixed ones, the stop marker
with text after it, NUL, Ctrl-Z, a line of 10,000 characters, 64 KB, bytes above 127, a last line without its end."""

HEADER = [b"\\START92\\", b"\\COMMENT=for the page's tests", b"\\NAME=prog", b"\\FILE=PROG.89P", b"()"]
BODY = [b":Prgm", b":Local n,i", b":ClrIO:ClrHome", b":Disp \"Sum of squares\"", b":For i,1,10", b":If i>5 Then",
        b":y:=cosh(x)+cos(x)+cos\\^-1\\(x)", b":DispG", b":PxlText \"a\",1,2:Text \"Hi\"", b":EndIf", b":EndFor",
        b":SendCalc a:Send b", b":operand\\->\\rand(3)", b":EndPrgm"]


def lines_with(lines, end):
    return b"".join(line + end for line in lines)


def typical_body(size):
    """Body lines of typical commands, about `size` bytes of them."""
    out = []
    total = 0
    k = 0
    while total < size:
        line = BODY[k % len(BODY)]
        out.append(line)
        total += len(line) + 2
        k += 1
    return out


def programs():
    """Name to bytes; the names are those of the downloads."""
    ends = [b"\r\n", b"\r", b"\n"]
    mixed = b""
    for k, line in enumerate(HEADER + BODY):
        mixed += line + ends[k % 3]
    long_line = b""
    while len(long_line) < 10000:
        long_line += b":Disp x"
    long_line = long_line[:10000]
    return {
        "CRLF.TXT": lines_with(HEADER + BODY, b"\r\n"),
        "CR.TXT": lines_with(HEADER + BODY, b"\r"),
        "LF.TXT": lines_with(HEADER + BODY, b"\n"),
        "MIXED.TXT": mixed,
        "STOP.TXT": lines_with(HEADER + BODY[:4] + [b"\\STOP92\\", b":Disp after the stop", b"ClrIO"], b"\r\n"),
        "NUL.TXT": lines_with(HEADER + [b":Di\0sp 1", b"\0:ClrIO\0"], b"\r\n") + b":Disp 2\r\0\n:Disp 3\r\n",
        "CTRLZ.TXT": lines_with(HEADER + BODY[:3], b"\r\n") + b":Disp 1\x1a:Disp 2\r\n:ClrIO\r\n",
        "LONG.TXT": lines_with(HEADER + [long_line, b":Disp end"], b"\r\n"),
        "BIG.TXT": lines_with(HEADER + typical_body(65536), b"\r\n"),
        "BYTES.TXT": lines_with(HEADER + [b":Disp \"\xa9 \xe9t\xe9 \xff\"", b"\xa9 a comment:Disp x", b":\x80\x9f"],
                                b"\r\n"),
        "NOEND.TXT": lines_with(HEADER + BODY[:3], b"\n") + b":Disp \"no line end\"",
    }


def big_program():
    return programs()["BIG.TXT"]
