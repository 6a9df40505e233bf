#!/usr/bin/env python3
"""Rebuilds the seed corpus of the game's save document loader: saves in the
forms the signed document writes (inverted "v2", plain text, the first
releases' bare length), current and old ones, damaged ones and ones holding
values of the wrong kind.
Usage: make_corpus.py [key]   (the save's key unless given)"""

import hashlib
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
KEY = sys.argv[1] if len(sys.argv) > 1 else "BimHopHop.save:7f3c9a1e5b2d8c4f6a0e9b3d7c1f5a8e2b6d0c4f8a3e7b1d"


def compact(value):
    return json.dumps(value, separators=(",", ":"), sort_keys=True)


def hash_line(text, key):
    digest = hashlib.sha1((text + key).encode("ascii")).digest()
    return "".join(str(w) for w in struct.unpack(">5I", digest))


def content(text, key=KEY):
    return (text + "\n" + hash_line(text, key)).encode("ascii")


def v2(data):
    return b"v2" + struct.pack("<I", len(data)) + bytes(b ^ 0xFF for b in data)


def bare(data):
    return struct.pack("<I", len(data)) + data


CURRENT = {
    "userData": {"version": 7, "timestamp": 1388923200, "items": {"magnet": 2}, "unlockedSuits": [1]},
    "items": [{"iid": 1, "section": 3, "name": "magnet", "active": True}],
    "packs": [], "dailyChallenges": [], "placements": None,
    "hasSeenTrailer": True, "backgroundMusicVolume": 0.5, "effectsVolume": 1.0,
    "cohorteId": "2014-M01-W01-D005", "cloudVersion": 3, "cloudUniqueID": 9, "NID": "n", "AUID": "a",
    "device": "android", "userName": "Bim", "previousFBID": "", "previousDevice": "",
}

SEEDS = {
    "valid_current": v2(content(compact(CURRENT))),
    "valid_plain_text": content(compact(CURRENT)),
    "valid_first_release_form": bare(content(compact(CURRENT))),
    "valid_old_version": v2(content(compact(dict(CURRENT, userData={"version": 6})))),
    "valid_without_packs": v2(content(compact({k: v for k, v in CURRENT.items() if k != "packs"}))),
    "valid_mismatched_hash": v2(content(compact(CURRENT), key="other")),
    "valid_wrong_kinds": v2(content(compact(dict(CURRENT, userData={"version": "7", "timestamp": -5,
        "items": [1], "unlockedSuits": {"a": 1}}, hasSeenTrailer="yes", backgroundMusicVolume=[1],
        cloudVersion="x", NID=4, cohorteId=7, items="none")))),
    "valid_huge_numbers": v2(content(compact(dict(CURRENT, userData={"version": 1e300, "timestamp": 2 ** 64},
        cloudVersion=2 ** 40)))),
    "root_array": v2(content("[1,2,3]")),
    "user_data_array": v2(content(compact(dict(CURRENT, userData=[7])))),
    "garbage": b"\x01\x02not a save at all",
    "empty_file": b"",
    "cut_in_json": v2(content(compact(CURRENT))[:40]),
    "length_past_end": b"v2" + struct.pack("<I", 1 << 30) + bytes(b ^ 0xFF for b in content("{}")),
    "deep_nesting": v2(content("[" * 5000 + "]" * 5000)),
    "bimrate_valid": v2(content(compact(dict(CURRENT, BimRate={"usesCount": 4, "eventCount": 7,
        "lastVersionRated": "1.0", "previousAppVersion": "1.0"})))),
    "bimrate_wrong_kinds": v2(content(compact(dict(CURRENT, BimRate={"usesCount": "4", "eventCount": [1],
        "lastVersionRated": 7, "previousAppVersion": {"a": 1}})))),
    "bimrate_huge_numbers": v2(content(compact(dict(CURRENT, BimRate={"usesCount": 2 ** 40, "eventCount": -1e300,
        "lastVersionRated": "", "previousAppVersion": None})))),
    "bimrate_not_an_object": v2(content(compact(dict(CURRENT, BimRate=[1, 2])))),
}


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
