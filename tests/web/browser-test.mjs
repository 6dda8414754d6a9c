// The browser test: serves the browser build (build/web/site) on 127.0.0.1 and
// plays it in headless Chromium (WebGL2 through SwiftShader):
//   desktop: the canvas letterboxes to portrait; a mouse click on the start
//            button takes the game into battle (read from the game's trace) with
//            its audio running, a
//            mouse stroke between the start points makes soldiers; a screenshot
//            of the battle must not be blank;
//   phone:   the canvas fills a portrait page; a touch tap on the start button
//            takes the game into battle, a finger stroke makes soldiers; the
//            store survives a reload (IndexedDB);
//   autoplay: the page's query as the game's command line: the built-in player
//            plays level 1 to its result (1/60 s a frame, several frames a drawn
//            one); its trace and its table must be the native headless run's;
//   page options: unknown, repeated or malformed ones are refused.
// Usage: node browser-test.mjs SITE-DIR [SCREENSHOT.png] [--native DIR] [--out DIR]
// --native DIR holds the native headless run of the same level (trace.jsonl and
// report.txt, its printed table; scripts/web makes them); --out DIR receives the
// browser's trace of that level (autoplay.jsonl) and a picture of its battle
// (autoplay.png).
// Chromium is the one on PATH, or INK_CHROMIUM. Each wait is bounded and every
// failure names what was expected and what the page showed.
import { createServer } from "node:http";
import { readFile, writeFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

import { compareTraces, describe } from "./compare-traces.mjs";

const positional = [], named = {};
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === "--native" || a === "--out") named[a.slice(2)] = process.argv[++i];
  else positional.push(a);
}
const site = path.resolve(positional[0] || "build/web/site");
const shotFile = positional[1] || "";
// Game frames for each frame drawn in the autoplayed level (the game's --speed).
const autoplaySpeed = 4;
const started = Date.now();
const results = [];
let failed = 0;

function log(text) {
  console.log(`browser-test: ${text}`);
}

