// The page's figures in Debian's headless chromium: the file's size raw and
// gzipped, the time from opening it to the title screen, the time the
// 101-row table takes from the Enter that accepts its values to the print
// offer, and the time from a key to its echo on the screen.
//   NODE_PATH=... node bench/web/page_figures.js payback.html
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { launch } = require("../../tests/web/browser.js");

const pageFile = path.resolve(process.argv[2] || "payback.html");
const pageUrl = "file://" + pageFile;
const loads = 20;
const tables = 20;
const echoes = 200;

const median = values => {
  const sorted = values.slice().sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const figure = (label, values, unit) =>
  console.log(`  ${label.padEnd(44)} median ${median(values).toFixed(2)} ${unit}, ` +
              `min ${Math.min(...values).toFixed(2)}, max ${Math.max(...values).toFixed(2)} (${values.length} runs)`);

// Runs in the page: the time at which the screen's text first holds `text`,
// from the start of the navigation.
function noteWhenShown() {
  window.shownAt = {};
  const look = () => {
    const screen = document.getElementById("screen");
    if (!screen) return;
    for (const text of window.watchedTexts || []) {
      if (!(text in window.shownAt) && screen.innerText.includes(text)) window.shownAt[text] = performance.now();
    }
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, characterData: true });
}

// Runs in the page: a key as the browser gives it, and the time until the
// screen changes.
function timeKey(key, watched) {
  return new Promise(resolve => {
    const screen = document.getElementById("screen");
    const before = screen.innerText;
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (!watched || screen.innerText.includes(watched)) {
        if (screen.innerText === before) return;
        observer.disconnect();
        resolve(performance.now() - start);
      }
    });
    observer.observe(screen, { subtree: true, childList: true, characterData: true });
    document.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
  });
}

async function typed(page, text) {
  for (const key of text) await page.evaluate(key => document.dispatchEvent(new KeyboardEvent("keydown",
    { key: key === "\r" ? "Enter" : key, bubbles: true, cancelable: true })), key);
}

(async () => {
  const bytes = fs.readFileSync(pageFile);
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`  ${"payback.html".padEnd(44)} ${bytes.length} bytes, ${gzipped} gzipped ` +
              `(goal under 300 KB gzipped: ${gzipped < 300 * 1024 ? "met" : "NOT met"})`);

  const browser = await launch();
  const prompt = "COSTO DE LA INSTALACION";
  const printOffer = "Desea imprimir estos resultados";
  const loadTimes = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(prompt => { window.watchedTexts = [prompt]; }, prompt);
    await page.evaluateOnNewDocument(noteWhenShown);
    await page.goto(pageUrl);
    await page.waitForFunction(prompt => window.shownAt && window.shownAt[prompt] !== undefined, {}, prompt);
    loadTimes.push(await page.evaluate(prompt => window.shownAt[prompt], prompt));
    await page.close();
  }
  figure("open to the title screen", loadTimes, "ms");

  const tableTimes = [];
  const echoTimes = [];
  for (let i = 0; i < tables; ++i) {
    const page = await browser.newPage();
    await page.goto(pageUrl);
    await page.waitForFunction(prompt => document.getElementById("screen").innerText.includes(prompt), {}, prompt);
    if (i === 0) {
      for (let k = 0; k < echoes / 2; ++k) {
        echoTimes.push(await page.evaluate(timeKey, "7", null));
        echoTimes.push(await page.evaluate(timeKey, "Backspace", null));
      }
    }
    await typed(page, "1000\r0\r100\r300\r0\r");
    await page.waitForFunction(() => document.getElementById("screen").innerText.includes("[S/N]"));
    tableTimes.push(await page.evaluate(timeKey, "Enter", printOffer));
    await page.close();
  }
  figure("the 101-row table, Enter to the print offer", tableTimes, "ms");
  figure("a key to its echo", echoTimes, "ms");
  await browser.close();
})().catch(error => { console.error(error); process.exit(1); });
