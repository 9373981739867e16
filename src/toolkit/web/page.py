#!/usr/bin/python3
"""Builds the page around the program, in two steps of the build.

  page.py shell TEMPLATE OUTPUT FONTDIR LICENSE ICON WORKDIR
      The page template with the program's icon (so that the browser asks the server for none), the fonts the program shows its texts in: Liberation Sans (regular
      and bold) and Liberation Mono (bold) renamed "Kalvorn Sans" and "Kalvorn Mono" (the
      Liberation licence reserves its name for the unmodified fonts), cut down to the characters
      the program can show with pyftsubset, as WOFF2 in data: URLs, and the fonts' licence text.

  page.py policy HTML START
      The linked page's Content-Security-Policy: its two scripts and its one style sheet by their
      SHA-256 hashes, the WebAssembly module compiled from inside it, fonts from data: URLs, and
      the icon from its data: URL, and nothing else from anywhere. The module's base64 moves from
      the script into a data block (a script element of a type no browser runs), followed by the
      script START, which starts the module's compilation and the fonts' loading.
"""

import base64
import hashlib
import os
import re
import subprocess
import sys

from fontTools.ttLib import TTFont

# Latin, Latin-1 and Latin Extended-A (the Slovak texts and what a user types in a European
# layout), with the punctuation and signs such a layout types besides.
UNICODES = ("U+0020-007E,U+00A0-017F,U+2013-2014,U+2018-201E,U+2020-2022,U+2026,U+2030,"
            "U+2039-203A,U+20AC,U+2122,U+FFFD")

# (file, family, weight)
FACES = [
    ("LiberationSans-Regular.ttf", "Sans", 400),
    ("LiberationSans-Bold.ttf", "Sans", 700),
    ("LiberationMono-Bold.ttf", "Mono", 700),
]

# The name records that name the font; the copyright, trademark and licence records stay.
NAMING_IDS = {1, 3, 4, 6, 16, 18, 21}


def renamed(source, target):
    font = TTFont(source)
    for record in font["name"].names:
        if record.nameID not in NAMING_IDS:
            continue
        text = record.toUnicode()
        text = text.replace("Liberation ", "Kalvorn ").replace("Liberation", "Kalvorn")
        record.string = text
    font.save(target)


def licence_text(path):
    """The licence paragraph of the Debian copyright file, as plain text."""
    lines = open(path, encoding="utf-8").read().splitlines()
    out = []
    inside = False
    for line in lines:
        if line.startswith("License: SIL-OFL-1.1"):
            if inside:
                break
            inside = True
            continue
        if inside:
            if not line.startswith(" "):
                break
            text = line[1:]
            out.append("" if text == "." else text)
    if not out:
        sys.exit(f"{path}: no SIL Open Font License text found")
    return "\n".join(out)


def shell(template, output, fontdir, licence, icon, workdir):
    os.makedirs(workdir, exist_ok=True)
    faces = []
    notices = []
    for name, family, weight in FACES:
        source = os.path.join(fontdir, name)
        plain = os.path.join(workdir, name)
        woff2 = os.path.join(workdir, os.path.splitext(name)[0] + ".woff2")
        renamed(source, plain)
        subprocess.run(["pyftsubset", plain, f"--unicodes={UNICODES}", "--flavor=woff2",
                        "--no-hinting", "--name-IDs=*", "--name-languages=*",
                        f"--output-file={woff2}"], check=True)
        data = base64.b64encode(open(woff2, "rb").read()).decode("ascii")
        faces.append(f'@font-face {{ font-family: "Kalvorn {family}"; font-style: normal; '
                     f'font-weight: {weight}; font-display: block; '
                     f'src: url(data:font/woff2;base64,{data}) format("woff2"); }}')
        copyright = TTFont(source)["name"].getDebugName(0) or ""
        notices.append(f"Kalvorn {family} ({'bold' if weight == 700 else 'regular'}): "
                       f"Liberation {family} {os.path.splitext(name)[0].split('-')[1]}, "
                       f"renamed and cut down to the characters the program shows.\n{copyright}")
    text = ("The fonts in this page are derived from the Liberation fonts, renamed as their "
            "licence asks of modified versions:\n\n" + "\n\n".join(notices) + "\n\n" +
            licence_text(licence))
    # Shown as it stands (a text/plain block knows no entities): only its end tag could break it.
    if "</script" in text.lower():
        sys.exit(f"{licence}: the licence text holds \"</script\", which would end its block")
    page = open(template, encoding="utf-8").read()
    page = page.replace("@KALVORN_FONT_FACES@", "\n".join(faces))
    page = page.replace("@KALVORN_ICON@", "data:image/svg+xml;base64," +
                        base64.b64encode(open(icon, "rb").read()).decode("ascii"))
    page = page.replace("@KALVORN_FONT_LICENCE@", text)
    open(output, "w", encoding="utf-8").write(page)


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def ascii_script(text):
    def escape(match):
        code = ord(match.group())
        if code <= 0xFFFF:
            return "\\u%04x" % code
        code -= 0x10000
        return "\\u%04x\\u%04x" % (0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF))
    return re.sub(r"[^\x00-\x7f]", escape, text)


# The module as Emscripten puts it into the one script, and the data block it is moved to.
MODULE = re.compile(r'wasmBinaryFile="data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"')
MODULE_BLOCK = '<script type="application/octet-stream" id="kalvorn-module">{}</script>\n'


def policy(html, start):
    page = open(html, encoding="utf-8").read()
    # The module's base64 goes out of the script into a data block of its own, which start.js
    # decodes: the script engine then parses a small script instead of scanning the whole module
    # as one string literal on the way to the first paint.
    found = MODULE.search(page)
    if not found:
        sys.exit(f"{html}: the linked script holds no module")
    starter = "<script>\n" + open(start, encoding="utf-8").read() + "</script>\n"
    # Ahead of the program's script, which takes up what START set going.
    page = (page[:found.start(1)] + page[found.end(1):]).replace(
        "<body>\n", "<body>\n" + MODULE_BLOCK.format(found.group(1)) + starter, 1)
    # The scripts in ASCII alone: one character beyond it (a Slovak letter in a string) makes the
    # browser hold and parse the whole script as two-byte text. Outside strings too, a \u escape
    # means what the character meant.
    page = re.sub(r"(<script>)(.*?)(</script>)",
                  lambda m: m.group(1) + ascii_script(m.group(2)) + m.group(3), page, flags=re.S)
    scripts = [m.group(2) for m in re.finditer(r"<script(\s[^>]*)?>(.*?)</script>", page, re.S)
               if not (m.group(1) and "type=" in m.group(1))]
    styles = re.findall(r"<style>(.*?)</style>", page, re.S)
    if len(scripts) != 2 or len(styles) != 1:
        sys.exit(f"{html}: expected two scripts and one style sheet, found "
                 f"{len(scripts)} and {len(styles)}")
    csp = ("default-src 'none'; "
           f"script-src {digest(scripts[0])} {digest(scripts[1])} 'wasm-unsafe-eval'; "
           f"style-src {digest(styles[0])}; "
           "font-src data:; img-src data:; base-uri 'none'; form-action 'none'")
    if "@KALVORN_CSP@" not in page:
        sys.exit(f"{html}: the page has no place for its policy")
    page = page.replace("@KALVORN_CSP@", csp, 1)
    open(html, "w", encoding="utf-8").write(page)


if __name__ == "__main__":
    if len(sys.argv) == 8 and sys.argv[1] == "shell":
        shell(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "policy":
        policy(*sys.argv[2:])
    else:
        sys.exit(__doc__)
