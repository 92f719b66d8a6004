#!/usr/bin/python3
"""Checks the musician's guide as a reader gets it.

Without a browser: the page loads nothing from outside its own folder (no scheme, no absolute
path, no script), every file it names exists, the gallery has one entry per factory preset that
sorvia-render lists, and each clip stays well under 200 KB. Then Debian's Chromium, headless,
opens it from file://: every image must decode (natural size > 0), every audio element must have
read its clip's metadata (readyState >= 1, a duration of a few seconds) and the console must stay
free of errors. A copy with one picture and one clip removed must fail those same checks, so the
browser check is known to see a broken page. Screenshots land in the output folder.

  test-guide.py GUIDE_FOLDER SORVIA_RENDER OUT_FOLDER [--readme-picture FILE.jpg]
"""
import argparse
import base64
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

MAX_CLIP_BYTES = 200 * 1024
CLIP_SECONDS = (2.0, 15.0)
LOAD_TIMEOUT_SECONDS = 30
WINDOW_WIDTH = 1100
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--autoplay-policy=no-user-gesture-required", "--hide-scrollbars"]


class PageParts(html.parser.HTMLParser):
    """The references, scripts, gallery entries and inline styles of a page."""

    def __init__(self):
        super().__init__()
        self.references, self.scripts, self.gallery, self.styles = [], 0, [], []
        self._in_style = False

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for name in ("src", "href", "poster", "data"):
            if attributes.get(name) is not None:
                self.references.append((tag, name, attributes[name]))
        if tag == "script":
            self.scripts += 1
        if tag == "link":
            self.references.append((tag, "link", attributes.get("href", "")))
        if tag == "section" and "preset" in attributes.get("class", "").split():
            self.gallery.append(attributes.get("id", ""))
        self._in_style = tag == "style"

    def handle_endtag(self, tag):
        self._in_style = False

    def handle_data(self, data):
        if self._in_style:
            self.styles.append(data)


def factory_presets(sorvia_render):
    """The factory preset names as sorvia-render lists them, with a private config folder."""
    with tempfile.TemporaryDirectory() as config:
        listing = subprocess.run([sorvia_render, "--list-presets"], check=True, capture_output=True, text=True,
                                 env=dict(os.environ, XDG_CONFIG_HOME=config)).stdout
    names = []
    for line in listing.splitlines()[1:]:
        if not line.startswith("  "):
            break
        names.append(line.strip())
    return names


def slug(name):
    return re.sub(r"[^a-z0-9]", "-", name.lower())


def static_problems(guide, presets):
    """What is wrong with the page without opening it in a browser."""
    guide = os.path.abspath(guide)
    with open(os.path.join(guide, "index.html"), encoding="utf-8") as page:
        parts = PageParts()
        parts.feed(page.read())
    problems = []
    if parts.scripts:
        problems.append(f"the page has {parts.scripts} script element(s): it must read without JavaScript")
    for style in parts.styles:
        if re.search(r"@import|url\(", style):
            problems.append("the inline style loads something (@import or url())")
    for tag, attribute, value in parts.references:
        target = urllib.parse.urlsplit(value)
        if value.startswith("#"):
            continue
        if target.scheme or target.netloc or value.startswith("/"):
            problems.append(f"<{tag} {attribute}=\"{value}\"> reaches outside the guide's folder")
            continue
        path = os.path.normpath(os.path.join(guide, urllib.parse.unquote(target.path)))
        if not path.startswith(os.path.abspath(guide) + os.sep) or not os.path.isfile(path):
            problems.append(f"<{tag} {attribute}=\"{value}\"> names no file of the guide")
        elif path.endswith(".ogg") and os.path.getsize(path) > MAX_CLIP_BYTES:
            problems.append(f"{value} has {os.path.getsize(path)} bytes, more than {MAX_CLIP_BYTES}")
    expected = ["preset-" + slug(name) for name in presets]
    if parts.gallery != expected:
        problems.append(f"the gallery holds {parts.gallery} instead of one entry per factory preset {expected}")
    return problems


