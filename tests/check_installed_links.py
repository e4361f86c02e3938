#!/usr/bin/env python3
"""Installs a build into a scratch prefix and checks that every relative link
of the installed Markdown documents leads to an installed file, so that the
documents a package holds do not point into the source tree.

Usage: check_installed_links.py CMAKE BUILD_DIRECTORY
"""

import os
import re
import subprocess
import sys
import tempfile

# [text](target) and ![text](target), the target up to a blank or ")".
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)")


def broken_links(prefix):
    """The relative links of the Markdown documents under `prefix` that lead
    to no file there, and the number of documents."""
    documents = []
    for directory, _, files in os.walk(prefix):
        documents += [os.path.join(directory, name) for name in files if name.endswith(".md")]
    broken = []
    for document in sorted(documents):
        with open(document, encoding="utf-8") as file:
            text = file.read()
        for number, line in enumerate(text.split("\n"), start=1):
            for target in LINK.findall(line):
                if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                    continue  # a web address or a place in the same document
                path = os.path.join(os.path.dirname(document), target.split("#")[0])
                if not os.path.exists(path):
                    broken.append(f"{os.path.relpath(document, prefix)}:{number}: {target} is not installed")
    return broken, len(documents)


def main():
    cmake, build = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        broken, documents = broken_links(prefix)
    print(f"{documents} installed Markdown documents, {len(broken)} links that lead nowhere")
    for message in broken:
        print(message)
    return 1 if broken or documents == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
