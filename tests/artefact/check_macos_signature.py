#!/usr/bin/env python3
"""Checks the ad-hoc code signature of a thin 64-bit Mach-O executable without Apple's tools:
every page hash in the CodeDirectory must match the file as it is now. An arm64 executable whose
hashes do not match (changed after linking: strip, install_name_tool, a patch) is killed by
macOS at start. Usage: check_macos_signature.py FILE; exits 1 on a fault."""
import hashlib
import struct
import sys

LC_CODE_SIGNATURE = 0x1D
CSMAGIC_EMBEDDED_SIGNATURE = 0xFADE0CC0
CSMAGIC_CODEDIRECTORY = 0xFADE0C02
CS_ADHOC = 0x2
HASHES = {1: hashlib.sha1, 2: hashlib.sha256}


def check(path):
    data = open(path, "rb").read()
    magic, _cpu, _sub, _ftype, ncmds, _size, _flags, _res = struct.unpack_from("<8I", data, 0)
    if magic != 0xFEEDFACF:
        return "not a thin 64-bit Mach-O file"
    offset = 32
    signature = None
    for _ in range(ncmds):
        cmd, cmdsize = struct.unpack_from("<2I", data, offset)
        if cmd == LC_CODE_SIGNATURE:
            signature = struct.unpack_from("<2I", data, offset + 8)
        offset += cmdsize
    if signature is None:
        return "no LC_CODE_SIGNATURE"
    base, _size = signature
    magic, _length, count = struct.unpack_from(">3I", data, base)
    if magic != CSMAGIC_EMBEDDED_SIGNATURE:
        return f"signature blob has magic {magic:#x}"
    for i in range(count):
        _slot, blob = struct.unpack_from(">2I", data, base + 12 + 8 * i)
        cd = base + blob
        if struct.unpack_from(">I", data, cd)[0] != CSMAGIC_CODEDIRECTORY:
            continue
        (_m, _l, _version, flags, hash_offset, _ident, _special, code_slots,
         code_limit) = struct.unpack_from(">9I", data, cd)
        hash_size, hash_type, _platform, page_shift = struct.unpack_from(">4B", data, cd + 36)
        if not flags & CS_ADHOC:
            return f"CodeDirectory flags {flags:#x} are not ad hoc"
        if hash_type not in HASHES:
            return f"unknown hash type {hash_type}"
        page = 1 << page_shift
        for slot in range(code_slots):
            start = slot * page
            chunk = data[start:min(start + page, code_limit)]
            want = data[cd + hash_offset + slot * hash_size:cd + hash_offset + (slot + 1) * hash_size]
            if HASHES[hash_type](chunk).digest()[:hash_size] != want:
                return f"page {slot} (bytes {start}..) does not match its hash"
        return None
    return "no CodeDirectory in the signature"


fault = check(sys.argv[1])
if fault:
    print(f"{sys.argv[1]}: {fault}", file=sys.stderr)
    sys.exit(1)
print(f"{sys.argv[1]}: ad-hoc signature matches every page")