function findChromium() {
  if (process.env.INK_CHROMIUM) return process.env.INK_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no Chromium found on PATH (install Debian's chromium, or set INK_CHROMIUM)");
}

// A static server for the site, on a free loopback port.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".json": "application/json" };
function serve(dir) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const name = url.pathname === "/" ? "index.html" : decodeURIComponent(url.pathname).replace(/^\/+/, "");
    const file = path.join(dir, name);
    if (!file.startsWith(dir + path.sep) || !existsSync(file)) {
      res.writeHead(404).end("not found");
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-store" });
      res.end(body);
    } catch (e) {
      res.writeHead(500).end(String(e));
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Polls fn (in the page) until it returns a truthy value; throws with `what`
// and the last trace lines when it does not within `ms`.
async function waitFor(page, what, fn, arg, ms) {
  const until = Date.now() + ms;
  for (;;) {
    const value = await page.evaluate(fn, arg).catch((e) => ({ pageError: String(e) }));
    if (value && !value.pageError) return value;
    if (Date.now() > until) {
      const tail = await page.evaluate(() => (window.inkTrace ? window.inkTrace() : "")).catch(() => "");
      const stats = await page.evaluate(() => (window.inkStats ? window.inkStats() : null)).catch(() => null);
      const status = await page.evaluate(() => document.getElementById("status")?.textContent || "").catch(() => "");
      throw new Error(`${what}: not within ${ms / 1000} s` +
        (value && value.pageError ? ` (page: ${value.pageError})` : "") +
        (status ? `\n  page status: ${status}` : "") +
        (stats ? `\n  page stats: ${JSON.stringify(stats)}` : "") +
        `\n  last trace lines:\n    ${tail.trim().split("\n").slice(-8).join("\n    ")}`);
    }
    await new Promise((r) => setTimeout(r, 200));
  }
}

function traceLines(text) {
  return text.split("\n").filter((l) => l.trim()).map((l) => JSON.parse(l));
}

const inState = (state) => {
  const lines = (window.inkTrace() || "").split("\n").filter((l) => l.includes('"ev":"state"'));
  return lines.some((l) => JSON.parse(l).to === state);
};

// The start button's centre in page coordinates (CSS pixels).
async function startButton(page) {
  const button = "MainWindow/Root/btnStart";
  const at = await waitFor(page, `the start button ${button} on screen`, (s) => {
    if (!window.Module || !window.Module.ccall) return null;
    const answer = JSON.parse(window.Module.ccall("ink_web_button_center", "string", ["string"], [s]));
    if (!Array.isArray(answer)) return null;
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { x: r.left + answer[0] * r.width / c.width, y: r.top + answer[1] * r.height / c.height };
  }, button, 20000);
  return at;
}

// The two start points of the stroke in page coordinates, from the latest
// snapshot of the battle (world positions) through the game's main camera.
async function startPoints(page) {
  return waitFor(page, "two start points in a snapshot of the battle", () => {
    const snaps = (window.inkTrace() || "").split("\n").filter((l) => l.includes('"ev":"snapshot"'))
      .map((l) => JSON.parse(l)).filter((s) => s.state === "Battle" && Array.isArray(s.points) && s.points.length === 2);
    if (!snaps.length) return null;
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    const out = [];
    for (const p of snaps[snaps.length - 1].points) {
      const a = JSON.parse(window.Module.ccall("ink_web_world_to_screen", "string", ["number", "number", "number"], p));
      if (!Array.isArray(a)) return null;
      out.push({ x: r.left + a[0] * r.width / c.width, y: r.top + a[1] * r.height / c.height });
    }
    return out;
  }, null, 60000);
}

// Points of a stroke from a to b, bowed a little to the side, so that it is a
// drawn line and not a jump.
function strokePath(a, b, steps) {
  const out = [];
  for (let i = 0; i <= steps; i++) {
    const t = i / steps, bow = Math.sin(Math.PI * t) * 12;
    out.push({ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t + bow });
  }
  return out;
}

const sawMessage = (id) => (window.inkTrace() || "").includes(`"ev":"msg","id":"${id}"`);

async function canvasBox(page) {
  return page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, bufferW: c.width, bufferH: c.height,
             pageW: window.innerWidth, pageH: window.innerHeight };
  });
}

// Decodes a PNG in the page and tells how varied it is: a blank (one-colour) or
// nearly blank picture fails.
async function pictureVariety(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const key = ((px[i] >> 3) << 10) | ((px[i + 1] >> 3) << 5) | (px[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const top = Math.max(...counts.values());
    return { width: c.width, height: c.height, colours: counts.size, topShare: top / (px.length / 4) };
  }, png.toString("base64"));
}

async function check(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    results.push(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    results.push(`FAIL ${name}: ${e.message}`);
  }
  log(results[results.length - 1]);
}

function assert(cond, text) {
  if (!cond) throw new Error(text);
}

const pageStatus = () => document.getElementById("status").textContent;

async function openGame(context, query) {
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  await page.goto(`${base}/${query}`, { waitUntil: "load", timeout: 30000 });
  await waitFor(page, "the game on its main screen (trace: a switch to Main)", inState, "Main", 60000);
  return { page, problems };
}

if (!existsSync(path.join(site, "inklegion.wasm")))
  throw new Error(`no browser build in ${site} (run scripts/web first)`);
const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  timeout: 60000,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--disable-background-timer-throttling", "--disable-renderer-backgrounding"],
});
log(`Chromium ${browser.version()}, site ${site}, served at ${base}`);

