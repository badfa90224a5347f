// The page in headless Chromium, as a player meets it: the About box over the board, a new
// game, a roll and a move with the mouse, Save, a reload, Load, and the same game again; no
// errors on the page's console; nothing runs while nobody plays.
// Usage: node page_test.js SITE_DIR OUT_DIR   (screenshots and figures are left in OUT_DIR)
'use strict';
const fs = require('fs');
const path = require('path');
const { Browser, sleep } = require('./cdp');
const { serve } = require('./serve');
const { openGamePage } = require('./game_page');

const [site, out] = process.argv.slice(2);
fs.mkdirSync(out, { recursive: true });
const figures = {};
const DIALOG_FACE = 0xc0c0c0, PAGE = 0x1e2a2e, CAPTION_FACE = 0x000080;

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
}

// Page pixels of a rectangle of a window's client area (logical pixels).
function clientRect(w, x0, y0, x1, y1) {
  return { left: w.x + x0 * w.scale, top: w.y + (w.menu + y0) * w.scale, right: w.x + x1 * w.scale, bottom: w.y + (w.menu + y1) * w.scale };
}

function regionStats(img, r) {
  const counts = new Map();
  let n = 0;
  for (let y = r.top; y < r.bottom; y++)
    for (let x = r.left; x < r.right; x++) {
      const p = img.pixel(x, y);
      counts.set(p, (counts.get(p) || 0) + 1);
      n++;
    }
  return { n, distinct: counts.size, share: (c) => (counts.get(c) || 0) / n };
}

function sameRegion(a, b, r) {
  let differ = 0;
  for (let y = r.top; y < r.bottom; y++)
    for (let x = r.left; x < r.right; x++) if (a.pixel(x, y) !== b.pixel(x, y)) differ++;
  return differ;
}

// A saved game one move from the person's win: the person (side 0) has 11 stones in, the
// last on row 13 of the middle lane, dice 1 and 2; the computer's 12 wait at home, so the
// win enters the high-score table.
function lastMoveGame() {
  const b = Buffer.alloc(324);
  b.write('Wopple? Save Game File', 0, 'latin1');
  const words = { 32: 24, 34: 0, 36: 0, 38: 1, 40: 11, 42: 0, 72: -1, 74: -1, 76: -1, 78: -1, 84: 1, 86: 2 };
  for (const [at, v] of Object.entries(words)) b.writeInt16LE(v, +at);
  b.write('Player #1', 48, 'latin1');
  b.write('Player #2', 60, 'latin1');
  const square = (lane, row) => 234 + (lane * 15 + row) * 2;  // two counts, one per side
  b[square(1, 13)] = 1;
  b[square(0, 14) + 1] = 12;
  return [...b];
}

