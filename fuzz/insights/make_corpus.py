#!/usr/bin/env python3
"""Rebuilds the seed corpus of the analytics queue file reader: queue files in
the forms the signed document writes (inverted "v2", plain text, the first
releases' bare length), sound ones and damaged ones.
Usage: make_corpus.py [key]   (the queue's default key unless given)"""

import hashlib
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
KEY = sys.argv[1] if len(sys.argv) > 1 else "kZi4"


def compact(value):
    return json.dumps(value, separators=(",", ":"), sort_keys=True, ensure_ascii=False)


def hash_line(text, key):
    digest = hashlib.sha1((text + key).encode("utf-8")).digest()
    return "".join(str(w) for w in struct.unpack(">5I", digest))


def content(text, key=KEY):
    return (text + "\n" + hash_line(text, key)).encode("utf-8")


def v2(text, key=KEY):
    body = content(text, key)
    return b"v2" + struct.pack("<I", len(body)) + bytes(255 - b for b in body)


def legacy(text):
    body = content(text)
    return struct.pack("<I", len(body)) + body


def event(uid, eid, **extra):
    e = {"uid": uid, "did": "2", "aid": 140, "eid": eid}
    e.update(extra)
    return e


TWO = compact({"queue": [event("dev-1", 45002, ts=1700000000), event("dev-1", 70001, ev="250", ts=1700000001)]})
RUNS = compact({"queue": [event("A", 1), event("A", 2), event("B", 3), event("A", 4)]})
EVERY = compact({"queue": [event("u", 7, ev={"amount": "1.99", "currency": "USD"}, ts=5, ip="10.0.0.1", v="1.2",
                                 sid=-3)]})

SEEDS = {
    "valid_two_events": v2(TWO),
    "valid_plain_text": content(TWO),
    "valid_first_release_form": legacy(TWO),
    "valid_identity_runs": v2(RUNS),
    "valid_every_member": v2(EVERY),
    "valid_mismatched_hash": v2(TWO, key="other"),
    "valid_wrong_kinds": v2(compact({"queue": [
        {"uid": "u", "did": "2", "aid": "140", "eid": 1},
        {"uid": {}, "did": "2", "aid": 1, "eid": 2},
        {"uid": "u", "did": "2", "aid": 1, "eid": 3, "ts": -1, "sid": 2},
        {"uid": "u", "did": "2", "aid": 4294967296, "eid": 4},
        {"uid": "u", "did": "2", "aid": 1, "eid": 5, "ts": 1e300}]})),
    "valid_entries_not_events": v2(compact({"queue": [event("u", 1), "text", 7, None, [], event("u", 2)]})),
    "empty_queue": v2(compact({"queue": []})),
    "queue_not_array": v2(compact({"queue": {"uid": "u"}})),
    "root_array": v2(compact([event("u", 1)])),
    "no_queue_member": v2(compact({"events": [event("u", 1)]})),
    "garbage": b"\x00\x01garbage\xff\xfe",
    "empty_file": b"",
    "length_past_end": b"v2" + struct.pack("<I", 1 << 30) + bytes(255 - b for b in content(TWO))[:40],
    "cut_in_json": v2(TWO)[:30],
    "deep_nesting": v2('{"queue":' + "[" * 3000 + "]" * 3000 + "}"),
    "deep_value": v2('{"queue":[{"uid":"u","did":"2","aid":1,"eid":1,"ev":' + "[" * 900 + "]" * 900 + "}]}"),
}


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)
    print("%d seeds in %s" % (len(SEEDS), CORPUS))


if __name__ == "__main__":
    main()
