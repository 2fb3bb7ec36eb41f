#!/usr/bin/env python3
"""Detection figures on real texts: how often the code-page detection reads a text right.

Every file, every line and every word of a Russian text collection (Debian's fortunes-ru by
default) is saved in each code page and judged on its own, the way the scanner judges a file of
exactly those bytes; the Russian manual pages and English manual pages (rendered to plain UTF-8
text, with their typographic quotes and dashes) are added when groff is present. Prints one row
per kind of text: how many there are (with a byte above 127 in the first 10000), how many are read
in each page, and the misreads: texts read neither in the page they were saved in nor, for a Win
or Dos text, in the other of the two (the written rule decides between those). Not a test: a measurement for the notes.

    bench/detection_figures.py BUILD/bench/tallix_detect_pages [--fortunes DIR] [--man DIR]
                               [--english-man DIR] [--english-pages N] [--pages win,dos,...]
                               [--no-upper] [--repeats]
"""

import argparse
import collections
import gzip
import os
import re
import subprocess
import sys

# Signs that cp866 and KOI8-R lack, written the way texts in those pages write them.
PLAIN_SIGNS = str.maketrans({
    "«": '"', "»": '"', "„": '"', "“": '"', "”": '"', "‘": "'", "’": "'",
    "—": "-", "–": "-", "…": "...", "№": "N",
})
CODECS = {"win": "cp1251", "dos": "cp866", "koi8r": "koi8_r"}
CYRILLIC = re.compile("[\u0400-\u04ff]")


def encode(text, page):
    if page == "utf8":
        return text.encode("utf-8")
    if page != "win":
        text = text.translate(PLAIN_SIGNS)
    return text.encode(CODECS[page], errors="replace")


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gz"):
        data = gzip.decompress(data)
    return data.decode("utf-8", errors="replace").replace("\r\n", "\n")


def fortunes(folder):
    texts = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith(".dat") or os.path.islink(path) or not os.path.isfile(path):
            continue
        texts.append(read_text(path))
    return texts


def manual_pages(folder, limit=None):
    """Manual pages under folder rendered as plain UTF-8 text (empty when groff is missing)."""
    pages = []
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(".gz"):
                pages.append(os.path.join(root, name))
    pages.sort()
    if limit:
        pages = pages[:limit]
    texts = []
    for path in pages:
        try:
            source = gzip.decompress(open(path, "rb").read())
            rendered = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-P-c"], input=source,
                                      capture_output=True, env=dict(os.environ, MANWIDTH="80"),
                                      timeout=60).stdout
            plain = subprocess.run(["col", "-b"], input=rendered, capture_output=True).stdout
        except (OSError, subprocess.SubprocessError):
            return []
        text = plain.decode("utf-8", errors="replace")
        if text.strip():
            texts.append(text)
    return texts


def units(texts, kind, repeats=False):
    """The distinct files, lines (with their line end) or words of the texts; every occurrence
    with repeats."""
    seen = set()
    out = []
    for text in texts:
        if kind == "files":
            items = [text]
        elif kind == "lines":
            items = [line + "\n" for line in text.split("\n") if line.strip()]
        else:
            items = text.split()
        for item in items:
            if repeats or item not in seen:
                seen.add(item)
                out.append(item)
    return out


def judged(sample):
    """Whether detection has anything to judge: a byte above 127 among the first 10000."""
    return any(b > 127 for b in sample[:10000])


def detect(tool, samples):
    data = b"\0".join(samples) + b"\0"
    out = subprocess.run([tool], input=data, capture_output=True, check=True).stdout
    pages = out.decode().split()
    assert len(pages) == len(samples), "the tool answered a different number of texts"
    return pages


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("tool", help="the tallix_detect_pages program")
    ap.add_argument("--fortunes", default="/usr/share/games/fortunes/ru")
    ap.add_argument("--man", default="/usr/share/man/ru", help="Russian manual pages")
    ap.add_argument("--english-man", default="/usr/share/man/man1")
    ap.add_argument("--english-pages", type=int, default=300,
                    help="how many English manual pages to render")
    ap.add_argument("--pages", default="win,dos,utf8,koi8r",
                    help="the code pages to save the Russian texts in")
    ap.add_argument("--no-upper", action="store_true", help="leave out the all-capital forms")
    ap.add_argument("--repeats", action="store_true",
                    help="count every occurrence of a line or word, not each distinct one once")
    args = ap.parse_args()
    pages = args.pages.split(",")

    russian = {"fortunes": fortunes(args.fortunes)}
    man = manual_pages(args.man)
    if man:
        russian["man-ru"] = man
    english = manual_pages(args.english_man, args.english_pages)

    rows = []  # (what, expected page, the samples)
    for source, texts in russian.items():
        for kind in ("files", "lines", "words"):
            if source != "fortunes" and kind == "words":
                continue
            items = units(texts, kind, args.repeats)
            for page in pages:
                forms = [("", items)]
                if page != "utf8" and not args.no_upper:
                    forms.append((" CAPS", [t.upper() for t in items]))
                for suffix, texts_of_form in forms:
                    chosen = texts_of_form
                    if page == "utf8":  # only those with at least two Cyrillic letters
                        chosen = [t for t in chosen if len(CYRILLIC.findall(t)) >= 2]
                    samples = [encode(t, page) for t in chosen]
                    samples = [s for s in samples if judged(s)]
                    rows.append((f"{source} {kind} {page}{suffix}", page, samples))
    if english:
        for kind in ("files", "lines"):
            items = [t for t in units(english, kind) if any(ord(c) > 127 for c in t)]
            samples = [s for s in (encode(t, "utf8") for t in items) if judged(s)]
            rows.append((f"English man {kind} utf8", "utf8", samples))

    names = ["win", "dos", "utf8", "koi8r"]
    print(f"{'texts':28} {'count':>7}" + "".join(f" {n:>7}" for n in names)
          + "   misread: read as none of the saved page's family")
    for what, expected, samples in rows:
        if not samples:
            continue
        got = collections.Counter(detect(args.tool, samples))
        # Win and Dos are one family: the written rule decides between them.
        family = {"win", "dos"} if expected in ("win", "dos") else {expected}
        misread = sum(n for page, n in got.items() if page not in family)
        print(f"{what:28} {len(samples):7}" + "".join(f" {got[n]:7}" for n in names)
              + f"   {misread:6} = {100.0 * misread / len(samples):.2f}%")
    return 0


if __name__ == "__main__":
    sys.exit(main())