try {
  await check("desktop: letterboxed canvas, mouse click on start reaches the battle with audio running, a mouse stroke makes soldiers, non-blank screenshot", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const { page, problems } = await openGame(context, "?trace&seed=1");
    const box = await canvasBox(page);
    assert(Math.abs(box.height - 720) <= 1 && Math.abs(box.width - 405) <= 1,
           `a 9:16 canvas as tall as the page, got ${box.width}x${box.height}`);
    assert(Math.abs(box.left - (1280 - box.width) / 2) <= 1, `a centred canvas, got left ${box.left}`);
    assert(box.bufferW === Math.round(box.width) && box.bufferH === Math.round(box.height),
           `a drawing buffer of the canvas' size, got ${box.bufferW}x${box.bufferH}`);
    await page.waitForTimeout(1500);
    const mainFps = (await page.evaluate(() => window.inkStats())).fps;
    const at = await startButton(page);
    const audioBefore = await page.evaluate(() => window.Module.SDL2?.audioContext?.state || "none");
    await page.mouse.click(at.x, at.y);
    await waitFor(page, "the battle after the click (trace: a switch to Battle)", inState, "Battle", 30000);
    // Browsers start audio only after a gesture (headless Chromium allows it at once):
    // after the first click the game's audio context must be running.
    await waitFor(page, `the audio running after the first click (it was ${audioBefore})`,
                  () => window.Module.SDL2?.audioContext?.state === "running", null, 10000);
    const [a, b] = await startPoints(page);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    for (const p of strokePath(a, b, 24)) {
      await page.mouse.move(p.x, p.y);
      await page.waitForTimeout(25);
    }
    await page.mouse.up();
    await waitFor(page, "soldiers made from the mouse stroke (trace: CreateSoldier)", sawMessage, "CreateSoldier", 30000);
    // Let the battle screen settle for a second of frames, then measure and look.
    await page.waitForTimeout(1500);
    const stats = await page.evaluate(() => window.inkStats());
    const png = await page.locator("#canvas").screenshot({ timeout: 20000 });
    const v = await pictureVariety(page, png);
    assert(v.colours >= 24 && v.topShare < 0.9,
           `a drawn battle screen, got ${v.colours} colours, the commonest on ${(100 * v.topShare).toFixed(0)}% of it`);
    if (shotFile) await writeFile(shotFile, png);
    await waitFor(page, "a snapshot of the battle in the trace", () =>
      (window.inkTrace() || "").split("\n").some((l) => l.includes('"ev":"snapshot"') && JSON.parse(l).state === "Battle"),
      null, 60000);
    const lines = traceLines(await page.evaluate(() => window.inkTrace()));
    const errors = lines.filter((l) => l.ev === "log" && l.level === "error").map((l) => l.text);
    log(`desktop: ${mainFps} frames in a second on the main screen, ${stats.fps} in battle; audio ` +
        `${audioBefore} before the first click, running after it; ${lines.length} trace lines; ` +
        `screenshot ${v.width}x${v.height}, ${v.colours} colours; game errors logged: ${errors.length}`);
    assert(problems.every((p) => !/abort|RuntimeError|exception/i.test(p)), `no crash, got: ${problems.join(" | ")}`);
    assert(!errors.length, `no error lines from the game, got ${errors.length}, the first: ${errors[0]}`);
    await context.close();
  });

  await check("phone: full-page portrait canvas, touch tap on start reaches the battle, a finger stroke makes soldiers, store kept across a reload",
    async () => {
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                                 hasTouch: true, isMobile: true });
      const { page } = await openGame(context, "?trace&seed=2");
      const box = await canvasBox(page);
      assert(box.left === 0 && box.top === 0 && box.width === box.pageW && box.height === box.pageH,
             `a canvas filling the ${box.pageW}x${box.pageH} page, got ${box.width}x${box.height} at ${box.left},${box.top}`);
      assert(box.bufferW === 2 * box.width && box.bufferH === 2 * box.height,
             `a drawing buffer at the device's pixel ratio 2, got ${box.bufferW}x${box.bufferH}`);
      const at = await startButton(page);
      await page.touchscreen.tap(at.x, at.y);
      await waitFor(page, "the battle after the tap (trace: a switch to Battle)", inState, "Battle", 30000);
      // A finger stroke, as the phone's touch screen sends it.
      const [a, b] = await startPoints(page);
      const cdp = await context.newCDPSession(page);
      const touch = (type, p) => cdp.send("Input.dispatchTouchEvent",
                                          { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
      const path = strokePath(a, b, 24);
      await touch("touchStart", path[0]);
      for (const p of path.slice(1)) {
        await touch("touchMove", p);
        await page.waitForTimeout(25);
      }
      await touch("touchEnd", null);
      await waitFor(page, "soldiers made from the finger stroke (trace: CreateSoldier)", sawMessage, "CreateSoldier", 30000);
      const storeProblems = traceLines(await page.evaluate(() => window.inkTrace()))
        .filter((l) => l.ev === "log" && l.level !== "info" && l.text.startsWith("Store:")).map((l) => l.text);
      assert(!storeProblems.length, `a working store, got: ${storeProblems.join(" | ")}`);
      // Every write copied to IndexedDB, and the file as it is then (read in one go).
      const saved = await waitFor(page, "the store copied to IndexedDB", () => {
        const s = window.inkStats();
        return s.storeSynced ? { digest: window.Module.inkStoreDigest() } : null;
      }, null, 10000);
      assert(saved.digest && saved.digest.size > 0, `store files in /data, got ${JSON.stringify(saved.digest)}`);
      await page.reload({ waitUntil: "load" });
      await waitFor(page, "the game on its main screen after the reload", inState, "Main", 60000);
      const loaded = await page.evaluate(() => window.Module.inkStoreAtLoad);
      assert(JSON.stringify(loaded) === JSON.stringify(saved.digest),
             `the store files of the first visit loaded before the game started: saved ${JSON.stringify(saved.digest)}, ` +
             `loaded ${JSON.stringify(loaded)}`);
      await context.close();
    });

  await check("autoplay: the page's query runs the built-in player, which plays level 1 (seed 1) to its result; " +
              "its trace and its table are the native headless run's", async () => {
    // The native headless screen: 540x960 pixels.
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1,
                                               hasTouch: true, isMobile: true });
    const t0 = Date.now();
    const { page, problems } = await openGame(context, `?autoplay&levels=1&seed=1&trace&speed=${autoplaySpeed}`);
    const box = await canvasBox(page);
    assert(box.bufferW === 540 && box.bufferH === 960, `a 540x960 drawing buffer, got ${box.bufferW}x${box.bufferH}`);
    // Until the run ends (the player has its result); a picture of the battle
    // once the army is large, and the frame rate while it plays.
    const until = Date.now() + 240000;
    let shot = null, fpsSeen = [];
    for (;;) {
      const now = await page.evaluate(() => {
        const snaps = (window.inkTrace() || "").split("\n").filter((l) => l.includes('"ev":"snapshot"'));
        return { stats: window.inkStats(), last: snaps.length ? JSON.parse(snaps[snaps.length - 1]) : null };
      });
      if (now.stats.ended || now.stats.exitCode !== null) break;
      if (now.last && now.last.state === "Battle") fpsSeen.push(now.stats.fps);
      if (!shot && now.last && now.last.state === "Battle" && now.last.soldiers >= 60 && now.last.enemies > 0)
        shot = await page.locator("#canvas").screenshot({ timeout: 20000 });
      if (Date.now() > until) {
        throw new Error(`the level's result: not within 240 s (last snapshot: ${JSON.stringify(now.last)}, ` +
                        `page: ${await page.evaluate(pageStatus)})`);
      }
      await page.waitForTimeout(500);
    }
    const seconds = (Date.now() - t0) / 1000;
    const text = await page.evaluate(() => window.inkTrace());
    const output = await page.evaluate(() => window.inkOutput());
    const lines = traceLines(text);
    if (named.out) {
      await writeFile(path.join(named.out, "autoplay.jsonl"), text);
      if (shot) await writeFile(path.join(named.out, "autoplay.png"), shot);
    }
    const over = lines.filter((l) => l.ev === "state" && l.to === "GameOver");
    const progression = lines.filter((l) => l.ev === "analytics" && l.kind === "progression" && l.status !== "Start");
    assert(over.length && progression.length,
           `the level's result in the trace (a switch to GameOver and a progression event), got ` +
           `${over.length} switches, ${progression.length} events`);
    const result = { Complete: "won", Fail: "lost" }[progression[0].status];
    assert(result, `a result of Complete or Fail, got ${progression[0].status}`);
    const row = output.split("\n").find((l) => /^\s*1\s+\d+\s+(won|lost)\s/.test(l));
    assert(row && row.split(/\s+/).includes(result),
           `the table's line for level 1 says ${result}, as the trace does; the game printed:\n${output}`);
    const last = lines[lines.length - 1];
    assert(last.ev === "snapshot" && last.state === "GameOver" && last.succeeded === (result === "won"),
           `a final snapshot on the result screen, got ${JSON.stringify(last)}`);
    let compared = "no native run given: not compared";
    if (named.native) {
      const nativeReport = await readFile(path.join(named.native, "report.txt"), "utf8");
      assert(output.trim() === nativeReport.trim(),
             `the native run's table:\n${nativeReport}\ngot:\n${output}`);
      const diff = compareTraces(await readFile(path.join(named.native, "trace.jsonl"), "utf8"), text);
      assert(diff.count === 0, `the native headless run's trace, line for line: ${describe(diff, ["native", "browser"])}`);
      compared = `the native headless trace matched line for line (${diff.lines[1]} lines)`;
    }
    fpsSeen.sort((a, b) => a - b);
    const frames = last.f + 1;
    log(`autoplay: level 1 ${result} in ${frames} frames (${(frames / 60).toFixed(1)} s of game time) in ` +
        `${seconds.toFixed(1)} s, ${(frames / seconds).toFixed(0)} game frames a second at ${autoplaySpeed} a drawn ` +
        `frame (median ${fpsSeen[fpsSeen.length >> 1] ?? "?"} drawn a second in battle); ${compared}; ` +
        `table line: ${row.trim()}`);
    assert(problems.every((p) => !/abort|RuntimeError|exception/i.test(p)), `no crash, got: ${problems.join(" | ")}`);
    await context.close();
  });

  await check("page options: unknown, repeated or malformed ones are refused by the page, bad values by the game's " +
              "own parser, with the reason on the page", async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 700 } });
    const page = await context.newPage();
    // [query, the reason shown, whether the game itself refused it (exit code 2)]
    const cases = [
      ["?bogus=1", /^inklegion: unknown page option "bogus" \(known: autoplay, /, false],
      ["?seed=1&seed=2", /^inklegion: page option "seed" is given twice$/, false],
      ["?autoplay=yes", /^inklegion: page option "autoplay" takes no value/, false],
      ["?autoplay&seed=--headless", /^inklegion: --seed: expected a whole number 0 to 2\^64-1, got "--headless"/, true],
      ["?levels=2", /^inklegion: --levels needs --autoplay$/, true],
    ];
    for (const [query, reason, byGame] of cases) {
      await page.goto(`${base}/${query}`, { waitUntil: "load", timeout: 30000 });
      const shown = await waitFor(page, `the reason for refusing ${query} on the page`, (game) => {
        const s = window.inkStats();
        const text = document.getElementById("status").textContent;
        return (game ? s.exitCode !== null : /^inklegion: /.test(text)) ? { text, exitCode: s.exitCode } : null;
      }, byGame, 30000);
      assert(reason.test(shown.text), `${query}: a reason matching ${reason}, got "${shown.text}"`);
      if (byGame) assert(shown.exitCode === 2, `${query}: the game's exit code 2, got ${shown.exitCode}`);
      else assert(!(await page.evaluate(() => !!window.Module.calledRun)), `${query}: the game not started`);
    }
    await context.close();
  });
} finally {
  await browser.close().catch(() => {});
  server.close();
}

const seconds = ((Date.now() - started) / 1000).toFixed(1);
log(`done in ${seconds} s`);
console.log(`browser-test: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
