#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/.

The seeds follow each target's input layout (see the comment at the top of each
target). FuzzedDataProvider targets take strings from the front, each ended by a
backslash and one other byte, and numbers from the back. version_block_fuzzer also
keeps a stripped copy of the version fixture executable (corpus/.../fixture-full),
which this script does not make.
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def fdp_string(text):
    """A FuzzedDataProvider random-length string: backslashes doubled, ended by '\\' + 'x'."""
    return text.replace("\\", "\\\\") + "\\x"


# profile_file_fuzzer: selector byte, value up to LF, the settings file.
SETTINGS = ("[MainForm]\r\nDrive=c\r\nDirectory=/home/user/Documents\r\nLbls=*.txt;*.bat\r\n"
            "fFiles=2,0,627,391\r\n\r\n[Form3_1]\r\nfMemo=10,20,400,600\r\n\r\n"
            "[CopyForm_1]\r\nDrive2=d\r\nDirectory2=/media/usb\r\nfCopy=5,5,300,420\r\n")
put("profile_file_fuzzer", "settings-crlf", "\x03*.doc;*.txt\n" + SETTINGS)
put("profile_file_fuzzer", "settings-lf", "\x05-1,-2,300,200\n" + SETTINGS.replace("\r\n", "\n"))
put("profile_file_fuzzer", "no-final-line-end", "\x09/tmp/new folder\n[MainForm]\nDrive=c\n[NewSection]\nKey=1")
put("profile_file_fuzzer", "hostile", "\x08  *.*  \n\xef\xbb\xbf[mainform\r\n  LBLS = a=b \r\n[MainForm]\r\nLbls=second\r\n"
    "[Form3_1]\rfMemo=1,2,3,4\rx\r\n=\r\n[]\r\n\x00\xff garbage\r\n")
put("profile_file_fuzzer", "empty-file", "\x01e\n")
put("profile_file_fuzzer", "refused-value", "\xe5c\n[CopyForm_1]\r\nDrive2=e\r\n")
# A finding: a key added to a section that ends the file in a lone CR joined that line.
put("profile_file_fuzzer", "lone-cr-at-end", "\x03*.doc\n[MainForm]\nDrive=c\nDirectory=/home/u\r")

# extract_field_fuzzer: separator string, text; from the back: bool (wide), index, count.
def extract(separator, text, index, count):
    return (fdp_string(separator) + text).encode("latin-1") + bytes([count + 2, index + 2, 0])


put("extract_field_fuzzer", "geometry", extract(",", "2,0,627,391", 3, 1))
put("extract_field_fuzzer", "trailing", extract(",", "a,,", 1, 5))
put("extract_field_fuzzer", "dots", extract(".", "report.final.txt", 2, 1))
put("extract_field_fuzzer", "long-separator", extract("::", "a::b:::c::", 2, 3))
put("extract_field_fuzzer", "wide", fdp_string("_").encode() + b"x_y_z" + b"\xff\xff\xff\x7f\x00\x00\x00\x80\x01")

# label_fuzzer: name string, then the label.
put("label_fuzzer", "two-patterns", fdp_string("README.TXT") + "*.bat; *.txt")
put("label_fuzzer", "star-dot-star", fdp_string("Makefile") + "*.*")
put("label_fuzzer", "question", fdp_string("a1b2.c") + "?1?2.?;;  ;x*")
put("label_fuzzer", "many-stars", fdp_string("aaaaaaaaaaaaaaaaaaaaaab") + "*a*a*a*a*a*a*c")
put("label_fuzzer", "utf8", fdp_string("\xc3\xa4pfel.TXT") + "?pfel.txt;\xc3\x84*")

# text_search_fuzzer: flags, line number, key up to LF, content.
put("text_search_fuzzer", "find-crlf", "\x00\x02Total\nx total\r\ny\r\nTOTAL z\r\n")
put("text_search_fuzzer", "tabs-tilde", "\x00\x00ab\na~b\r\n\tab\tc\rq\n\xe4ab")
put("text_search_fuzzer", "empty-lines", "\x00\x03d\na\nb\n\nd\n")
put("text_search_fuzzer", "cr-only", "\x0c\xfeAB\nAB\rcd\rxaby\r\r\nAb")
put("text_search_fuzzer", "long-line", "\x0fKEY\nno line end here, key ")
put("text_search_fuzzer", "nordic", "\x0d\x01\xc4ra\n\xe4ra \xc4RA\n")
# The pattern parts: flags 0x10 (the key escaped), 0x20 (whole word), 0x40
# (regular expression); 0x80 the Unicode part, whose control bytes stand for
# other scripts' characters (1 a-umlaut, 3 sharp s, 4 capital sharp s, 5..7 the
# sigmas, 8 the Kelvin sign, 14 a combining acute, 15 a CJK character), with the
# switches in the line-number byte (1 expression, 2 whole word, 4 case kept,
# 8 the file in UTF-16 LE).
put("text_search_fuzzer", "pattern-ascii", "\x70\x00ab\nab cab\nxAB_\n(ab)\n")
put("text_search_fuzzer", "unicode-expression", "\x80\x01stra\x03e|\x05\x06\x07\nStra\x04e here\nno\r\n"
    "\x06\x05\x07 word\rSTRASSE\n")
put("text_search_fuzzer", "unicode-word-utf16", "\x80\x0ak\x01se\nK\x01se\nk\x01sebrot\r\n \x08\x01SE!\nx_k\x01se\n")
put("text_search_fuzzer", "unicode-cased-word", "\x80\x07\\w+\x0e\ne\x0e caf\x0e\nE\x0e\n\x0f\x0f\x10\n")
put("text_search_fuzzer", "unicode-too-complex", "\x80\x01(a+)+$\n" + "a" * 30 + "b\nok aaa\n")

