// Figures of the browser app in headless Chromium, side by side in one run:
//  - bytes a first visit downloads (as sent, compressed where the server compresses) and the
//    time from navigation to the shelf's scene line, against the native headless start;
//  - CPU (the renderer's task time over a stretch) of the shelf at rest against an idle page
//    and a plain canvas page drawing at 30 fps.
// Usage: node web_figures.js URL NATIVE_START_SECONDS   (bench/web_figures.sh runs it)
"use strict";
const { chromium } = require("playwright-core");

const base = process.argv[2];
const nativeStart = Number(process.argv[3]);
const kRuns = 3;
const kCpuSeconds = Number(process.env.WF_BENCH_SECONDS || 10);

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function firstVisit(browser) {
  const context = await browser.newContext({ viewport: { width: 412, height: 915 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  let shelfAt = 0;
  const start = Date.now();
  page.on("console", (m) => {
    if (!shelfAt && m.text().startsWith("wordfinch-trace ") && m.text().includes('"name":"MenuSence"') &&
        m.text().includes('"ev":"scene"')) shelfAt = Date.now();
  });
  await page.goto(base + "#now=1779969600");
  while (!shelfAt && Date.now() - start < 60000) await page.waitForTimeout(20);
  // Let the service worker's own copy of the shell finish: it is part of what a first visit costs.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(2000);
  await context.close();
  return { seconds: (shelfAt - start) / 1000, bytes };
}

async function cpuOf(browser, url, settle) {
  const context = await browser.newContext({ viewport: { width: 412, height: 915 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(url);
  await page.waitForTimeout(settle * 1000);
  const metric = async () => {
    const { metrics } = await cdp.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "TaskDuration").value;
  };
  const before = await metric();
  await page.waitForTimeout(kCpuSeconds * 1000);
  const used = (await metric()) - before;
  await context.close();
  return (100 * used) / kCpuSeconds;
}

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.WF_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox"],
  });
  const visits = [];
  for (let i = 0; i < kRuns; ++i) visits.push(await firstVisit(browser));
  console.log(`first visit: ${(median(visits.map((v) => v.bytes)) / 1e6).toFixed(2)} MB downloaded, ` +
              `shelf after ${median(visits.map((v) => v.seconds)).toFixed(2)} s ` +
              `(native headless start to the shelf: ${nativeStart.toFixed(2)} s; ratio ` +
              `${(median(visits.map((v) => v.seconds)) / nativeStart).toFixed(1)}x)`);
  // IndexedDB stores whole files: what one more stored row costs when the settings database has
  // grown to 50 MB (the file rewritten, then synced), against a sync with nothing large changed.
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    let started = false;
    page.on("console", (m) => { if (m.text().includes('"ev":"scene"')) started = true; });
    await page.goto(base + "#now=1779969600");
    while (!started) await page.waitForTimeout(50);
    const t = await page.evaluate(async () => {
      const sync = () => new Promise((resolve, reject) => FS.syncfs(false, (e) => (e ? reject(e) : resolve())));
      const big = new Uint8Array(50 * 1024 * 1024);
      FS.writeFile("/data/bench-50mb.bin", big);
      await sync();
      const times = { big: [], small: [] };
      for (let i = 0; i < 5; ++i) {
        big[i] = 1;
        let t0 = performance.now();
        FS.writeFile("/data/bench-50mb.bin", big);
        await sync();
        times.big.push(performance.now() - t0);
        t0 = performance.now();
        FS.writeFile("/data/bench-small.bin", new Uint8Array(4096));
        await sync();
        times.small.push(performance.now() - t0);
      }
      FS.unlink("/data/bench-50mb.bin");
      FS.unlink("/data/bench-small.bin");
      await sync();
      return times;
    });
    console.log(`IndexedDB sync after a row: ${median(t.big).toFixed(0)} ms with a 50 MB database ` +
                `file rewritten, ${median(t.small).toFixed(1)} ms with a 4 KiB file (medians of 5)`);
    await context.close();
  }
  const idle = "data:text/html,<p>idle</p>";
  const canvas30 = "data:text/html," + encodeURIComponent(
    "<canvas id=c width=480 height=800></canvas><script>const g=c.getContext('2d');let n=0;" +
    "setInterval(()=>{g.fillStyle='hsl('+(n++%360)+',60%,50%)';g.fillRect(0,0,480,800);},1000/30);</script>");
  const rest = await cpuOf(browser, base + "#now=1779969600", 6);
  // A still screen: book 1's word list once its entrance is over.
  const toList = "until-scene MenuSence 60\nwait 1\ntap 68 22\nwait 1\ntap 40 32\n" +
                 "until-scene BookMenuSence\nwait 3\ntap 16 35\nuntil-scene WordListSence\nwait 2\n";
  const still = await cpuOf(browser, base + "#now=1779969600&script=" + encodeURIComponent(toList), 16);
  const idleCpu = await cpuOf(browser, idle, 1);
  const canvasCpu = await cpuOf(browser, canvas30, 1);
  console.log(`renderer CPU over ${kCpuSeconds} s: shelf (under the consent) ${rest.toFixed(2)} %, ` +
              `word list at rest ${still.toFixed(2)} %, ` +
              `idle page ${idleCpu.toFixed(2)} %, plain 30 fps canvas ${canvasCpu.toFixed(2)} %`);
  await browser.close();
})();
