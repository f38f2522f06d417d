// The browser build in a real browser: serves the web build on a loopback port, opens it in headless
// Chromium (SwiftShader for WebGL 2) through the DevTools protocol, and checks that
//  - ?autoplay=1&seed=1 plays through the screens and prints the auto player's lines on the console, the
//    same lines as the desktop game's headless run with the same seed;
//  - the page, opened again, finds the save of the first run (its lines equal the desktop's second run
//    in the same data folder);
//  - the download (js + wasm + data, gzip-compressed) and the time to the first frame stay in budget;
//  - once the game's loop has ended the page says so over the still canvas.
// Screenshots of the battle screen are written to the output folder.
//   node --experimental-websocket browser_check.mjs WEB_DIR DESKTOP_GAME OUT_DIR
// Exits 77 (skipped) when the web build or Chromium is missing, 1 on a failed check.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const [webDir, desktopGame, outDir] = process.argv.slice(2);
const kDownloadBudget = 25 * 1024 * 1024;
const kFirstFrameBudgetMs = 3000;
const kRunTimeoutMs = 240000;
const query = process.env.FM_WEB_QUERY || 'autoplay=1&seed=1';

function skip(why) {
  console.log(`web: skipped: ${why}`);
  process.exit(77);
}
function fail(why) {
  console.log(`web: FAILED: ${why}`);
  process.exitCode = 1;
}

if (!webDir || !desktopGame || !outDir) {
  console.error('usage: browser_check.mjs WEB_DIR DESKTOP_GAME OUT_DIR');
  process.exit(2);
}
if (!fs.existsSync(path.join(webDir, 'fortmerge.html'))) skip(`no browser build in ${webDir} (./setup.sh web)`);
const chromium = ['chromium', 'chromium-browser'].find((c) => spawnSync('which', [c]).status === 0);
if (!chromium) skip('no chromium');
if (typeof WebSocket === 'undefined') skip('this node has no WebSocket (run it with --experimental-websocket)');

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });

// The desktop reference: two headless runs in one data folder, the second one from the first one's save.
function autoplayLines(text) {
  return text.split('\n').filter((l) => l.startsWith('autoplay: '));
}
const desktopData = path.join(outDir, 'desktop-data');
const desktop = [];
for (let run = 1; run <= 2; ++run) {
  const args = ['--headless', '--data-dir', desktopData];
  for (const [k, v] of new URLSearchParams(query)) if (k !== 'speed') args.push(`--${k}`, v);
  const r = spawnSync(desktopGame, args, { encoding: 'utf8', timeout: kRunTimeoutMs });
  if (r.status !== 0) {
    fail(`desktop run ${run} exited with ${r.status}: ${r.stderr.slice(-2000)}`);
    process.exit(1);
  }
  desktop.push(autoplayLines(r.stdout));
}

// Download size: what a browser fetches, compressed as a server would send it.
let gzipped = 0;
for (const f of ['fortmerge.js', 'fortmerge.wasm', 'fortmerge.data']) {
  const bytes = fs.readFileSync(path.join(webDir, f));
  const z = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`web: ${f} ${bytes.length} bytes, ${z} gzip`);
  gzipped += z;
}
console.log(`web: download ${gzipped} bytes gzip (budget ${kDownloadBudget})`);
if (gzipped > kDownloadBudget) fail(`the download is ${gzipped} bytes gzip, above ${kDownloadBudget}`);

