// The browser app in Debian's Chromium (playwright-core, no browser download), at a phone and a
// tablet viewport: a real touch on the consent, the shelf, a spelling answer typed on the
// on-screen keyboard and marked, the answer still in the notebook after a reload (the next
// day's review asks it), and a reload with the network off starting from the service worker.
// Usage: node browser_test.js URL [OUT_DIR]   (exit status 0 when every check passed)
"use strict";
const fs = require("fs");
const path = require("path");
const { chromium } = require("playwright-core");

const base = process.argv[2];
const outDir = process.argv[3] || "/tmp";
const kNoon = 1779969600;
const kDay = 86400;
const kStepSeconds = 90;  // the most any one step may take

const devices = [
  { name: "phone", viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  { name: "tablet", viewport: { width: 800, height: 1280 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
];

// The spelling test's on-screen keys (percent of the canvas from the bottom-left).
function tapsFor(text) {
  const rows = ["qwertyuiop", "asdfghjkl.", "zxcvbnm'-/"];
  const y = [45, 35, 25];
  let s = "";
  for (const c of text) {
    rows.forEach((row, r) => {
      const at = row.indexOf(c);
      if (at >= 0) s += `tap ${10 + 9 * at} ${y[r]}\n`;
    });
  }
  return s;
}

const toBookMenu = "until-scene MenuSence 60\nwait 1\n";
const openBook1 = "tap 40 32\nuntil-scene BookMenuSence\nwait 3\n";
// The consent agreed: the shelf, book 1's menu and its first unit's second word card. The same
// script runs natively headless for the frames to compare (frames.txt beside this file).
const framesScript = fs.readFileSync(path.join(__dirname, "frames.txt"), "utf8");

class Session {
  constructor(page) {
    this.page = page;
    this.events = [];
    this.shots = {};
    this.done = null;
    page.on("console", (msg) => {
      const text = msg.text();
      if (text.startsWith("wordfinch-trace ")) this.events.push(JSON.parse(text.slice(16)));
      else if (text.startsWith("wordfinch-screenshot ")) {
        const [, name, data] = text.split(" ");
        this.shots[name] = Buffer.from(data, "base64");
      } else if (text.startsWith("wordfinch-script-done ")) this.done = text.slice(22);
    });
    page.on("pageerror", (e) => console.error("page error: " + e.message));
  }
  async open(hash) {
    this.events = [];
    this.done = null;
    // By way of a blank page: a new hash on the app's page would be no new load of it.
    await this.page.goto("about:blank");
    await this.page.goto(base + (hash ? "#" + hash : ""), { waitUntil: "load" });
  }
  async until(what, test) {
    const deadline = Date.now() + kStepSeconds * 1000;
    while (Date.now() < deadline) {
      const hit = this.events.find(test);
      if (hit) return hit;
      if (this.done && this.done !== "0" && what !== "script end") throw new Error(`script failed (${this.done}) waiting for ${what}`);
      await this.page.waitForTimeout(100);
    }
    throw new Error(`no ${what} within ${kStepSeconds} s; trace: ` +
                    this.events.filter((e) => e.ev !== "texture").map((e) => JSON.stringify(e)).join("\n"));
  }
  async runScript(script, now) {
    await this.open(`now=${now}&script=${encodeURIComponent(script)}`);
    const deadline = Date.now() + kStepSeconds * 1000;
    while (this.done === null && Date.now() < deadline) await this.page.waitForTimeout(100);
    if (this.done !== "0") throw new Error(`script ended with ${this.done}`);
  }
  // A real touch at (x %, y %) of the canvas from the bottom-left.
  async touch(xPercent, yPercent) {
    const box = await this.page.locator("#canvas").boundingBox();
    await this.page.touchscreen.tap(box.x + box.width * xPercent / 100,
                                    box.y + box.height * (1 - yPercent / 100));
  }
}

async function checkDevice(browser, device) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  const s = new Session(page);
  const step = (name) => console.log(`${device.name}: ${name}`);

  step("first start shows the shelf and the consent; a real touch agrees");
  await s.open(`now=${kNoon}`);
  await s.until("the shelf", (e) => e.ev === "scene" && e.name === "MenuSence");
  await page.waitForTimeout(1500);
  await s.touch(68, 22);
  await s.until("the consent's answer", (e) => e.ev === "host" && e.call === "isUserAgreeYszc" && e.value === 1);

  step("a spelling answer typed on the on-screen keyboard and marked");
  await s.runScript(toBookMenu + openBook1 +
                    "tap 22 19\nuntil-scene TestOptionSence\nwait 1.5\n" +
                    "tap 50 9\nuntil-scene TestKeyboardSence\nwait 1.5\n" +
                    tapsFor("qq") + "tap 85 8\nwait 2.7\n", kNoon);
  const answer = await s.until("the answer", (e) => e.ev === "answer");
  if (answer.typed !== "qq" || answer.right !== false) throw new Error("answer " + JSON.stringify(answer));
  const entry = await s.until("the notebook entry", (e) => e.ev === "notebook" && e.box === 1);

  step("the shelf, the book menu and book 1's word card, whose recording plays");
  await s.runScript(framesScript, kNoon);
  const music = await s.until("the card's recording", (e) => e.ev === "music");
  if (music.file !== "b1_w1_2.mp3") throw new Error("the card plays " + music.file);
  for (const name of ["shelf.png", "bookmenu.png", "card.png"]) {
    if (!s.shots[name]) throw new Error("no screenshot " + name);
    fs.writeFileSync(path.join(outDir, `${device.name}-${name}`), s.shots[name]);
  }

  step("the feedback form posts over Fetch to the page's origin and the outbox is cleared");
  // The form is behind the parent gate; at this time the first gate of a run asks 18 × 11.
  await s.runScript("until-scene MenuSence 60\nwait 1\ntap 9 50\nexpect-trace gate-ask a=18 b=11\n" +
                    "wait 0.8\ntap 30 48\ntap 70 30\ntap 50 30\ntap 70 21\n" +
                    "until-scene CommentSence\nwait 1\n" +
                    `tap 50 55\nwait 0.5\ntype from the ${device.name}\nwait 0.5\ntap 30 37\nwait 3\n`, kNoon);
  const post = await s.until("the post", (e) => e.ev === "http" && e.url === new URL("app/addComment.php", base).href);
  if (!post.body.includes(encodeURIComponent(`from the ${device.name}`))) throw new Error("post " + post.body);
  await s.until("the acknowledgement", (e) => e.ev === "outbox" && e.queued === false);

  step("after a reload the next day's review asks the word");
  await s.runScript(toBookMenu + openBook1 + "tap 84 56\nuntil-scene TestKeyboardSence\nwait 1.5\n",
                    kNoon + kDay);
  const q = await s.until("the review's question", (e) => e.ev === "question" && e.source === "review");
  if (q.word !== entry.word) throw new Error(`review asks ${q.word}, the notebook holds ${entry.word}`);

  step("the browser's back button is the app's back key and never leaves the page");
  await s.runScript(toBookMenu + openBook1, kNoon);
  const pageUrl = page.url();
  await page.goBack();
  await s.until("the shelf again", (e) => e.ev === "replace" && e.name === "MenuSence");
  if (page.url() !== pageUrl) throw new Error("the back button left the page for " + page.url());

  step("the parent gate passed by touch, and 导出 offers the CSV files as downloads");
  await s.open(`now=${kNoon}`);
  await s.until("the shelf", (e) => e.ev === "scene" && e.name === "MenuSence");
  await page.waitForTimeout(1500);
  await s.touch(90, 6);
  const ask = await s.until("the gate's question", (e) => e.ev === "gate-ask");
  await page.waitForTimeout(800);
  for (const d of String(ask.a * ask.b)) {
    const n = Number(d);
    if (n === 0) await s.touch(50, 21);
    else await s.touch([30, 50, 70][(n - 1) % 3], [48, 39, 30][Math.floor((n - 1) / 3)]);
    await page.waitForTimeout(200);
  }
  await s.touch(70, 21);
  await s.until("the parent area", (e) => e.ev === "scene" && e.name === "ParentSence");
  await page.waitForTimeout(1500);
  const names = new Set();
  page.on("download", (d) => names.add(d.suggestedFilename()));
  await s.touch(85, 6);
  await s.until("the export", (e) => e.ev === "export");
  const deadline = Date.now() + 20000;
  while (names.size < 4 && Date.now() < deadline) await page.waitForTimeout(100);
  for (const n of ["words.csv", "rounds.csv", "days.csv", "notebook.csv"]) {
    if (!names.has(n)) throw new Error(`no download of ${n} (got ${[...names].join(", ")})`);
  }

  step("the shelf's close button ends the app on the page's exit screen");
  await s.open(`now=${kNoon}&script=${encodeURIComponent("until-scene MenuSence 60\nwait 1\ntap 10 6\nwait 2\n")}`);
  await s.until("the end", (e) => e.ev === "end");
  await page.locator("#ended").waitFor({ state: "visible", timeout: kStepSeconds * 1000 });
  if (!(await page.locator("#ended").innerText()).includes("已退出")) throw new Error("no exit screen");

  step("with the network off a reload starts the shelf from the service worker");
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await s.open(`now=${kNoon}`);
  await s.until("the shelf offline", (e) => e.ev === "scene" && e.name === "MenuSence");
  await context.setOffline(false);
  await context.close();
}

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.WF_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
  });
  let failed = false;
  for (const device of devices) {
    try {
      await checkDevice(browser, device);
      console.log(`${device.name}: passed`);
    } catch (e) {
      failed = true;
      console.error(`${device.name}: FAILED: ${e.message}`);
    }
  }
  await browser.close();
  process.exit(failed ? 1 : 0);
})();
