// A whole game in the page, played as a person at the keyboard would play it against the
// computer, with sound and music on: the person rolls with Space, jumps to a stone with Tab,
// lifts it with Space, jumps to a square it may go to with Tab and puts it down with Space,
// steadily, as fast as a quick player. Part way through the game is saved; it is played to
// the "Game Over" box; the tab is closed at once; a new tab loads the saved game, which must
// be the very record that was saved, and plays on from it. The page's console must stay
// free of errors throughout, and the song and the effects must reach the browser's output.
// (A person's win and its score across a closed tab are in page_test.js, from a game one
// move from the end.)
// It takes some minutes (the game's own animations set the pace), so it is not part of
// `make web-test`: `make web-play` runs it.
// Usage: node whole_game.js SITE_DIR OUT_DIR   (screenshots, boxes seen and figures in OUT_DIR)
'use strict';
const fs = require('fs');
const path = require('path');
const { Browser, sleep } = require('./cdp');
const { serve } = require('./serve');
const { openGamePage } = require('./game_page');

const [site, out] = process.argv.slice(2);
fs.mkdirSync(out, { recursive: true });
const SAVE_AFTER_MS = 90000, GAME_LIMIT_MS = 30 * 60000, PLAY_ON_MS = 45000;
const figures = { boxes: {} };
const log = [];

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
}

function note(line) {
  log.push(`${new Date().toISOString().slice(11, 19)} ${line}`);
  console.log(line);
}

// The loudest sample the mixer hands the browser, kept in the page from now on.
const PEAK_METER = `(() => {
  const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode, mix = node && node.onaudioprocess;
  if (!mix || node.__metered) return !!mix;
  window.__peak = 0;
  window.__loudBuffers = 0;
  window.__clipped = 0;
  node.onaudioprocess = function(e) {
    const r = mix.call(this, e);
    const d = e.outputBuffer.getChannelData(0);
    let peak = 0;
    for (let i = 0; i < d.length; i++) {
      const v = Math.abs(d[i]);
      if (v > peak) peak = v;
      if (v >= 0.999) window.__clipped++;
    }
    window.__peak = Math.max(window.__peak, peak);
    if (peak > 0.01) window.__loudBuffers++;
    return r;
  };
  node.__metered = true;
  return true;
})()`;

async function startGame(g) {
  await g.waitWindows((w) => w.length === 2 && w[0].menu > 0, 'the About box over the main window', 60000);
  await g.page.key('Enter');  // About: OK
  await g.waitWindows((w) => w.length === 2 && w[1].title === 'New Game', 'the New Game box');
  await g.page.key('Enter');  // a person against the computer
  return (await g.waitWindows((w) => w.length === 1, 'the game'))[0];
}

async function save(g, game, name) {
  const syncs = await g.syncCount();
  await g.page.altKey('g');
  await sleep(300);
  await g.page.key('s');
  await g.waitWindows((w) => w.length === 2 && w[1].title === 'Save As', 'the Save box');
  await g.page.type(name);
  await g.page.key('Enter');
  const ws = await g.waitWindows((w) => w.length === 1 || w.length > 2 || w[1].title !== 'Save As', 'the Save box to close or ask');
  if (ws.length > 1) await g.page.key('Enter');  // create it
  await g.waitWindows((w) => w.length === 1, 'the Save box to close');
  await g.page.waitFor(`FS.analyzePath("/save/${name}.sav").exists`, 10000, `the saved game ${name}`);
  await g.synced(syncs, `${name} to reach the browser's storage`);
  return g.readBytes(`/save/${name}.sav`);
}