# replace_line_fuzzer: old string, new string, then the line.
put("replace_line_fuzzer", "words", fdp_string("cat") + fdp_string("dog") + "Cat cat catalog")
put("replace_line_fuzzer", "overlap", fdp_string("aa") + fdp_string("b") + "aaaaa")
put("replace_line_fuzzer", "umlaut", fdp_string("\xc3\xa4") + fdp_string("e") + "\xc3\x84pfel \xc3\xa4 \xff")
put("replace_line_fuzzer", "empty-old", fdp_string("") + fdp_string("x") + "line")

# name_rules_fuzzer: name string, old string, then the new text.
put("name_rules_fuzzer", "group", fdp_string("DSC00017.JPG") + fdp_string("dsc") + "Rome")
put("name_rules_fuzzer", "lower", fdp_string("hELLO wORLD.Txt") + fdp_string("o") + "0")
put("name_rules_fuzzer", "utf8", fdp_string("\xc3\xa4rger-\xc3\x84RGER.txt") + fdp_string("\xc3\xa4") + "ae")
put("name_rules_fuzzer", "absent", fdp_string("photo.png") + fdp_string("PHOTO") + "x")


# version_block_fuzzer: small ELF files of both classes and byte orders.
def elf(is64, big, sections):
    order = ">" if big else "<"
    names = b"\0"
    offsets = []
    for name, _ in sections:
        offsets.append(len(names))
        names += name + b"\0"
    shstr_name = len(names)
    names += b".shstrtab\0"
    header_size = 64 if is64 else 52
    body = bytearray(header_size)
    data_offsets = []
    for _, data in sections:
        data_offsets.append(len(body))
        body += data
    names_offset = len(body)
    body += names
    while len(body) % 8:
        body += b"\0"
    table_offset = len(body)
    count = len(sections) + 2
    entry_size = 64 if is64 else 40

    def shdr(name, kind, offset, size):
        if is64:
            return struct.pack(order + "IIQQQQIIQQ", name, kind, 0, 0, offset, size, 0, 0, 1, 0)
        return struct.pack(order + "IIIIIIIIII", name, kind, 0, 0, offset, size, 0, 0, 1, 0)

    table = shdr(0, 0, 0, 0)
    for (name, data), name_at, data_at in zip(sections, offsets, data_offsets):
        table += shdr(name_at, 1, data_at, len(data))
    table += shdr(shstr_name, 3, names_offset, len(names))
    body += table
    body[0:7] = b"\x7fELF" + bytes([2 if is64 else 1, 2 if big else 1, 1])
    if is64:
        struct.pack_into(order + "Q", body, 40, table_offset)
        struct.pack_into(order + "H", body, 58, entry_size)
        struct.pack_into(order + "H", body, 60, count)
        struct.pack_into(order + "H", body, 62, count - 1)
    else:
        struct.pack_into(order + "I", body, 32, table_offset)
        struct.pack_into(order + "H", body, 46, entry_size)
        struct.pack_into(order + "H", body, 48, count)
        struct.pack_into(order + "H", body, 50, count - 1)
    return bytes(body)


def block(ms, ls, signature=0xFEEF04BD, length=24):
    return b"VANTORVB" + struct.pack("<IIIIIII", length, signature, 0x10000, ms, ls, ms, ls)


put("version_block_fuzzer", "elf64-le", elf(True, False, [(b".text", b"\x90" * 8), (b".vantor_version", block(0x10001, 0x50000))]))
put("version_block_fuzzer", "elf32-be", elf(False, True, [(b".vantor_version", block(0x20000, 0x000DFFFF))]))
put("version_block_fuzzer", "bad-signature", elf(True, False, [(b".vantor_version", block(1, 2, signature=0x12345678))]))
put("version_block_fuzzer", "no-block", elf(True, True, [(b".data", b"VANTORVB")]))


# text_decoder_fuzzer: the piece-size byte at the end, the file's bytes before it.
for name, text in [
    ("utf8", "G\xc3\xb6\xc3\x9fe \xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\x91 \xf0\x9f\x98\x80\r\n"),
    ("utf8-invalid", "a\xc3(b\xe2\x82\xff\xed\xa0\x80\xf4\x90\x80\x80"),
    ("utf16le-bom", "\xff\xfe" + "".join(c + "\x00" for c in "Abo\r\n") + "\x3d\xd8\x00\xde\x00\xdc"),
    ("utf16be", "".join("\x00" + c for c in "MULLER\n") + "\xd8\x3d"),
    ("cp1252", "Gr\xf6\xdfe \x80 \x81\x8d\x8f\x90\x9d\r"),
]:
    put("text_decoder_fuzzer", name, text + "\x05")


# line_store_fuzzer: the number of appended lines and the lines (FuzzedDataProvider
# strings) from the front; the steps' numbers come from the back, read backwards.
put("line_store_fuzzer", "two-lines-and-edits",
    fdp_string("first line") + fdp_string("zweite Zeile \xc3\xa4") + "\x05\x01\x00\x02\x03\x04\x00\x01\x02\x00\x03\x02")
put("line_store_fuzzer", "empty", "\x00\x00\x01\x00\x02\x03")
put("line_store_fuzzer", "line-breaks", fdp_string("a\nb\n") + "\x01\x01\x03\x00\x02\x01\x00\x01\x01\x02")