def open_chromium(profile):
    """Debian's Chromium through its chromedriver, headless, with a new empty profile folder."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in CHROMIUM_FLAGS:
        options.add_argument(flag)
    options.add_argument(f"--user-data-dir={profile}")
    options.add_argument(f"--window-size={WINDOW_WIDTH},900")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


MEDIA_STATE = """
return {
  images: Array.from(document.images).map(i => ({src: i.getAttribute('src'), complete: i.complete,
                                                 width: i.naturalWidth, height: i.naturalHeight})),
  audio: Array.from(document.querySelectorAll('audio')).map(a => ({src: a.getAttribute('src'),
      readyState: a.readyState, duration: a.duration, error: a.error ? a.error.code : null})),
  loaded: document.readyState === 'complete'
};"""


def browser_problems(driver, guide):
    """Opens the page and returns what failed to load, and the console's errors."""
    driver.get("file://" + urllib.parse.quote(os.path.join(os.path.abspath(guide), "index.html")))
    deadline = time.monotonic() + LOAD_TIMEOUT_SECONDS
    while True:
        state = driver.execute_script(MEDIA_STATE)
        settled = state["loaded"] and all(i["complete"] for i in state["images"]) and all(
            a["readyState"] >= 1 or a["error"] is not None for a in state["audio"])
        if settled or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    problems = []
    if not state["images"] or not state["audio"]:
        problems.append("the page shows no image or no audio element")
    for image in state["images"]:
        if image["width"] <= 0 or image["height"] <= 0:
            problems.append(f"image {image['src']} did not load")
    for audio in state["audio"]:
        if audio["readyState"] < 1 or audio["error"] is not None:
            problems.append(f"audio {audio['src']} did not load (readyState {audio['readyState']}, "
                            f"error {audio['error']})")
        elif not CLIP_SECONDS[0] <= audio["duration"] <= CLIP_SECONDS[1]:
            problems.append(f"audio {audio['src']} lasts {audio['duration']} s")
    for entry in driver.get_log("browser"):
        if entry["level"] == "SEVERE":
            problems.append(f"console error: {entry['message']}")
    return problems, state


def save_screenshots(driver, out, readme_picture):
    """The whole page as PNG; a JPEG crop of the top of the gallery for the README when asked."""
    height = driver.execute_script("return document.documentElement.scrollHeight")
    page = driver.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "captureBeyondViewport": True,
        "clip": {"x": 0, "y": 0, "width": WINDOW_WIDTH, "height": height, "scale": 1}})
    whole = os.path.join(out, "guide-page.png")
    with open(whole, "wb") as file:
        file.write(base64.b64decode(page["data"]))
    print(f"screenshot of the whole page: {whole}")
    if readme_picture:
        box = driver.execute_script("""
            const top = document.getElementById('gallery').getBoundingClientRect();
            const card = document.querySelector('section.preset').getBoundingClientRect();
            return {x: card.left - 16, y: top.top + window.scrollY - 8,
                    width: card.width + 32, height: card.bottom - top.top + 24};""")
        crop = driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "jpeg", "quality": 72, "captureBeyondViewport": True, "clip": dict(box, scale=0.75)})
        with open(readme_picture, "wb") as file:
            file.write(base64.b64decode(crop["data"]))
        print(f"README picture: {readme_picture} ({os.path.getsize(readme_picture)} bytes)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("guide")
    parser.add_argument("sorvia_render")
    parser.add_argument("out")
    parser.add_argument("--readme-picture")
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    failures = 0

    presets = factory_presets(arguments.sorvia_render)
    problems = static_problems(arguments.guide, presets)
    print(f"{'FAILED' if problems else 'ok'}: the page names only its own files; {len(presets)} presets in the gallery")
    for problem in problems:
        print("  " + problem)
    failures += bool(problems)

    profile = tempfile.mkdtemp(prefix="sorvia-guide-chromium.")
    driver = open_chromium(profile)
    try:
        problems, state = browser_problems(driver, arguments.guide)
        print(f"{'FAILED' if problems else 'ok'}: Chromium loads {len(state['images'])} images and "
              f"{len(state['audio'])} clips with no console error")
        for problem in problems:
            print("  " + problem)
        failures += bool(problems)
        save_screenshots(driver, arguments.out, arguments.readme_picture)

        broken = os.path.join(arguments.out, "broken-guide")
        shutil.rmtree(broken, ignore_errors=True)
        shutil.copytree(arguments.guide, broken)
        missing = [next(i["src"] for i in state["images"]), next(a["src"] for a in state["audio"])]
        for path in missing:
            os.remove(os.path.join(broken, path))
        problems, _ = browser_problems(driver, broken)
        caught = all(any(path in problem for problem in problems) for path in missing) and any(
            "console error" in problem for problem in problems)
        print(f"{'ok' if caught else 'FAILED'}: with {' and '.join(missing)} removed, the browser check "
              f"reports {len(problems)} problem(s)")
        failures += not caught
        shutil.rmtree(broken)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)

    print(f"{3 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
