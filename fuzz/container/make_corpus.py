#!/usr/bin/env python3
"""Rebuilds the packer-made part of the seed corpus: a few small containers
and damaged copies of them. Other seeds in corpus/ (such as deep_index, an
index nested past the JSON reader's depth limit) are kept.
Usage: make_corpus.py <path to packdata>"""

import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
SAMPLE = os.path.join(HERE, "..", "..", "content", "data")


def pack(packdata, files):
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files.items():
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", newline="\n") as f:
                f.write(text)
        out = os.path.join(folder, "..", os.path.basename(folder) + ".out")
        subprocess.run([packdata, folder, out], check=True)
        with open(out, "rb") as f:
            data = f.read()
        os.remove(out)
        return data


def main():
    packdata = sys.argv[1]
    os.makedirs(CORPUS, exist_ok=True)
    with open(os.path.join(SAMPLE, "environments.json")) as f:
        environments = f.read()
    with open(os.path.join(SAMPLE, "distribution.json")) as f:
        distribution = f.read()
    seeds = {
        "valid_small": pack(packdata, {"a.json": '{"x": 1}', "init/items.csv": "id;name\n1;bone\n"}),
        "valid_sample": pack(packdata, {"environments.json": environments, "distribution.json": distribution}),
        "valid_empty_file": pack(packdata, {"empty.txt": ""}),
    }
    small = seeds["valid_small"]
    index_length = struct.unpack("<i", small[:4])[0]
    seeds["short_header"] = small[:3]
    seeds["cut_in_index"] = small[:4 + index_length // 2]
    seeds["cut_in_bodies"] = small[:4 + index_length + 3]
    seeds["negative_length"] = struct.pack("<i", -1) + small[4:]
    seeds["length_past_end"] = struct.pack("<i", len(small) * 4) + small[4:]
    flipped = bytearray(small)
    flipped[4 + index_length // 3] ^= 0x5A
    seeds["flipped_index_byte"] = bytes(flipped)
    for name, data in seeds.items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