async function main() {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await Browser.launch({ width: 1280, height: 1000 });
  let page;
  try {
    let g;
    const openTab = async () => {
      g = await openGamePage(browser, url, out);
      page = g.page;
    };
    await openTab();

    const windows = () => g.windows();
    const waitWindows = (...args) => g.waitWindows(...args);
    const shot = (name) => g.shot(name);
    const cursor = () => g.cursor();
    const at = (...args) => g.at(...args);
    const hover = async (w, cx, cy) => { await page.move(...at(w, cx, cy)); await sleep(60); return cursor(); };
    const clickAt = async (w, cx, cy) => { await page.click(...at(w, cx, cy)); await sleep(150); };
    const consoleErrors = () => g.consoleErrors();

    // Loading: the main window with its menu and the About box over it.
    const started = Date.now();
    await page.send('Page.navigate', { url });
    let ws = await waitWindows((w) => w.length === 2 && w[0].menu > 0, 'the About box over the main window', 60000);
    figures.firstFrameMs = Math.round(await page.eval('Module.woppleFirstFrame'));
    figures.aboutBoxMs = Date.now() - started;
    await sleep(500);
    let img = await shot('1-about');
    const [main, about] = ws;
    const a = regionStats(img, clientRect(about, 0, 0, about.width, about.height));
    check(a.share(DIALOG_FACE) > 0.6 && a.distinct > 4, `the About box is drawn (${(a.share(DIALOG_FACE) * 100).toFixed(0)}% face colour, ${a.distinct} colours)`);
    const aboutRight = (about.x + about.width * about.scale - main.x) / main.scale;
    const board = regionStats(img, clientRect(main, Math.ceil(aboutRight) + 4, 40, main.width - 40, main.height - 40));
    check(board.distinct > 30 && board.share(PAGE) === 0 && board.share(DIALOG_FACE) < 0.05, `the board is drawn beside it (${board.distinct} colours)`);

    // A click on the board while the box is up is refused with a beep, which the page plays.
    await clickAt(main, main.width - 30, main.height - 30);
    figures.beepsOnRefusedClick = await page.eval('Module.woppleBeeps || 0');
    const beepOutput = await page.eval('((Module.SDL2 && Module.SDL2.audioContext) || Module.woppleBeepContext || {}).state');
    check(figures.beepsOnRefusedClick === 1 && beepOutput === 'running', `a click beside a box beeps in the page (audio ${beepOutput})`);

    // The box's caption bar, which the page draws (no window manager does), with the box's
    // title; the box is dragged by it and the window behind hears nothing of the drag.
    const bar = regionStats(img, { left: about.x, top: about.y - about.caption, right: about.x + about.width * about.scale, bottom: about.y });
    check(about.caption > 0 && bar.share(CAPTION_FACE) > 0.6 && bar.share(0xffffff) > 0.005,
      `the About box has a caption bar with its title (${(bar.share(CAPTION_FACE) * 100).toFixed(0)}% bar, ${(bar.share(0xffffff) * 100).toFixed(1)}% text)`);
    const grab = [about.x + 60, about.y - about.caption / 2];
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: grab[0], y: grab[1] });
    await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: grab[0], y: grab[1], button: 'left', clickCount: 1 });
    for (let i = 1; i <= 6; i++)
      await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: grab[0] - 20 * i, y: grab[1] - 10 * i, button: 'left', buttons: 1 });
    await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: grab[0] - 120, y: grab[1] - 60, button: 'left', clickCount: 1 });
    await sleep(300);
    const dragged = (await windows())[1];
    const draggedShot = await shot('1-dragged');
    const left = regionStats(draggedShot, clientRect(main, main.width - 40, 60, main.width - 8, 120));
    check(dragged.x === about.x - 120 && dragged.y === about.y - 60 && left.share(DIALOG_FACE) === 0 && (await page.eval('Module.woppleBeeps || 0')) === 1,
      `the About box was dragged by its caption, from (${about.x}, ${about.y}) to (${dragged.x}, ${dragged.y})`);

    // Touch: a finger pressed on OK and drawn off it before it lifts leaves the box up, as
    // the mouse would; a tap on OK is a click.
    const touch = async (type, x, y) => page.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    const ok = at(dragged, about.width / 2, about.height - 15);
    await touch('touchStart', ...ok);
    for (let i = 1; i <= 5; i++) await touch('touchMove', ok[0] - i * 30, ok[1] - i * 40);
    await touch('touchEnd');
    await sleep(800);
    check((await windows()).length === 2 && (await windows())[1].height === about.height, 'a finger drawn off OK leaves the About box up');
    await touch('touchStart', ...ok);
    await touch('touchEnd');
    ws = await waitWindows((w) => w.length === 2 && w[1].height !== about.height, 'the New Game box after a tap on OK');
    await shot('2-new-game');
    await page.key('Enter');  // a person against the computer
    ws = await waitWindows((w) => w.length === 1, 'the game');
    const game = ws[0];

    // Speech on, by the keys (Options, Speech): what the game says goes into the page's live
    // region beside the canvas, one paragraph a line, which screen readers read.
    const spoken = 'Array.from(document.querySelectorAll("#spoken[aria-live=polite] p")).map((p) => p.textContent)';
    await page.altKey('o');
    await sleep(300);
    await page.key('p');
    await page.waitFor(`${spoken}.includes("Speech on")`, 10000, 'the live region saying "Speech on"');

    // The person's turn: roll with a click on the board, lift a stone, put it down.
    const dieCursor = await hover(game, 240, 128);
    // After a roll the person may lift a stone from home; after a double or a roll that
    // cannot be used the turn passes (a timed box, the computer's turn) and the dice cursor
    // comes back.
    const homes = [[16, 128], [464, 128]];
    let home = null, neutral = null;
    for (let attempt = 0; attempt < 8 && !home; attempt++) {
      await clickAt(game, 240, 128);
      const end = Date.now() + 90000;
      for (;;) {
        await sleep(400);
        if ((await windows()).length > 1) continue;
        neutral = await hover(game, 240, 8);
        for (const h of homes) {
          const c = await hover(game, ...h);
          if (c !== neutral && c !== dieCursor) home = h;  // the lift cursor, not the roll's
        }
        if (home || (await hover(game, 240, 128)) === dieCursor) break;
        if (Date.now() > end) throw new Error('the turn never came back to the person');
      }
    }
    check(home !== null, 'after a roll, a stone at home may be lifted');
    const rolled = await page.eval(`${spoken}.filter((l) => /^Player #1 rolled [1-6] and [1-6]$/.test(l))`);
    check(rolled.length > 0, `the roll is in the live region (${rolled.join('; ')})`);
    const before = await shot('3-rolled');
    await clickAt(game, ...home);
    let target = null;
    for (let i = 0; i < 13 && !target; i++)
      for (const lane of [64, 128, 192]) {
        const x = home[0] < 240 ? 48 + 32 * i : 432 - 32 * i;
        if ((await hover(game, x, lane)) !== neutral) { target = [x, lane]; break; }
      }
    check(target !== null, 'the lifted stone has a square to go to');
    await clickAt(game, ...target);
    await page.move(...at(game, 240, 8));
    await sleep(1500);
    const after = await shot('4-moved');
    const sq = clientRect(game, target[0] - 12, target[1] - 12, target[0] + 12, target[1] + 12);
    check(sameRegion(before, after, sq) > 50, `the stone stands on its new square (${target})`);
    const moved = true;
    check(moved, 'a move was played with the mouse');
    await page.waitFor(`${spoken}.some((l) => /^Player #1 moved from row 0 to row \\d+/.test(l))`, 10000, 'the move in the live region');
    // Speech off again: the rest plays as a player without it.
    await page.altKey('o');
    await sleep(300);
    await page.key('p');
    await sleep(300);
    // Whatever the dice leave, the computer may play now; wait until the person's turn or a pause.
    await sleep(1000);
    await waitWindows((w) => w.length === 1, 'no box open');

    // Music on or off: a setting the game writes at once.
    await page.altKey('o');
    await sleep(300);
    await page.key('m');
    await sleep(500);
    await shot('5-music-off');

    // Save Game, through the game's file box.
    const syncsBefore = await page.eval('Module.woppleSync.count');
    await page.altKey('g');
    await sleep(300);
    await page.key('s');
    await waitWindows((w) => w.length === 2 && w[1].title === 'Save As', 'the Save box');
    await shot('5-save-box');
    const saveBox = (await windows())[1];
    // At full speed, the Enter right behind the letters: every letter still reaches the box.
    await page.type('teatime', 0);
    await page.key('Enter');
    // A file that does not exist yet: the game asks whether to create it.
    ws = await waitWindows((w) => w.length === 1 || w.length > 2, 'the Save box to close or ask');
    if (ws.length > 1) {
      await shot('5-create');
      await page.key('Enter');
    }
    await waitWindows((w) => w.length === 1, 'the Save box to close');
    await page.waitFor('FS.analyzePath("/save/teatime.sav").exists', 10000, 'the saved game');
    await page.waitFor(`Module.woppleSync.count > ${syncsBefore} && !Module.woppleSync.pending && !Module.woppleSync.running`, 10000, 'the saved game to reach the browser\'s storage');
    figures.storageSyncMs = Math.round(await page.eval('Module.woppleSync.lastMs'));
    const saved = await page.eval('Array.from(FS.readFile("/save/teatime.sav")).join(",")');
    check(saved.split(',').length === 324, 'the saved game is 324 bytes');
    await page.move(...at(game, 240, 8));
    await sleep(300);
    const savedShot = await shot('6-saved');
    check((await consoleErrors()).length === 0, 'no errors on the console before the reload');
    const settingsBefore = await page.eval('FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" })');

    // Reload: the file is still there, and Load brings the game back.
    await page.send('Page.reload', { ignoreCache: true });
    await sleep(500);
    ws = await waitWindows((w) => w.length === 2 && w[0].menu > 0, 'the About box after the reload', 60000);
    const kept = await page.eval('(() => { try { return Array.from(FS.readFile("/save/teatime.sav")).join(","); } catch (e) { return ""; } })()');
    check(kept === saved, 'the saved game outlived the reload');
    const settings = await page.eval('(() => { try { return FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" }); } catch (e) { return ""; } })()');
    // Kept, and with them what the game writes at its close, which the reload is.
    const lost = settingsBefore.split('\n').filter((l) => l && !settings.split('\n').includes(l));
    check(/^Music\s*=\s*NO$/m.test(settings) && lost.length === 0 && /^WindowX\s*=/m.test(settings),
      `the settings are kept in the browser's storage, the close's with them${lost.length ? ' (lost: ' + lost.join(' | ') + ')' : ''}`);
    // The game in progress comes back where it was, with no New Game box.
    await page.key('Enter');
    await waitWindows((w) => w.length === 1, 'the game in progress after the reload');
    await page.move(...at(game, 240, 8));
    await sleep(1500);
    const resumedShot = await shot('7-resumed');
    const resumedDiffer = sameRegion(savedShot, resumedShot, clientRect(game, 0, 0, game.width, game.height));
    figures.resumedBoardPixelsDiffering = resumedDiffer;
    check(resumedDiffer === 0, `a reload resumes the game in progress (${resumedDiffer} pixels differ)`);
    // A new game, so that the load below brings back something else than the board shown.
    await page.altKey('g');
    await sleep(300);
    await page.key('n');
    ws = await waitWindows((w) => w.length === 2, 'the new game question');
    await page.key('Enter');  // the game in play will be lost: proceed
    await waitWindows((w) => w.length === 2 && w[1].title !== ws[1].title, 'the New Game box');
    await page.key('Enter');
    await waitWindows((w) => w.length === 1, 'the new game after the reload');
    await sleep(500);
    await page.altKey('g');
    await sleep(300);
    await page.key('l');
    ws = await waitWindows((w) => w.length === 2, 'the Load box');
    if (ws[1].title !== 'Open') {
      await page.key('Enter');  // the game in play will be lost: proceed
      await waitWindows((w) => w.length === 2 && w[1].title === 'Open', 'the Load box');
    }
    await shot('7-load-box');
    await page.type('teatime', 0);
    await page.key('Enter');
    await waitWindows((w) => w.length === 1, 'the Load box to close');
    await page.move(...at(game, 240, 8));
    await sleep(1500);
    const loadedShot = await shot('8-loaded');
    const whole = clientRect(game, 0, 0, game.width, game.height);
    const differ = sameRegion(savedShot, loadedShot, whole);
    figures.loadedBoardPixelsDiffering = differ;
    check(differ === 0, `the loaded game looks as it was saved (${differ} pixels differ)`);

    // Idle: nobody acts for 10 s, first without music, then with it (for the figures: the
    // mixer runs on the page's thread).
    const musicOn = async () => /^Music\s*=\s*YES/m.test(await page.eval('FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" })'));
    const toggleMusic = async () => {
      await page.altKey('o');
      await sleep(300);
      await page.key('m');
      await sleep(1500);
    };
    if (await musicOn()) await toggleMusic();
    const metric = async () => Object.fromEntries((await page.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const idle = async () => {
      const w0 = await page.eval('Module._wopple_waits()');
      const m0 = await metric();
      await sleep(10000);
      const m1 = await metric();
      const w1 = await page.eval('Module._wopple_waits()');
      return { task: +(m1.TaskDuration - m0.TaskDuration).toFixed(4), script: +(m1.ScriptDuration - m0.ScriptDuration).toFixed(4), waits: w1 - w0 };
    };
    const quiet = await idle();
    figures.idleTaskSecondsPer10s = quiet.task;
    figures.idleScriptSecondsPer10s = quiet.script;
    figures.idleWakeupsPer10s = quiet.waits;
    check(quiet.waits <= 2, `the game sleeps while nobody acts (${quiet.waits} wake-ups in 10 s)`);
    check(quiet.task < 0.2, `the page is idle: ${quiet.task} s of main-thread work in 10 s`);
    await toggleMusic();
    check(await musicOn(), 'the music is on again');
    figures.audioContext = await page.eval('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
    // What the mixer hands the browser: the loudest sample while the song plays.
    await page.eval(`(() => {
      const node = Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode, mix = node && node.onaudioprocess;
      window.__peak = 0;
      if (mix) node.onaudioprocess = function(e) {
        const r = mix.call(this, e);
        const d = e.outputBuffer.getChannelData(0);
        for (let i = 0; i < d.length; i++) window.__peak = Math.max(window.__peak, Math.abs(d[i]));
        return r;
      };
      return !!mix;
    })()`);
    const playing = await idle();
    figures.musicTaskSecondsPer10s = playing.task;
    figures.musicWakeupsPer10s = playing.waits;
    figures.musicPeak = +(await page.eval('window.__peak')).toFixed(3);
    check(figures.musicPeak > 0.01, `the song is heard (peak ${figures.musicPeak})`);

    let errors = await consoleErrors();
    check(errors.length === 0, `no errors on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);

    // The browser's window made smaller, then as before: the canvas follows, the board takes
    // the whole factor that fits and stays in the middle, drawn.
    const canvasSize = () => page.eval('[document.getElementById("canvas").width, document.getElementById("canvas").height]');
    const large = (await windows())[0];
    const [largeW, largeH] = await canvasSize();
    await page.send('Emulation.setDeviceMetricsOverride', { width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
    const small = (await waitWindows((w) => w.length === 1 && w[0].scale < large.scale, 'the board a step smaller'))[0];
    await sleep(500);
    img = await shot('8-small-window');
    const [smallW, smallH] = await canvasSize();
    const smallBoard = regionStats(img, clientRect(small, 40, 40, small.width - 40, small.height - 40));
    const inside = small.x >= 0 && small.y >= 0 && small.x + small.width * small.scale <= 800 && small.y + (small.menu + small.height) * small.scale <= 600;
    check(smallW === 800 && smallH === 600 && inside && smallBoard.distinct > 30 && smallBoard.share(PAGE) === 0,
      `a smaller page: the canvas ${smallW}x${smallH}, the board at ${small.scale}, inside and drawn`);
    const middle = Math.abs(small.x * 2 + small.width * small.scale - 800);
    check(middle <= 2 * small.scale, `and in the middle (${middle / 2} pixels off)`);
    await page.send('Emulation.clearDeviceMetricsOverride');
    const again = (await waitWindows((w) => w.length === 1 && w[0].scale === large.scale, 'the board as large as before'))[0];
    check(JSON.stringify(await canvasSize()) === JSON.stringify([largeW, largeH]), `the page as before: the board at ${again.scale} again`);
    await sleep(500);
    img = await shot('8-large-again');

    // A closed tab keeps what the desktop keeps at its close. A game one move from the
    // person's win: the move, the high score written, and the tab closed at once (during the
    // show that follows the win).
    const readIni = async () => (await g.readFile('/save/wopple/WOPPLE.INI')) || '';
    const reopen = async (what) => {
      await openTab();
      await page.send('Page.navigate', { url });
      const opened = await waitWindows((w) => w.length === 2 && w[0].menu > 0, `the About box in a new tab (${what})`, 60000);
      await page.key('Enter');  // About: OK
      // The game in progress of the tab before, or a new one.
      const next = await waitWindows((w) => w.length === 1 || (w.length === 2 && w[1].height !== opened[1].height), 'the game or the New Game box in the new tab');
      if (next.length === 2) {
        await page.key('Enter');
        await waitWindows((w) => w.length === 1, 'the game in the new tab');
      }
      await sleep(500);
      return opened;
    };
    await page.eval(`FS.writeFile('/save/lastmove.sav', new Uint8Array([${lastMoveGame().join(',')}]))`);
    await page.altKey('g');
    await sleep(300);
    await page.key('l');
    ws = await waitWindows((w) => w.length === 2, 'the Load box');
    if (ws[1].title !== 'Open') {
      await page.key('Enter');
      await waitWindows((w) => w.length === 2 && w[1].title === 'Open', 'the Load box');
    }
    await page.type('lastmove', 0);
    await page.key('Enter');
    const last = (await waitWindows((w) => w.length === 1, 'the Load box to close'))[0];
    await sleep(500);
    const free = await hover(last, 240, 8);
    await clickAt(last, 16 + 32 * 13, 128);  // the last stone, on row 13 of the middle lane
    let goal = null;
    for (const lane of [64, 128, 192]) if ((await hover(last, 16 + 32 * 14, lane)) !== free) goal = lane;
    check(goal !== null, 'the last stone may go into its goal');
    await shot('9-last-move');
    await page.click(...at(last, 16 + 32 * 14, goal));
    const scored = Date.now();
    // The table's first row before: the default 100 of a fresh page.
    await page.waitFor('/^SCORE1\\s*=\\s*0*[1-9]\\d{5,}$/m.test(FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" }))', 10000, 'the high score written');
    figures.scoreWrittenAfterClickMs = Date.now() - scored;
    const score = (await readIni()).match(/^SCORE1\s*=\s*(\d+)$/m)[1];
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    figures.scoreToTabClosedMs = Date.now() - scored;
    await reopen('after the win');
    let ini = await readIni();
    check(/^PLAYER1\s*=\s*Player #1$/m.test(ini) && new RegExp(`^SCORE1\\s*=\\s*${score}$`, 'm').test(ini), `the high score outlived the closed tab (${score})`);
    await page.altKey('g');
    await sleep(300);
    await page.key('h');
    await waitWindows((w) => w.length === 2 && w[1].title === 'High Scores', 'the High Scores box');
    await sleep(300);
    await shot('11-high-scores');
    await page.key('Enter');
    await waitWindows((w) => w.length === 1, 'the High Scores box to close');

    // The browser's zoom keys are the browser's: the game's window keeps its factor. The
    // page made narrower moves the board to the middle again, a place only the close writes.
    const boardBefore = (await windows())[0];
    const iniBefore = await readIni();
    await page.eval(`(() => {
      window.__cancelled = [];
      window.addEventListener('keydown', (e) => { if (e.defaultPrevented) window.__cancelled.push(e.key); });
      return true;
    })()`);
    const ctrl = { key: 'Control', code: 'ControlLeft', windowsVirtualKeyCode: 17 };
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...ctrl, modifiers: 2 });
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: '-', code: 'Minus', windowsVirtualKeyCode: 189, modifiers: 2 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: '-', code: 'Minus', windowsVirtualKeyCode: 189, modifiers: 2 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...ctrl });
    await sleep(500);
    check((await page.eval('window.__cancelled.length')) === 0 && (await windows())[0].scale === boardBefore.scale,
      `Ctrl+Minus is the browser's, not the game's (the board stays at ${boardBefore.scale})`);
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1100, height: 1000, deviceScaleFactor: 1, mobile: false });
    const narrower = (await waitWindows((w) => w.length === 1 && w[0].x !== boardBefore.x, 'the board in the middle of a narrower page'))[0];
    check(Math.abs(narrower.x * 2 + narrower.width * narrower.scale - 1100) <= 2 * narrower.scale,
      `the board in the middle of the narrower page (x ${narrower.x})`);
    const windowX = (iniBefore.match(/^WindowX\s*=\s*(-?\d+)$/m) || [])[1];
    // The page hidden, as the browser tells it when another tab takes its place or before
    // it closes the tab; then the tab closed.
    // What reaches the storage from here on: whole files only, never the temporary file a
    // settings write makes and renames over the old one (a tab gone after that leaves it there).
    await page.eval(`(() => {
      window.__stored = [];
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function(value, key) { window.__stored.push(String(key)); return put.apply(this, arguments); };
      return true;
    })()`);
    await page.eval(`Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange')); true`);
    await page.waitFor(`(FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" }).match(/^WindowX\\s*=\\s*(-?\\d+)$/m) || [])[1] !== ${JSON.stringify(windowX)}`,
      5000, 'the close\'s settings written when hidden');
    const movedX = (await readIni()).match(/^WindowX\s*=\s*(-?\d+)$/m)[1];
    await page.waitFor('window.__stored.includes("/save/wopple/WOPPLE.INI")', 5000, 'the close\'s settings stored');
    const stored = await page.eval('window.__stored.join(" ")');
    check(!/\/\.[^/ ]+\.[A-Za-z0-9]{6}( |$)/.test(stored), `the hidden page stores whole files only (${stored})`);
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    ws = await reopen('after the narrower page');
    ini = await readIni();
    check(new RegExp(`^WindowX\\s*=\\s*${movedX}$`, 'm').test(ini), `the window's place outlived the closed tab (WindowX ${movedX}, was ${windowX})`);
    errors = await consoleErrors();
    check(errors.length === 0, `no errors on the new tab's console${errors.length ? ': ' + errors.join(' | ') : ''}`);

    // A tab whose process dies (no hiding, no close) before the browser's storage has kept
    // the game's last write: the storage held busy, the music switched off, the tab gone.
    // Only the page's journal can bring the setting back.
    check(/^Music\s*=\s*YES/m.test(await readIni()), 'the music is on before the tab dies');
    await page.eval(`(() => {
      const store = IDBFS.dbs['/save'].transaction([IDBFS.DB_STORE_NAME], 'readwrite').objectStore(IDBFS.DB_STORE_NAME);
      const hold = () => { store.count().onsuccess = hold; };
      hold();
      return true;
    })()`);
    await page.altKey('o');
    await sleep(300);
    await page.key('m');
    await page.waitFor('/^Music\\s*=\\s*NO/m.test(FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" }))', 5000, 'the music off written');
    const dead = page.targetId;
    page.send('Page.crash').catch(() => {});  // answers nothing: the tab is gone
    await sleep(500);
    await browser.send('Target.closeTarget', { targetId: dead });
    await reopen('after the tab died');
    check(/^Music\s*=\s*NO/m.test(await readIni()), 'the music switched off outlived the dead tab');
    const strays = (await page.eval('FS.readdir("/save/wopple").join(" ")')).split(' ').filter((f) => !['.', '..', 'WOPPLE.INI', 'RESUME.SAV', 'WOPPLE.DB'].includes(f));
    check(strays.length === 0, `no half-written files left behind by the closed tabs${strays.length ? ': ' + strays.join(' ') : ''}`);

    // Two tabs at once, a game in each: what one keeps, the other's writes leave alone.
    const first = g;
    const second = await openGamePage(browser, url, out);
    await second.navigate(url);
    await second.waitWindows((w) => w.length === 2 && w[0].menu > 0, 'the About box in a second tab', 60000);
    let syncs = await second.syncCount();
    await second.page.eval(`FS.writeFile('/save/second-tab.sav', 'the second tab'); true`);
    await second.synced(syncs, 'the second tab\'s file kept');
    syncs = await first.syncCount();
    await first.page.eval(`FS.writeFile('/save/first-tab.sav', 'the first tab'); true`);
    await first.synced(syncs, 'the first tab\'s file kept');
    await reopen('a third tab');
    const both = [await g.readFile('/save/first-tab.sav'), await g.readFile('/save/second-tab.sav')];
    check(both[0] === 'the first tab' && both[1] === 'the second tab', `two tabs keep each other's files (${JSON.stringify(both)})`);
  } finally {
    try {
      fs.writeFileSync(path.join(out, 'console.txt'), (await page.eval('window.__console')).join('\n') + '\n');
    } catch (e) { /* the page is gone */ }
    fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    await browser.close();
    server.close();
  }
}

// The page as a web player meets it, in a browser of its own each time where the cache
// matters: the first visit at 10 Mbit/s, a phone, the browser's keys, the factors chosen,
// the failures explained, a game taken home as a file and back, offline after one visit.
// A whole game of two computers as its code (wopple-cli simulate --games 1 --code --seed 3).
const REPLAY_CODE =
  'AcgCFAUAAICAswQxjmzu0G6QB3LZElRIoRCCIsG_gHix0IVdj0SulwghV2xMZbdq_Vkk-lUyl4u_ppwQl_Rxt7U3hkOV7cGdN3HHCWRU3CNGFfQQl2vHfDS0pS0Zlp-zXn52PR2AtX0ghf-hNI2r0I3DAlNV0f4ug3oLzoHH2275jR4M8gvFeKY3xTShrZ1HK4RoTsNCgXAlQgk5Zajs7CMuZWPZPtZO9RAyxEuOjcip6EL-Ym6TxrqUOt_IO0vO5sz1I-eqhJ_jXA7tr1FYQkEPgnATMcS5eEHsK_F32ktuqLsE5KXRb5S1GQQb_IxprfsOlZqdni6rTSuFH8bwetd4aaItF316LKihDKHpgHyjLVcMbYvTvjwN3WlJ_SaT-fiSUWXL2dAk23Z2_XckJlXRHbypSoyt0-NbnDGo9li_wjcEplFRrw';

async function webPlayer() {
  const site2 = site;
  const loadTimeout = 60000;
  const launch = async (serverOptions = {}) => {
    const server = await serve(site2, serverOptions);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const browser = await Browser.launch({ width: 1280, height: 1000 });
    return { server, url, browser };
  };
  const firstWindows = (g) => g.waitWindows((w) => w.length === 2 && w[0].menu > 0, 'the About box over the main window', loadTimeout);

  // The first visit over a 10 Mbit/s line: what goes over it before the first picture (at
  // most 2 MB), and when that comes (a figure).
  {
    const { server, url, browser } = await launch();
    try {
      const g = await openGamePage(browser, url, out);
      const finished = [];
      let navigationAt = null;
      browser.on((msg) => {
        if (msg.sessionId !== g.page.sessionId) return;
        if (msg.method === 'Network.requestWillBeSent' && msg.params.type === 'Document' && navigationAt === null) navigationAt = msg.params.timestamp;
        if (msg.method === 'Network.loadingFinished') finished.push({ at: msg.params.timestamp, bytes: msg.params.encodedDataLength });
      });
      await g.page.send('Network.enable');
      await g.page.send('Network.setCacheDisabled', { cacheDisabled: true });
      await g.page.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
      await g.navigate(url);
      await firstWindows(g);
      const firstFrame = await g.page.eval('Module.woppleFirstFrame');
      const before = finished.filter((f) => f.at <= navigationAt + firstFrame / 1000);
      figures.firstFrameAt10MbitMs = Math.round(firstFrame);
      figures.bytesBeforeFirstFrame = before.reduce((n, f) => n + f.bytes, 0);
      figures.requestsBeforeFirstFrame = before.length;
      check(figures.bytesBeforeFirstFrame <= 2e6, `at most 2 MB before the first picture (${figures.bytesBeforeFirstFrame} bytes in ${before.length} requests)`);
      // A figure, not a check: a time depends on the machine's load (the bytes do not).
      console.log(`figure: the first picture ${figures.firstFrameAt10MbitMs} ms after the start at 10 Mbit/s`);
      // The sounds follow; the song of a theme not played stays where it is.
      await g.page.waitFor('FS.analyzePath("/wopple/DICEROLL.WAV").exists && FS.analyzePath("/wopple/SONG1.MID").exists', 30000, 'the effects and the theme\'s song after the first picture');
      check(!(await g.page.eval('FS.analyzePath("/wopple/SONG5.MID").exists')), 'another theme\'s song is not fetched');
    } finally {
      await browser.close();
      await server.shutDown();
    }
  }

  // A game code in the address, …/#replay=CODE, opens the replay viewer on the game's start
  // (wopple-cli simulate --games 1 --code --seed 3: a whole game of two computers); End shows
  // its last position; another code opened in the tab starts the page again, and a damaged
  // one says so.
  {
    const { server, url, browser } = await launch();
    try {
      const r = await openGamePage(browser, url, out);
      await r.navigate(url + '#replay=' + REPLAY_CODE);
      await firstWindows(r);
      await r.page.key('Enter');  // About
      const [main] = await r.waitWindows((w) => w.length === 1, 'the viewer after the About box', loadTimeout);
      const lineRect = clientRect(main, 176, 235, 438, 250);
      const lineShown = (img) => {
        const l = regionStats(img, lineRect);  // white text, smoothed, on black
        return l.share(0x000000) > 0.5 && l.distinct > 3;
      };
      let start = await r.shot('25-replay-start');
      for (let i = 0; i < 50 && !lineShown(start); i++) await sleep(100), start = await r.shot('25-replay-start');
      check(lineShown(start), 'the viewer\'s line shows under the board');
      await r.page.key('End');
      const track = clientRect(main, 32, 32, 448, 224);
      let end = await r.shot('25-replay-end');
      for (let i = 0; i < 50 && sameRegion(start, end, track) === 0; i++) await sleep(100), end = await r.shot('25-replay-end');
      check(sameRegion(start, end, track) > 500 && (await r.windows()).length === 1, 'End shows the game\'s last position, no box and no new game');
      await r.page.key('Home');
      let back = await r.shot('25-replay-home');
      for (let i = 0; i < 50 && sameRegion(start, back, track) !== 0; i++) await sleep(100), back = await r.shot('25-replay-home');
      check(sameRegion(start, back, track) === 0, 'Home shows the start again');
      await r.navigate(url + '#replay=AQIDBAUG');
      await r.waitWindows((w) => w.length === 2 && w[1].title === 'Wopple?', 'the page started again for the other code', loadTimeout);
      await r.page.key('Enter');  // About
      await r.waitWindows((w) => w.length === 2 && w[1].title === 'Game Code', 'the damaged code\'s box');
      check(true, 'a damaged code in the address is said to be one');

      // The history in the page's storage: a game left for a new one after a move is kept,
      // History opens it in the viewer, and it is still there after a reload. The move is the
      // person's, a roll and Move for me, asked again while the dice still shake.
      await r.page.key('Enter');  // the code's box
      // Keys go to the box once it has the keyboard.
      await r.waitWindows((w) => w.length === 2 && w[1].title === 'New Game' && w[1].focus, 'the New Game box after the code\'s, with the keyboard');
      await r.page.key('Enter');  // a person against the computer
      await r.waitWindows((w) => w.length === 1 && w[0].focus, 'the game against the computer');
      await r.page.waitFor('FS.analyzePath("/save/wopple/RESUME.SAV").exists', 30000, 'the game under way');
      const squares = 'Array.from(FS.readFile("/save/wopple/RESUME.SAV").subarray(234, 324)).join()';
      const squaresBefore = await r.page.eval(squares);
      const board = (await r.windows())[0];
      await r.page.click(...r.at(board, 240, 128));  // roll
      for (let i = 0; i < 40 && (await r.page.eval(squares)) === squaresBefore; i++) {
        await r.page.altKey('g');
        await sleep(300);
        await r.page.key('m');  // Move for me
        await sleep(1000);
      }
      check((await r.page.eval(squares)) !== squaresBefore, 'a stone moved in the game left');
      const watchNewest = async (what) => {
        await r.page.altKey('g');
        await sleep(300);
        await r.page.key('y');  // History, a menu of its own
        await sleep(300);
        await r.page.key('g');  // Games…
        await r.waitWindows((w) => w.length === 2 && w[1].title === 'History', `the History box ${what}`);
        await r.page.key('Enter');  // Watch
        await r.waitWindows((w) => w.length === 1, `the viewer from the History box ${what}`);
        let img = await r.shot('26-history-viewer');
        for (let i = 0; i < 50 && !lineShown(img); i++) await sleep(100), img = await r.shot('26-history-viewer');
        return lineShown(img);
      };
      await r.page.altKey('g');
      await sleep(300);
      await r.page.key('n');
      await r.waitWindows((w) => w.length === 2 && w[1].title === 'Start New Game', 'the new game question');
      await r.page.key('Enter');
      await r.waitWindows((w) => w.length === 2 && w[1].title === 'New Game', 'the New Game box');
      check(await r.page.eval('FS.analyzePath("/save/wopple/WOPPLE.DB").exists'), 'the game left is kept in the page\'s history');
      await r.page.key('Enter');
      await r.waitWindows((w) => w.length === 1, 'the new game');
      check(await watchNewest('after the game'), 'History opens the kept game in the viewer');
      const syncs = await r.syncCount();
      await r.page.key('Escape');
      await r.synced(syncs - 1, 'the history in the browser\'s storage');
      await r.navigate(url);  // the page again, without the code in its address
      await sleep(500);
      await r.waitWindows((w) => w.length === 2 && w[1].title === 'Wopple?', 'the About box after the reload', loadTimeout);
      await r.page.key('Enter');
      await r.waitWindows((w) => w.length === 1, 'the game in progress after the reload');
      check(await watchNewest('after the reload'), 'the history outlives a reload');
      const errors = await r.consoleErrors();
      check(errors.length === 0, `no errors on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
    } finally {
      await browser.close();
      await server.shutDown();
    }
  }

  // The browser's wishes for less motion and more contrast (the system's, as the browser
  // passes them on), on a fresh page's storage: a first visit plays Fast Game on the wooden
  // board, or the high-contrast board; what the player then chooses in the game stays, also
  // when the page comes back with the same wishes.
  const reducedMotion = { name: 'prefers-reduced-motion', value: 'reduce' };
  const moreContrast = { name: 'prefers-contrast', value: 'more' };
  for (const { what, features, fast, contrast } of [
    { what: 'no wishes', features: [], fast: false, contrast: false },
    { what: 'less motion', features: [reducedMotion], fast: true, contrast: false },
    { what: 'more contrast', features: [moreContrast], fast: false, contrast: true },
    { what: 'both', features: [reducedMotion, moreContrast], fast: true, contrast: true },
  ]) {
    const { server, url, browser } = await launch();
    try {
      const p = await openGamePage(browser, url, out);
      await p.page.send('Emulation.setEmulatedMedia', { features });
      const wishes = async () => p.page.eval('[matchMedia("(prefers-reduced-motion: reduce)").matches, matchMedia("(prefers-contrast: more)").matches].join()');
      const readIni = async () => (await p.readFile('/save/wopple/WOPPLE.INI')) || '';
      await p.navigate(url);
      await firstWindows(p);
      check((await wishes()) === `${fast},${contrast}`, `${what}: the page sees the wishes (${await wishes()})`);
      await p.page.key('Enter');  // About
      await p.waitWindows((w) => w.length === 2 && w[1].title === 'New Game', `${what}: the New Game box`);
      await p.page.key('Enter');
      const [main] = await p.waitWindows((w) => w.length === 1, `${what}: the game`);
      const board = clientRect(main, 0, 0, main.width, main.height);
      // The board as it is now, once two looks agree (the person's turn waits for a roll).
      const settled = async (name) => {
        await p.page.move(...p.at(main, 240, 8));
        let a = await p.shot(name), b;
        for (let i = 0; i < 50; i++, a = b) {
          await sleep(200);
          b = await p.shot(name);
          if (sameRegion(a, b, board) === 0) return b;
        }
        throw new Error(`${what}: the board never settled`);
      };
      const chooseTheme = async (letter, id) => {
        await p.page.altKey('o');
        await sleep(300);
        await p.page.key('b');
        await sleep(300);
        await p.page.key(letter);
        await p.page.waitFor(`/^Board\\s*=\\s*${id}$/m.test(FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" }))`, 10000, `${what}: Board=${id} written`);
      };
      const first = await settled(`27-first-${what.replace(/ /g, '-')}`);
      await chooseTheme('h', 7);  // Options, Board Theme, High Contrast
      const highContrast = await settled('27-high-contrast');
      const differ = sameRegion(first, highContrast, board);
      check(contrast ? differ === 0 : differ > 1000, `${what}: the first board is ${contrast ? '' : 'not '}the high-contrast one (${differ} pixels differ from it)`);
      await chooseTheme('w', 1);  // Options, Board Theme, Wopple: the player's choice
      const chosen = await settled('27-chosen');
      // Options, Fast Game turns the game's setting over and writes it at once.
      await p.page.altKey('o');
      await sleep(300);
      await p.page.key('f');
      const toggled = fast ? 'NO' : 'YES';
      await p.page.waitFor('/^Fast\\s*=/m.test(FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" }))', 10000, `${what}: Fast Game written`);
      const written = (await readIni()).match(/^Fast\s*=\s*(\w*)$/m)[1];
      check(written === toggled, `${what}: Fast Game was ${fast ? 'on' : 'off'} at the first visit (Options, Fast Game writes ${written})`);
      await p.synced((await p.syncCount()) - 1, `${what}: the settings in the browser's storage`);

      // The page again, with the same wishes: the player's choices are the game's.
      await p.navigate(url);
      await sleep(500);
      await firstWindows(p);
      check((await wishes()) === `${fast},${contrast}`, `${what}: the wishes after the reload`);
      const ini = await readIni();
      check(/^Board\s*=\s*1$/m.test(ini) && new RegExp(`^Fast\\s*=\\s*${toggled}$`, 'm').test(ini), `${what}: the player's theme and pace are kept (Board=1, Fast=${toggled})`);
      await p.page.key('Enter');  // About
      await p.waitWindows((w) => w.length === 1, `${what}: the game in progress after the reload`);
      const again = await settled('27-again');
      const differAgain = sameRegion(chosen, again, board);
      check(differAgain === 0, `${what}: the board the player chose after the reload (${differAgain} pixels differ)`);
      const errors = await p.consoleErrors();
      check(errors.length === 0, `${what}: no errors on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
    } finally {
      await browser.close();
      await server.shutDown();
    }
  }

  const { server, url, browser } = await launch();
  try {
    // The automatic factor: the largest whole one that fits (the main window is 480 x 276 on the page).
    const factors = {};
    for (const [w, h, want] of [[1366, 657, 2], [1000, 600, 2], [1600, 1000, 3], [800, 600, 1]]) {
      const g = await openGamePage(browser, url, out);
      await g.page.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: 1, mobile: false });
      await g.navigate(url);
      const ws = await firstWindows(g);
      factors[`${w}x${h}`] = ws[0].scale;
      if (w === 1366) await sleep(500), await g.shot('20-1366x657');
      check(ws[0].scale === want, `at ${w} x ${h} the board takes factor ${ws[0].scale} (${want} fits)`);
      await browser.send('Target.closeTarget', { targetId: g.page.targetId });
    }
    figures.factors = factors;

    // A phone held upright, 390 x 844 at 3 device pixels a CSS pixel, with touch.
    const g = await openGamePage(browser, url, out);
    const page = g.page;
    await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await g.navigate(url);
    let ws = await firstWindows(g);
    const [cw, ch] = await page.eval('[canvas.width, canvas.height]');
    const main = ws[0];
    const right = main.x + main.width * main.scale, bottom = main.y + (main.menu + main.height) * main.scale;
    check(cw === 1170 && ch === 2532, `the phone's canvas has the screen's own pixels (${cw} x ${ch})`);
    check(main.x >= 0 && right <= cw && main.y >= 0 && bottom <= ch && main.scale === 2,
      `the whole board on the phone at factor ${main.scale} (${main.x}..${right} of ${cw})`);
    const img = await g.shot('21-phone');
    // Both homes' stones: the home columns at either end of the board, drawn (not the page's colour).
    const ratio = 3;
    for (const hx of [16, 464]) {
      const px = Math.round((main.x + hx * main.scale) / ratio), py = Math.round((main.y + (main.menu + 128) * main.scale) / ratio);
      check(img.pixel(px * ratio, py * ratio) !== PAGE, `the home at x ${hx} is on the phone's screen`);
    }
    const tap = async (x, y) => {
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x / ratio, y: y / ratio }] });
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    const closeButton = (w) => [w.x + w.width * w.scale - w.caption / 2, w.y - w.caption / 2];
    check(ws[1].caption / ratio >= 40, `a caption bar a finger can use (${ws[1].caption / ratio} CSS pixels)`);
    // About: OK, then New Game: OK, by taps.
    await tap(ws[1].x + ws[1].width * ws[1].scale / 2, ws[1].y + (ws[1].height - 15) * ws[1].scale);
    ws = await g.waitWindows((w) => w.length === 2 && w[1].height !== ws[1].height, 'the New Game box on the phone');
    await page.key('Enter');
    await g.waitWindows((w) => w.length === 1, 'the game on the phone');
    // The Rules, closed by a tap on the close button of their caption bar.
    await page.altKey('h');
    await sleep(300);
    await page.key('r');
    ws = await g.waitWindows((w) => w.length === 2 && w[1].caption > 0, 'the Rules on the phone');
    const rules = ws[1];
    await sleep(300);
    await g.shot('22-phone-rules');
    check(rules.x >= 0 && rules.x + rules.width * rules.scale <= cw, `the Rules fit the phone (${rules.x}..${rules.x + rules.width * rules.scale})`);
    await tap(...closeButton(rules));
    await g.waitWindows((w) => w.length === 1, 'the Rules to close at a tap on their close button');
    check(true, 'the Rules close at a tap on their close button');
    // A box closes by its close button as by its Cancel.
    await page.altKey('g');
    await sleep(300);
    await page.key('s');
    ws = await g.waitWindows((w) => w.length === 2 && w[1].title === 'Save As', 'the Save box on the phone');
    await tap(...closeButton(ws[1]));
    await g.waitWindows((w) => w.length === 1, 'the Save box to close at a tap on its close button');
    check(true, 'the Save box closes at a tap on its close button');
    await browser.send('Target.closeTarget', { targetId: page.targetId });

    // The browser's keys: not cancelled by the page, not seen by the game.
    const k = await openGamePage(browser, url, out);
    await k.navigate(url);
    ws = await firstWindows(k);
    await k.page.eval(`(() => {
      window.__cancelled = [];
      window.addEventListener('keydown', (e) => { if (e.defaultPrevented) window.__cancelled.push(e.key); });
      return true;
    })()`);
    const press = async (key, code, vk, modifiers = 0) => {
      await k.page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code, windowsVirtualKeyCode: vk, modifiers });
      await k.page.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: vk, modifiers });
    };
    await press('f', 'KeyF', 70, 2);      // Ctrl+F
    await press('F12', 'F12', 123);
    await press('ArrowLeft', 'ArrowLeft', 37, 1);  // Alt+Left
    await press('r', 'KeyR', 82, 2);      // Ctrl+R
    await press('F5', 'F5', 116);
    await press('=', 'Equal', 187, 2);    // Ctrl+Plus: the browser's zoom
    await sleep(300);
    // The browser acts on what the page leaves alone (a headless browser has no reload key
    // of its own, so the test sees the page let them go, not the reload).
    const cancelled = await k.page.eval('(window.__cancelled || []).join(" ")');
    check(cancelled === '', `F5, Ctrl+R, Ctrl+F, F12, Alt+Left and Ctrl+Plus reach the browser uncancelled (cancelled: ${cancelled || 'none'})`);
    // The game's own keys are still the game's: F6 shows its box.
    await k.page.key('Enter');
    const next = await k.waitWindows((w) => w.length === 1 || w[1].title !== 'Wopple?', 'the game or the New Game box after the reload');
    if (next.length === 2) await k.page.key('Enter');
    await k.waitWindows((w) => w.length === 1, 'the game after the reload');
    await k.page.key('F6');
    await k.waitWindows((w) => w.length === 2 && w[1].title === 'Information', 'F6\'s box');
    const gameKeys = await k.page.eval('window.__cancelled.join(" ")');
    check(/^(Enter )+F6$/.test(gameKeys), `Enter and F6 are still the game's (${gameKeys})`);
    await browser.send('Target.closeTarget', { targetId: k.page.targetId });

    // A game taken home as a file and brought back: the same board.
    const d = await openGamePage(browser, url, out);
    const downloads = path.join(out, 'downloads');
    fs.mkdirSync(downloads, { recursive: true });
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = new Promise((resolve) => browser.on((msg) => {
      if (msg.method === 'Browser.downloadWillBegin') d.suggested = msg.params.suggestedFilename;
      if (msg.method === 'Browser.downloadProgress' && msg.params.state === 'completed') resolve();
    }));
    await d.navigate(url);
    ws = await firstWindows(d);
    const start = ws[0];
    await d.page.key('Enter');
    const ng = await d.waitWindows((w) => w.length === 1 || w[1].height !== ws[1].height, 'the New Game box or the game');
    if (ng.length === 2) await d.page.key('Enter');
    await d.waitWindows((w) => w.length === 1, 'the game');
    await d.page.send('Page.setInterceptFileChooserDialog', { enabled: true });
    const openFile = async (file) => {
      const chooser = new Promise((resolve) => browser.on((msg) => {
        if (msg.sessionId === d.page.sessionId && msg.method === 'Page.fileChooserOpened') resolve(msg.params);
      }));
      await d.page.altKey('g');
      await sleep(300);
      await d.page.key('o');
      await d.waitWindows((w) => w.length === 2, 'the question before the file');
      await d.page.key('Enter');
      const opened = await chooser;
      await d.page.send('DOM.getDocument');
      await d.page.send('DOM.setFileInputFiles', { files: [file], backendNodeId: opened.backendNodeId });
      await d.waitWindows((w) => w.length === 1, 'the file loaded');
      await d.page.move(...d.at(start, 240, 8));
      await sleep(1500);
    };
    // A saved game of this computer's (one move from the person's win) comes in through the
    // browser's file picker.
    const fixture = path.join(downloads, 'fixture.sav');
    fs.writeFileSync(fixture, Buffer.from(lastMoveGame()));
    await openFile(fixture);
    const home = await d.shot('23-from-a-file');
    await d.page.altKey('g');
    await sleep(300);
    await d.page.key('d');
    await done;
    const file = fs.readFileSync(path.join(downloads, d.suggested));
    check(file.equals(Buffer.from(lastMoveGame())), `the game downloaded is the saved game it came from, byte for byte (${d.suggested}, ${file.length} bytes)`);
    await d.page.altKey('g');
    await sleep(300);
    await d.page.key('n');
    ws = await d.waitWindows((w) => w.length === 2, 'the new game question');
    await d.page.key('Enter');
    await d.waitWindows((w) => w.length === 2 && w[1].title !== ws[1].title, 'the New Game box');
    await d.page.key('Enter');
    await d.waitWindows((w) => w.length === 1, 'a new game');
    await d.page.move(...d.at(start, 240, 8));
    await sleep(1000);
    const fresh = await d.shot('24-new-game');
    const whole = clientRect(start, 0, 0, start.width, start.height);
    check(sameRegion(home, fresh, whole) > 1000, 'a new game shows another board');
    await openFile(path.join(downloads, d.suggested));
    const back = await d.shot('24-brought-back');
    const differ = sameRegion(home, back, whole);
    check(differ === 0, `the downloaded game opened again shows the same board (${differ} pixels differ)`);
    const errors = await d.consoleErrors();
    check(errors.length === 0, `no errors on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
    await browser.send('Target.closeTarget', { targetId: d.page.targetId });

    // Offline after one visit: the page's copy starts it.
    const o = await openGamePage(browser, url, out);
    await o.navigate(url);
    await firstWindows(o);
    await o.page.waitFor('navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready.then(() => false)', 1000).catch(() => {});
    await o.page.waitFor('(async () => { const r = await navigator.serviceWorker.ready; return !!r.active; })()', 30000, 'the service worker');
    await o.page.waitFor(`(async () => (await caches.keys()).length > 0 && (await (await caches.open((await caches.keys())[0])).keys()).length >= 10)()`, 30000, 'the page kept for offline play');
    await server.shutDown();
    await o.page.send('Page.reload', { ignoreCache: false });
    await sleep(500);
    await firstWindows(o);
    check(true, 'offline, the page starts from its own copy');
  } finally {
    await browser.close();
    await server.shutDown().catch(() => {});
  }

  // The failures, each with its message in place of the loading text.
  const failures = [
    ['no WebAssembly', {}, 'delete window.WebAssembly;', /no WebAssembly/],
    ['the data missing', { broken: { '/wopple.data': null } }, '', /wopple\.data did not load/],
    ['a damaged program', { broken: { '/wopple.wasm': Buffer.from('\0asm broken') } }, '', /stopped while starting/],
  ];
  for (const [what, options, script, want] of failures) {
    const { server: s2, url: u2, browser: b2 } = await launch(options);
    try {
      const f = await openGamePage(b2, u2, out);
      if (script) await f.page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
      await f.navigate(u2);
      await f.page.waitFor(`(document.getElementById('status') || {}).className === 'failed'`, 30000, `the message for ${what}`);
      const text = await f.page.eval(`document.getElementById('heading').textContent + ': ' + document.getElementById('detail').textContent`);
      await f.shot(`25-${what.replace(/\W+/g, '-')}`);
      check(want.test(text), `${what}: "${text.replace(/\s+/g, ' ').trim()}"`);
    } finally {
      await b2.close();
      await s2.shutDown();
    }
  }
  // JavaScript off: the page's own line.
  {
    const { server: s3, url: u3, browser: b3 } = await launch();
    try {
      const f = await openGamePage(b3, u3, out);
      await f.page.send('Emulation.setScriptExecutionDisabled', { value: true });
      await f.navigate(u3);
      await sleep(1500);
      const { root } = await f.page.send('DOM.getDocument', { depth: -1 });
      const { outerHTML } = await f.page.send('DOM.getOuterHTML', { nodeId: root.nodeId });
      await f.shot('25-no-javascript');
      check(/<noscript>\s*<p>[^<]*needs JavaScript/.test(outerHTML) && /<noscript><style>#heading/.test(outerHTML),
        'without JavaScript the page says it needs it, in place of the loading text');
    } finally {
      await b3.close();
      await s3.shutDown();
    }
  }
}

main().then(() => webPlayer()).then(() => {
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(`PASS: ${JSON.stringify(figures)}`);
}).catch((e) => {
  console.error(`FAIL: ${e.message}`);
  process.exit(1);
});
