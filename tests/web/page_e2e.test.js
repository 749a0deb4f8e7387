// The page as a user meets it in a real browser: payback.html opened from
// disk in Debian's headless chromium, typed at with the browser's keys,
// its screen read from the #screen element's text and compared with the
// pictures the Unix tests compare the terminal with.
//   PAYBACK_PAGE=payback.html PAYBACK_PICTURES=payback_web_pictures.js node --test page_e2e.test.js
// (the pictures are written by the web build of tests/web/pictures.cpp).
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { test, before, after } = require("node:test");
const { launch, screenLines, cursor, cellColours } = require("./browser.js");

const pageFile = path.resolve(process.env.PAYBACK_PAGE || "payback.html");
const pageUrl = "file://" + pageFile;
const pictures = JSON.parse(require("node:child_process").execFileSync(process.execPath,
  ["--no-experimental-fetch", path.resolve(process.env.PAYBACK_PICTURES)], { encoding: "utf8" }));
const trimmed = screen => screen.map(line => line.replace(/ +$/, ""));
const waitLimit = 10000;

let browser;
before(async () => { browser = await launch(); });
after(async () => { if (browser) await browser.close(); });

// A fresh page, with every request it makes noted.
async function openPage() {
  const page = await browser.newPage();
  const requests = [];
  const errors = [];
  page.on("request", request => requests.push(request.url()));
  page.on("pageerror", error => errors.push(error.message));
  await page.goto(pageUrl);
  return { page, requests, errors };
}

// Waits until the screen shows `expected` (25 lines), then checks it, so
// that a failure shows the lines that differ.
async function waitForScreen(page, expected, what) {
  const wanted = trimmed(expected);
  try {
    await page.waitForFunction(wanted => {
      const lines = document.getElementById("screen").innerText.replace(/\n$/, "").split("\n")
        .map(line => line.replace(/ +$/, ""));
      return lines.length === wanted.length && lines.every((line, i) => line === wanted[i]);
    }, { timeout: waitLimit, polling: "mutation" }, wanted);
  } catch (timeout) {
    // The comparison below says what differs.
  }
  assert.deepEqual(await screenLines(page), wanted, what);
}

async function waitForEnd(page) {
  await page.waitForSelector("#screen[data-exit-status]", { timeout: waitLimit });
  return Number(await page.$eval("#screen", element => element.getAttribute("data-exit-status")));
}

async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

async function typeValues(page, values) {
  for (const value of values) await typeLine(page, value);
}

function withLine(screen, line, text) {
  const copy = screen.slice();
  copy[line - 1] = text;
  return copy;
}

const promptLine = (index, typed) => pictures.prompts[index] + "? " + typed;
const titleWith = typed => withLine(pictures.titleScreen, pictures.firstPromptLine, promptLine(0, typed));

async function assertColours(page, line, first, last, colours, what) {
  for (let column = first; column <= last; ++column) {
    assert.deepEqual(await cellColours(page, line, column), colours, `${what}: line ${line}, column ${column}`);
  }
}

const borderColour = page => page.$eval("#border", element => getComputedStyle(element).backgroundColor);

async function downloadedBytes(page, click) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "payback-download-"));
  const client = await page.createCDPSession();
  await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder, eventsEnabled: true });
  const done = new Promise(resolve => client.on("Browser.downloadProgress", event => {
    if (event.state === "completed" || event.state === "canceled") resolve(event.state);
  }));
  await click();
  assert.equal(await done, "completed");
  const names = fs.readdirSync(folder);
  const bytes = fs.readFileSync(path.join(folder, names[0]));
  fs.rmSync(folder, { recursive: true, force: true });
  return { names, bytes };
}

test("the title screen in bright white on blue, from the file alone", async () => {
  const { page, requests, errors } = await openPage();
  await waitForScreen(page, pictures.titleScreen, "the title screen with the first prompt");
  assert.deepEqual(await cursor(page), { line: pictures.firstPromptLine, column: pictures.typingColumn });
  await assertColours(page, 1, 1, 80, pictures.dialogueColours, "the title box");
  await assertColours(page, 25, 1, 80, pictures.dialogueColours, "the last line");
  assert.equal(await borderColour(page), "rgb(0, 0, 170)", "the blue border");
  // Nothing but the page itself is asked for: no script, font or program
  // from anywhere else.
  assert.deepEqual(requests.filter(url => url !== pageUrl && !/^(data|blob):/.test(url)), []);
  assert.deepEqual(errors, []);
  assert.equal(await page.$eval("#screen", element => element.hasAttribute("data-exit-status")), false);
  await page.close();
});

