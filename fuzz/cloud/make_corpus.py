#!/usr/bin/env python3
"""Writes the request-queue seeds of the cloud fuzz target into
corpus/queue/: signed queue files in both stored forms, and damaged ones.
Run it after changing a seed below and commit its output."""

import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "queue")
KEY = "0123456789"  # the fuzz target's key


def hash_line(text):
    words = struct.unpack(">5I", hashlib.sha1((text + KEY).encode()).digest())
    return "".join(str(w) for w in words)


def signed(text):
    return (text + "\n" + hash_line(text)).encode()


def inverted(content):
    return b"v2" + struct.pack("<I", len(content)) + bytes(255 - b for b in content)


QUEUE = ('{"queue":[{"MoveToEndOnBadResponseError":true,"MoveToEndOnHTTPError":false,'
         '"MoveToEndOnResponseParsingError":true,"calls":[{"method":"setInbox","params":'
         '{"auid":"a1","data":"\\"toto\\""},"type":5},{"method":"deleteInbox","params":{"index":0},"type":5}]}]}')

SEEDS = {
    "valid_inverted": inverted(signed(QUEUE)),
    "valid_text": signed(QUEUE),
    "empty_queue": inverted(signed('{"queue":[]}')),
    "wrong_kinds": signed('{"queue":[1,{"MoveToEndOnHTTPError":"x","calls":[null,{"method":[1],"params":7,"type":"5"}]},'
                          '{"calls":{}}]}'),
    "bad_hash": inverted(QUEUE.encode() + b"\n123"),
    "length_past_end": b"v2" + struct.pack("<I", 1 << 30) + bytes(255 - b for b in signed(QUEUE)[:40]),
    "short_marker": b"v2\x01",
    "not_json": inverted(signed("queue: none")),
    "deep_nesting": signed('{"queue":[{"calls":[{"method":"m","params":' + "[" * 200 + "]" * 200 + '}]}]}'),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
