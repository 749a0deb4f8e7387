// Debian's chromium, headless, driven by puppeteer-core (which downloads no
// browser): a fresh profile each time, nothing fetched in the background.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const chromium = process.env.PAYBACK_CHROMIUM || "/usr/bin/chromium";

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "payback-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--window-size=1280,800"];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    defaultViewport: { width: 1280, height: 800 } });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The page's screen as its text says it: 25 lines, trailing blanks dropped.
async function screenLines(page) {
  const text = await page.$eval("#screen", element => element.innerText);
  const lines = text.replace(/\n$/, "").split("\n").map(line => line.replace(/ +$/, ""));
  return lines;
}

// The cursor's line and column, or null while it is hidden.
async function cursor(page) {
  return page.evaluate(() => {
    const rows = [...document.querySelectorAll("#screen > div")];
    for (let line = 0; line < rows.length; ++line) {
      let column = 1;
      for (const span of rows[line].children) {
        if (span.classList.contains("cursor")) return { line: line + 1, column };
        column += [...span.textContent].length;
      }
    }
    return null;
  });
}

// The PC colours of the cell at line, column (1-based), from the run's classes.
async function cellColours(page, line, column) {
  return page.evaluate((line, column) => {
    const row = document.querySelectorAll("#screen > div")[line - 1];
    let first = 1;
    for (const span of row.children) {
      const length = [...span.textContent].length;
      if (column < first + length) {
        const number = prefix => Number([...span.classList].find(c => new RegExp("^" + prefix + "\\d+$").test(c))
          .slice(1));
        return { foreground: number("c"), background: number("b") };
      }
      first += length;
    }
    return null;
  }, line, column);
}

module.exports = { launch, screenLines, cursor, cellColours };
