// The game's page in a tab, as the browser tests see it: its console kept in the page, its
// windows as the web backend lists them, and screenshots.
'use strict';
const path = require('path');
const { sleep } = require('./cdp');
const { decodePng } = require('./png');

const CONSOLE_KEEPER = `
  window.__console = [];
  for (const k of ['log', 'info', 'warn', 'error']) {
    const f = console[k];
    console[k] = function(...a) { window.__console.push(k + ': ' + a.join(' ')); return f.apply(this, a); };
  }
  window.addEventListener('error', (e) => window.__console.push('error: uncaught ' + e.message));
  window.addEventListener('unhandledrejection', (e) => window.__console.push('error: unhandled ' + e.reason));`;

// A new tab with the page's console kept; out is where screenshots go.
async function openGamePage(browser, url, out) {
  const page = await browser.newPage();
  await page.send('Page.enable');
  await page.send('Performance.enable', { timeDomain: 'threadTicks' });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: CONSOLE_KEEPER });
  const g = { page };
  g.windows = async () => JSON.parse(await page.eval('typeof Module === "object" && Module.calledRun ? Module.UTF8ToString(Module._wopple_windows()) : "[]"'));
  g.waitWindows = async (test, what, timeoutMs = 30000) => {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const ws = await g.windows();
      if (test(ws)) return ws;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(ws)}`);
      await sleep(100);
    }
  };
  g.shot = async (name) => decodePng(await page.screenshot(path.join(out, `${name}.png`)));
  g.cursor = async () => page.eval('Module._wopple_cursor()');
  // Page pixels of a point of a window's client area (logical pixels).
  g.at = (w, cx, cy) => [w.x + Math.round((cx + 0.5) * w.scale), w.y + Math.round((w.menu + cy + 0.5) * w.scale)];
  g.console = async () => page.eval('window.__console || []');
  g.consoleErrors = async () => (await g.console()).filter((l) => /^error:/.test(l));
  g.readFile = async (file) => page.eval(`(() => { try { return FS.readFile(${JSON.stringify(file)}, { encoding: "utf8" }); } catch (e) { return null; } })()`);
  g.readBytes = async (file) => page.eval(`(() => { try { return Array.from(FS.readFile(${JSON.stringify(file)})).join(","); } catch (e) { return null; } })()`);
  // Every write to the user's folder has reached the browser's storage.
  g.synced = async (after, what) => page.waitFor(`Module.woppleSync.count > ${after} && !Module.woppleSync.pending && !Module.woppleSync.running`, 10000, what);
  g.syncCount = async () => page.eval('Module.woppleSync.count');
  g.navigate = async (url) => page.send('Page.navigate', { url });
  return g;
}

module.exports = { openGamePage };