// The files of the web build, on a loopback port of the system's choosing.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = path.basename(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = path.join(webDir, name);
  if (!name.startsWith('fortmerge.') || !fs.existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const pageUrl = `http://127.0.0.1:${server.address().port}/fortmerge.html?${query}`;

// Chromium, headless, with a profile of its own in the output folder (the page's IndexedDB lives there).
const browser = spawn(chromium, [
  '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--mute-audio',
  '--autoplay-policy=no-user-gesture-required', '--window-size=540,960', '--remote-debugging-address=127.0.0.1',
  '--remote-debugging-port=0', `--user-data-dir=${path.join(outDir, 'profile')}`, 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe'] });
const wsUrl = await new Promise((ok, bad) => {
  let text = '';
  const timer = setTimeout(() => bad(new Error('chromium did not open its DevTools port')), 30000);
  browser.stderr.on('data', (d) => {
    text += d;
    const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) {
      clearTimeout(timer);
      ok(m[1]);
    }
  });
  browser.on('exit', (code) => bad(new Error(`chromium exited (${code}): ${text.slice(-1000)}`)));
});

// A small DevTools client: commands by id, events to listeners.
const ws = new WebSocket(wsUrl);
await new Promise((ok) => ws.addEventListener('open', ok));
let nextId = 1;
const pending = new Map();
const listeners = [];
ws.addEventListener('message', (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && pending.has(msg.id)) {
    const { ok, bad } = pending.get(msg.id);
    pending.delete(msg.id);
    msg.error ? bad(new Error(JSON.stringify(msg.error))) : ok(msg.result);
  } else if (msg.method) {
    for (const l of listeners) l(msg);
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  ws.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((ok, bad) => pending.set(id, { ok, bad }));
}
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
await send('Runtime.enable', {}, sessionId);
await send('Page.enable', {}, sessionId);
await send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: false }, sessionId);

// One run of the page: its console lines until the auto player's summary (and the save written back).
async function runPage(run) {
  const lines = [];
  let shotTaken = false;
  const done = new Promise((ok, bad) => {
    const timer = setTimeout(() => bad(new Error(`run ${run}: no autoplay summary within ${kRunTimeoutMs / 1000} s`)), kRunTimeoutMs);
    listeners.length = 0;
    listeners.push((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.exceptionThrown') {
        clearTimeout(timer);
        bad(new Error(`run ${run}: the page threw: ${JSON.stringify(msg.params.exceptionDetails).slice(0, 2000)}`));
      }
      if (msg.method !== 'Runtime.consoleAPICalled') return;
      const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      lines.push(text);
      fs.appendFileSync(path.join(outDir, `console-${run}.txt`), text + '\n');
      if (/^Aborted|RuntimeError|exception thrown/.test(text)) {
        clearTimeout(timer);
        bad(new Error(`run ${run}: ${text}`));
      }
      // The battle screen, a few seconds after the battle scene came up.
      if (run === 1 && !shotTaken && /scene 'Battle_[A-Za-z]+' loaded/.test(text)) {
        shotTaken = true;
        // The camp being filled, then (about 50 s of play later) the fight itself.
        for (const [name, ms] of [['battle.png', 6000], ['fight.png', 50000]])
          setTimeout(async () => {
            const { data } = await send('Page.captureScreenshot', { format: 'png' }, sessionId);
            fs.writeFileSync(path.join(outDir, name), Buffer.from(data, 'base64'));
          }, ms);
      }
      if (/the game ended/.test(text)) {
        clearTimeout(timer);
        setTimeout(ok, 1500);  // the last save point's write to IndexedDB
      }
    });
  });
  await send('Page.navigate', { url: pageUrl }, sessionId);
  if (process.env.FM_WEB_PAUSE_AFTER_MS) {
    // Debugging a page that hangs: where it is after a while.
    await send('Debugger.enable', {}, sessionId);
    listeners.push((msg) => {
      if (msg.method === 'Debugger.paused') console.log(msg.params.callFrames.map((f) => f.functionName).join('\n'));
    });
    setTimeout(() => send('Debugger.pause', {}, sessionId), Number(process.env.FM_WEB_PAUSE_AFTER_MS));
  }
  await done;
  // The loop has ended: the canvas stands still, and the page says so over it.
  const { result } = await send('Runtime.evaluate', { expression: "getComputedStyle(document.getElementById('status')).display + ' ' + document.getElementById('status').textContent", returnByValue: true }, sessionId);
  if (!/^flex .*[Rr]eload/.test(result.value)) fail(`run ${run}: after the game ended the page says nothing of it (status: ${result.value})`);
  return lines;
}

try {
  for (let run = 1; run <= 2; ++run) {
    const lines = await runPage(run);
    const first = lines.map((l) => l.match(/^page: first frame after (\d+) ms/)).find(Boolean);
    if (run === 1) {
      if (!first) fail('the page never said when its first frame was drawn');
      else {
        console.log(`web: first frame after ${first[1]} ms (budget ${kFirstFrameBudgetMs})`);
        if (Number(first[1]) > kFirstFrameBudgetMs) fail(`the first frame came after ${first[1]} ms`);
      }
    }
    const got = autoplayLines(lines.join('\n'));
    const want = desktop[run - 1];
    console.log(`web: run ${run}:\n  ${got.join('\n  ')}`);
    if (want.length === 0) fail(`desktop run ${run} printed no autoplay line`);
    // The mine fills by the real time between the two runs, which the page and the desktop do not
    // share: in the second run its gold (and the purse it feeds) is left out of the comparison; the
    // battles themselves must be the same.
    const comparable = (l) => (run === 1 ? l : l.replace(/ (gold_before|gold_after|earned|mine)=\d+/g, ' $1=*'));
    if (JSON.stringify(got.map(comparable)) !== JSON.stringify(want.map(comparable)))
      fail(`run ${run}: the page's lines differ from the desktop's:\n  ${want.join('\n  ')}`);
  }
} catch (e) {
  fail(e.message);
} finally {
  ws.close();
  browser.kill();
  server.close();
}
if (!process.exitCode) console.log('web: 2 passed, 0 failed');
