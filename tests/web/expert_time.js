// The Expert's time per move in the page, in headless Chromium: the Expert against itself,
// chosen in the New Game box, played by the page as it plays any game, until MOVES of its
// moves are timed (the wall time of each search, which the page keeps: wopple_expert_ms).
// A measurement, not a test: scripts/measure-expert-web.sh runs it and prints the figures.
// Usage: node expert_time.js SITE_DIR OUT_DIR [MOVES]
'use strict';
const fs = require('fs');
const { Browser, sleep } = require('./cdp');
const { serve } = require('./serve');
const { openGamePage } = require('./game_page');

const [site, out, movesArg] = process.argv.slice(2);
const MOVES = Number(movesArg || 300);
const LIMIT_MS = 60 * 60000;

// Both lists of the New Game box to the Expert, their third entry, and OK.
async function chooseExperts(g) {
  for (const key of ['Tab', 'Tab', 'ArrowDown', 'ArrowDown', 'Tab', 'Tab', 'ArrowDown', 'Enter']) {
    await g.page.key(key);
    await sleep(100);
  }
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await Browser.launch({ width: 1280, height: 1000 });
  try {
    const g = await openGamePage(browser, url, out);
    await g.navigate(url);
    await g.waitWindows((w) => w.length === 2 && w[0].menu > 0, 'the About box over the main window', 60000);
    await g.page.key('Enter');
    const end = Date.now() + LIMIT_MS;
    let times = [];
    for (;;) {
      const ws = await g.windows();
      // The New Game box (at the start and after each game), and the boxes of a game's end.
      if (ws.length > 1 && ws[1].title === 'New Game') await chooseExperts(g);
      else if (ws.length > 1) await g.page.key('Enter');
      times = (await g.page.eval('Module.UTF8ToString(Module._wopple_expert_ms())')).split(',').filter(Boolean).map(Number);
      if (times.length >= MOVES) break;
      if (Date.now() > end) throw new Error(`only ${times.length} moves timed in ${LIMIT_MS / 60000} minutes`);
      await sleep(1000);
    }
    const errors = await g.consoleErrors();
    if (errors.length > 0) throw new Error(`the page's console: ${errors.join('; ')}`);
    const sorted = [...times].sort((a, b) => a - b);
    const figures = {
      moves: times.length,
      median_ms: percentile(sorted, 50),
      p99_ms: percentile(sorted, 99),
      max_ms: sorted[sorted.length - 1],
    };
    fs.writeFileSync(`${out}/expert-times.txt`, times.join('\n') + '\n');
    console.log(JSON.stringify(figures));
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(`expert_time: ${e.message}`);
  process.exit(1);
});