// The person's play at the keyboard (Tab and Space) until stop() says so, looking at every
// box that opens. onRoll(g, seen) runs whenever the person could roll. Returns at the New
// Game box that follows a game's end.
async function play(g, game, { stop, onRoll }) {
  const seen = { keys: 0, rolls: 0, gameOver: null };
  // Before the first roll the board shows the dice cursor and the rest of the window
  // another; both only once the window has the focus back from the box before.
  let dieCursor, offBoard;
  const settled = async (x, y) => {
    await g.page.move(...g.at(game, x, y));
    for (let last = null; ;) {
      await sleep(250);
      const c = await g.cursor();
      if (c === last) return c;
      last = c;
    }
  };
  for (let tries = 0; ; tries++) {
    dieCursor = await settled(240, 128);
    offBoard = await settled(240, 8);  // off the board: the keys lead from now on
    if (dieCursor !== offBoard && dieCursor === (await settled(240, 128)) && offBoard === (await settled(240, 8))) break;
    if (tries === 50) throw new Error('the board shows no cursor of its own');
    await sleep(100);
  }
  // A key, and then the game's handling of it: the program has gone back to waiting for
  // input and stays there (its animations sleep, and every sleep counts as a wait).
  const waits = async () => g.page.eval('Module._wopple_waits()');
  const press = async (key) => {
    const w0 = await waits();
    await g.page.key(key);
    seen.keys++;
    const end = Date.now() + 5000;
    for (let last = w0; Date.now() < end;) {
      await sleep(150);
      const w = await waits();
      if (w > w0 && w === last) return;
      last = w;
    }
  };
  let onStone = null, justRolled = false;
  let boxSince = 0, lastShot = Date.now(), shots = 0;
  while (!(await stop(seen))) {
    const ws = await g.windows();
    if (ws.length > 1) {
      const box = ws[ws.length - 1];
      if (!boxSince) {
        boxSince = Date.now();
        figures.boxes[box.title] = (figures.boxes[box.title] || 0) + 1;
        note(`box "${box.title}"`);
        if (figures.boxes[box.title] <= 2) await g.shot(`box-${box.title.replace(/\W+/g, '-')}-${figures.boxes[box.title]}`);
      }
      if (box.title === 'Game Over') {
        seen.gameOver = await g.shot(`game-over-${figures.boxes[box.title]}`);
        await sleep(1000);
        await g.page.key('Enter');
        boxSince = 0;
        await sleep(500);
        continue;
      }
      if (box.title === 'New Game') return seen;
      // Timed boxes ("Information") close by themselves; anything else is answered.
      if (box.title !== 'Information' || Date.now() - boxSince > 8000) {
        await g.page.key('Enter');
        boxSince = 0;
      }
      justRolled = false;
      await sleep(300);
      continue;
    }
    boxSince = 0;
    if (Date.now() - lastShot > 30000) {
      lastShot = Date.now();
      await g.shot(`progress-${++shots}`);
      note(`${seen.rolls} rolls, ${seen.keys} keys`);
    }
    await press('Tab');
    const c = await g.cursor();
    // The first look at a stone after the person's own roll: the cursor that may lift.
    if (justRolled && onStone === null && c !== dieCursor && c !== offBoard) onStone = c;
    justRolled = false;
    if (c === dieCursor) {
      seen.rolls++;
      if (onRoll) await onRoll(g, seen);
      if ((await g.windows()).length > 1) continue;
      await press(' ');
      justRolled = true;
      await sleep(300);
    } else if (c !== onStone) {
      await sleep(300);  // the computer's turn
    } else {
      // Lift the stone and jump to the first square it may go to; a stone that has none
      // (the marker stays on it) goes back with Escape, and Tab finds the next one.
      await press(' ');
      await press('Tab');
      const to = await g.cursor();
      await press(to === offBoard || to === onStone ? 'Escape' : ' ');
      await sleep(200);
    }
  }
  return seen;
}