test("the same file from a plain static web server", async () => {
  // A server that knows nothing of the page: the file's bytes, nothing else.
  const http = require("node:http");
  const server = http.createServer((request, response) => {
    if (request.url !== "/payback.html") { response.writeHead(404).end(); return; }
    response.writeHead(200, { "Content-Type": "text/html" }).end(fs.readFileSync(pageFile));
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  const address = `http://127.0.0.1:${server.address().port}/payback.html`;
  const page = await browser.newPage();
  const requests = [];
  page.on("request", request => requests.push(request.url()));
  try {
    await page.goto(address);
    await waitForScreen(page, pictures.titleScreen, "the title screen served over http");
    assert.deepEqual(requests.filter(url => url !== address && !/^(data|blob):/.test(url)), []);
  } finally {
    await page.close();
    server.close();
  }
});

test("the worked example: its table, the printed report as a download and as pages, the end", async () => {
  const { page, errors } = await openPage();
  await typeValues(page, pictures.workedExample);
  await typeLine(page, "");  // the values are correct
  await waitForScreen(page, pictures.workedExampleAtPrintOffer, "the worked example's table at the print offer");
  assert.deepEqual(await cursor(page), { line: 25, column: pictures.offerTypingColumn });
  await typeLine(page, "S");
  await page.waitForSelector("a.report-download", { timeout: waitLimit });

  const { names, bytes } = await downloadedBytes(page, () => page.click("a.report-download"));
  assert.deepEqual(names, ["payback.prn"]);
  assert.deepEqual([...bytes], pictures.workedExampleReport, "the printer's bytes, code page 437 with CR LF");

  // The printable pages: the report's lines, one A4 page for 27 lines.
  await page.evaluate(() => { window.print = () => { window.printAsked = true; }; });
  await page.click("button.report-print");
  assert.equal(await page.evaluate(() => window.printAsked), true);
  const sheets = await page.$$eval("#print .page", pages => pages.map(sheet => sheet.textContent));
  assert.equal(sheets.length, 1);
  assert.deepEqual(sheets[0].replace(/\n$/, "").split("\n"), pictures.workedExampleReportLines);

  await waitForScreen(page, pictures.continueOfferScreen, "the continue offer on a cleared screen");
  await typeLine(page, "N");
  assert.equal(await waitForEnd(page), 0);
  const notice = await page.$eval("#notice", element => element.textContent);
  assert.match(notice, /El programa ha terminado/);
  assert.match(notice, /vuelva a cargar la página/);
  assert.equal(await page.$eval("#break", button => button.disabled), true);
  assert.equal(await borderColour(page), "rgb(0, 0, 0)", "the border black again at the end");
  assert.deepEqual(errors, []);
  await page.close();
});

test("the 101-row table scrolls its head away; its report takes two A4 pages", async () => {
  const { page } = await openPage();
  await typeValues(page, pictures.neverPaidBack);
  await typeLine(page, "");
  await waitForScreen(page, pictures.longTableAtPrintOffer, "the end of the 101-row table");
  await typeLine(page, "S");
  await page.waitForSelector("button.report-print", { timeout: waitLimit });
  const { bytes } = await downloadedBytes(page, () => page.click("a.report-download"));
  const reportLines = bytes.toString("latin1").split("\r\n").length - 1;
  await page.evaluate(() => { window.print = () => {}; });
  await page.click("button.report-print");
  const pages = await page.$$eval("#print .page", sheets => sheets.map(s => s.textContent.replace(/\n$/, "")
    .split("\n").length));
  // Six lines to the inch on A4 within half-inch margins at the top and
  // the bottom, as payback-pdf lays them out.
  const perPage = Math.floor((841.8898 - 2 * 36) / 12);
  assert.deepEqual(pages, [perPage, reportLines - perPage]);
  await page.emulateMediaType("print");
  const pdf = Buffer.from(await page.pdf({ preferCSSPageSize: true }));
  assert.equal(pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g).length, 3,
    "the printed pages: the report's two, then its chart's");
  await page.close();
});

// The chart beside the screen: what it says, its points, and its size.
async function shownChart(page) {
  return page.evaluate(() => {
    const figure = document.getElementById("chart");
    const svg = figure.querySelector("svg");
    if (!svg) return { hidden: figure.hidden, svg: false };
    const box = svg.getBoundingClientRect();
    const screenBox = document.getElementById("screen").getBoundingClientRect();
    return {
      hidden: figure.hidden,
      svg: true,
      title: svg.querySelector("title").textContent,
      label: figure.getAttribute("aria-label"),
      texts: [...svg.querySelectorAll("text")].map(text => text.textContent),
      circles: svg.querySelectorAll("circle").length,
      squares: svg.querySelectorAll("rect").length - 1,  // less the background
      width: box.width,
      height: box.height,
      apart: box.left >= screenBox.right || box.top >= screenBox.bottom,
      inWindow: box.left >= 0 && box.top >= 0 && box.right <= innerWidth + 0.5 && box.bottom <= innerHeight + 0.5,
    };
  });
}

test("the chart of the last table: none before it, then beside the screen with its sentence and in its report", async () => {
  const { page, errors } = await openPage();
  assert.deepEqual(await shownChart(page), { hidden: true, svg: false }, "no chart on the title screen");
  await typeValues(page, pictures.workedExample);
  assert.deepEqual(await shownChart(page), { hidden: true, svg: false }, "no chart before the table");
  await typeLine(page, "");
  await waitForScreen(page, pictures.workedExampleAtPrintOffer, "the worked example's table at the print offer");
  await page.waitForSelector("#chart svg", { timeout: waitLimit });
  const chart = await shownChart(page);
  assert.equal(chart.hidden, false);
  assert.equal(chart.title, "Se amortiza en el año 11");
  assert.equal(chart.label, "Se amortiza en el año 11");
  for (const text of ["Cálculo del tiempo de amortización", "Se amortiza en el año 11", "Año", "U$S", "Año 11",
    "Costo de la instalación", "Ahorro acumulado"]) {
    assert.ok(chart.texts.includes(text), `"${text}" in ${JSON.stringify(chart.texts)}`);
  }
  // A point a year for each series (12 rows), one of each in the legend, and
  // the ring round the payback point.
  assert.equal(chart.circles, 12 + 1 + 1);
  assert.equal(chart.squares, 12 + 1);
  assert.ok(chart.apart, "beside or below the screen, not over it");
  assert.ok(chart.inWindow, "inside the window");
  // Scaled with the window, its shape kept.
  assert.ok(Math.abs(chart.width / chart.height - 640 / 480) < 0.02, `${chart.width} x ${chart.height}`);
  await page.setViewport({ width: 800, height: 1000 });
  const narrow = await shownChart(page);
  assert.ok(narrow.inWindow && narrow.apart, "inside a narrow window, below the screen");
  assert.ok(Math.abs(narrow.width - chart.width) > 20, `${chart.width} then ${narrow.width}`);
  await page.setViewport({ width: 1280, height: 800 });

  // The report printed after the table carries its chart on a page of its own.
  await typeLine(page, "S");
  await page.waitForSelector("button.report-print", { timeout: waitLimit });
  await page.evaluate(() => { window.print = () => {}; });
  await page.click("button.report-print");
  assert.deepEqual(await page.$$eval("#print > *", sheets => sheets.map(sheet => sheet.className)),
    ["page", "chart-page"]);
  assert.equal(await page.$eval("#print .chart-page svg title", title => title.textContent),
    "Se amortiza en el año 11");

  // Another calculation: the last chart stays while the values are typed,
  // then the new table's replaces it.
  await waitForScreen(page, pictures.continueOfferScreen, "the continue offer");
  await typeLine(page, "S");
  await typeValues(page, pictures.neverPaidBack);
  assert.equal((await shownChart(page)).title, "Se amortiza en el año 11");
  await typeLine(page, "");
  await waitForScreen(page, pictures.longTableAtPrintOffer, "the end of the 101-row table");
  await page.waitForFunction(() => document.querySelector("#chart svg title").textContent !== "Se amortiza en el año 11",
    { timeout: waitLimit });
  const long = await shownChart(page);
  assert.equal(long.title, "No se amortiza en 100 años");
  assert.ok(long.texts.includes("No se amortiza en 100 años"));
  assert.ok(!long.texts.some(text => /^Año [0-9]/.test(text)), "no payback year marked");
  assert.equal(long.circles, 101 + 1, "no ring");
  assert.equal(long.squares, 101 + 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test("a stored value beyond the single range: the error report in grey on black, its number the status", async () => {
  const { page } = await openPage();
  await typeValues(page, pictures.overflowValues);
  await typeLine(page, "");
  assert.equal(await waitForEnd(page), pictures.overflowStatus);
  await waitForScreen(page, pictures.overflowScreen, "the table cut short by the report");
  const line = pictures.overflowReportLine;
  await assertColours(page, line, 1, pictures.overflowReportLength, pictures.errorReportColours, "the report");
  await assertColours(page, line, pictures.overflowReportLength + 1, 80, pictures.dialogueColours, "after it");
  await assertColours(page, 1, 1, 80, pictures.dialogueColours, "the table");
  await page.close();
});

// Keys at the first prompt as the browser gives them, and what the entry
// then shows: the editing keys act, every other key is ignored as a whole.
test("the editing keys, and the keys that do nothing", async () => {
  const press = key => page => page.keyboard.press(key);
  const typed = text => page => page.keyboard.type(text);
  const chord = (modifier, key) => async page => {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
  };
  const cases = [
    { name: "Backspace", steps: [[typed("12"), "12"], [press("Backspace"), "1"], [typed("3"), "13"]] },
    { name: "Left arrow", steps: [[typed("12"), "12"], [press("ArrowLeft"), "1"], [typed("3"), "13"]] },
    { name: "Esc", steps: [[typed("abc"), "abc"], [press("Escape"), ""], [typed("5"), "5"]] },
    { name: "editing keys on an empty line", steps: [[press("Backspace"), ""], [press("ArrowLeft"), ""],
      [typed("5"), "5"]] },
    { name: "ignored keys", steps: [[typed("1"), "1"], [press("Tab"), "1"], [press("Delete"), "1"],
      [press("Home"), "1"], [press("F1"), "1"], [press("ArrowRight"), "1"], [press("ArrowUp"), "1"],
      [chord("Alt", "KeyX"), "1"], [chord("Control", "KeyB"), "1"], [typed("ñ"), "1"], [typed("2"), "12"]] },
  ];
  for (const keyCase of cases) {
    const { page } = await openPage();
    for (const [step, echo] of keyCase.steps) {
      await step(page);
      await waitForScreen(page, titleWith(echo), `${keyCase.name}: the entry shows |${echo}|`);
      assert.deepEqual(await cursor(page), { line: pictures.firstPromptLine,
        column: pictures.typingColumn + [...echo].length }, keyCase.name);
    }
    await page.close();
  }
});

test("pasted text is typed, a line end as Enter; an on-screen keyboard types through the hidden field", async () => {
  const { page } = await openPage();
  await page.evaluate(text => {
    const data = new DataTransfer();
    data.setData("text/plain", text);
    document.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
  }, pictures.workedExample.join("\r\n") + "\r\n\n");
  await waitForScreen(page, pictures.workedExampleAtPrintOffer, "the pasted worked example");

  const phone = await openPage();
  // A phone's keyboard names no key: the characters arrive as input.
  await phone.page.evaluate(() => {
    const field = document.getElementById("typing");
    const input = (inputType, data) => {
      field.value += data || "";
      field.dispatchEvent(new InputEvent("input", { inputType, data, bubbles: true }));
    };
    input("insertText", "7");
    input("insertText", "9");
    input("deleteContentBackward", null);
    input("insertText", "8");
  });
  await waitForScreen(phone.page, titleWith("78"), "the entry typed on the field");
  assert.equal(await phone.page.$eval("#typing", field => field.value), "");
  await page.close();
  await phone.page.close();
});

test("the break: Ctrl+\\, Ctrl+Pause and the button end the program at once, without a report", async () => {
  const ways = {
    "Ctrl+\\": async page => { await page.keyboard.down("Control"); await page.keyboard.press("Backslash");
      await page.keyboard.up("Control"); },
    "Ctrl+Pause": async page => { await page.keyboard.down("Control"); await page.keyboard.press("Pause");
      await page.keyboard.up("Control"); },
    "the Interrumpir button": page => page.click("#break"),
  };
  for (const [name, breakIn] of Object.entries(ways)) {
    const { page } = await openPage();
    await page.keyboard.type("123");
    await waitForScreen(page, titleWith("123"), `${name}: the entry before the break`);
    await breakIn(page);
    assert.equal(await waitForEnd(page), 0, name);
    // The screen stays as it was; the keys typed after the end do nothing.
    await page.keyboard.type("45");
    await waitForScreen(page, titleWith("123"), `${name}: the screen after the break`);
    assert.match(await page.$eval("#notice", element => element.textContent), /El programa ha terminado/);
    await page.close();
  }
});
