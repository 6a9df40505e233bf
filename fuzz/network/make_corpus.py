#!/usr/bin/env python3
"""Writes the seeds of the HTTP response fuzz target into corpus/: three
control bytes (limit, block size, stop), then what a server sends. Run it
after changing a seed below and commit its output."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def answer(status, body, headers=b""):
    return (b"HTTP/1.1 " + str(status).encode() + b" X\r\nContent-Length: " + str(len(body)).encode() +
            b"\r\n" + headers + b"\r\n" + body)


CALL = b'{"type":"call","method":"batch","results":[{"id":1,"type":"call","results":{"a":1}},' \
       b'{"id":0,"type":"call","results":"OK"}]}'

SEEDS = {
    # limit 8192, blocks of 256, no stop
    "batch_by_id": bytes([7, 255, 0]) + answer(200, CALL),
    "batch_by_position": bytes([7, 255, 0]) + answer(200, CALL.replace(b'"id":1,', b"")),
    "status_500": bytes([7, 15, 0]) + answer(500, b"Internal Server Error"),
    # limit 64: the body does not fit
    "body_past_limit": bytes([0, 7, 0]) + answer(200, b"[" * 200),
    # limit 64: neither do the headers
    "header_past_limit": bytes([0, 3, 0]) + answer(200, b"{}", b"X-Long: " + b"h" * 100 + b"\r\n"),
    "stopped": bytes([7, 0, 5]) + answer(200, b'{"type":"call","results":"OK"}'),
    "deep_nesting": bytes([7, 255, 0]) + answer(200, b"[" * 1500 + b"]" * 1500),
    "no_status_line": bytes([7, 255, 0]) + b"garbage\r\n\r\n{}",
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