async function main() {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await Browser.launch({ width: 1280, height: 1000 });
  let g;
  try {
    g = await openGamePage(browser, url, out);
    await g.navigate(url);
    let game = await startGame(g);
    check(/^Music\s*=\s*YES/m.test(await g.readFile('/save/wopple/WOPPLE.INI') || 'Music=YES'), 'music is on');

    // The game, saved once part way through, played to its end.
    const started = Date.now();
    let saved = null, savedShot = null;
    const seen = await play(g, game, {
      stop: async (s) => Date.now() - started > GAME_LIMIT_MS,
      onRoll: async (gg, s) => {
        if (s.rolls === 1) await gg.page.eval(PEAK_METER);
        if (saved || Date.now() - started < SAVE_AFTER_MS) return;
        saved = await save(gg, game, 'whole');
        savedShot = await gg.shot('1-saved');
        figures.savedAfterSeconds = Math.round((Date.now() - started) / 1000);
        note(`saved after ${figures.savedAfterSeconds} s`);
      },
    });
    figures.gameSeconds = Math.round((Date.now() - started) / 1000);
    figures.personKeys = seen.keys;
    figures.personRolls = seen.rolls;
    check(seen.gameOver !== null, `the game came to its end in ${figures.gameSeconds} s (${seen.rolls} rolls by the person, ${seen.keys} keys)`);
    check(saved !== null && saved.split(',').length === 324, 'the game was saved part way through');
    await g.shot('2-new-game-after');
    figures.peak = +(await g.page.eval('window.__peak || 0')).toFixed(3);
    figures.loudBuffers = await g.page.eval('window.__loudBuffers || 0');
    figures.clippedSamples = await g.page.eval('window.__clipped || 0');
    check(figures.peak > 0.01, `sound reached the browser's output (peak ${figures.peak}, ${figures.loudBuffers} loud buffers)`);
    const scores = (await g.readFile('/save/wopple/WOPPLE.INI')).match(/^\[Scores\][^[]*/m);
    figures.scores = scores ? scores[0].trim() : '';
    check((await g.consoleErrors()).length === 0, 'no errors on the console during the game');
    fs.writeFileSync(path.join(out, 'console-1.txt'), (await g.console()).join('\n') + '\n');

    // The tab closed at once, with the New Game box up; a new tab loads the saved game.
    await browser.send('Target.closeTarget', { targetId: g.page.targetId });
    note('tab closed');
    await sleep(1000);
    g = await openGamePage(browser, url, out);
    await g.navigate(url);
    game = await startGame(g);
    const settings = await g.readFile('/save/wopple/WOPPLE.INI');
    check(figures.scores === '' || settings.includes(figures.scores), 'the high scores outlived the closed tab');
    await g.page.altKey('g');
    await sleep(300);
    await g.page.key('l');
    let ws = await g.waitWindows((w) => w.length === 2, 'the Load box');
    if (ws[1].title !== 'Open') {
      await g.page.key('Enter');  // the game in play will be lost: proceed
      ws = await g.waitWindows((w) => w.length === 2 && w[1].title === 'Open', 'the Load box');
    }
    await g.page.type('whole');
    await g.page.key('Enter');
    await g.waitWindows((w) => w.length === 1, 'the Load box to close');
    await g.page.move(...g.at(game, 240, 8));
    await sleep(1500);
    const loadedShot = await g.shot('3-loaded');
    let differ = 0;
    for (let y = game.y; y < game.y + (game.menu + game.height) * game.scale; y++)
      for (let x = game.x; x < game.x + game.width * game.scale; x++) if (savedShot.pixel(x, y) !== loadedShot.pixel(x, y)) differ++;
    figures.loadedPixelsDiffering = differ;
    const again = await save(g, game, 'wholeagain');
    check(again === saved, `the loaded game is the one saved (the same ${saved.split(',').length} bytes when saved again; ${differ} pixels differ from the saved picture)`);

    // And it plays on.
    const onFrom = Date.now();
    const more = await play(g, game, { stop: async () => Date.now() - onFrom > PLAY_ON_MS });
    figures.playedOnKeys = more.keys;
    await g.shot('4-played-on');
    const errors = await g.consoleErrors();
    check(errors.length === 0, `no errors on the console after the load${errors.length ? ': ' + errors.join(' | ') : ''}`);

  } finally {
    try {
      fs.writeFileSync(path.join(out, 'console-3.txt'), (await g.console()).join('\n') + '\n');
    } catch (e) { /* the page is gone */ }
    fs.writeFileSync(path.join(out, 'log.txt'), log.join('\n') + '\n');
    fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    await browser.close();
    server.close();
  }
  console.log(`PASS: ${JSON.stringify(figures)}`);
}

main().catch((e) => {
  console.error(`FAIL: ${e.message}`);
  process.exit(1);
});
