// A measurement, not a test: the page plays the theme's song once round its loop in headless
// Chromium, and this prints how long the mixer's output stays silent where the song starts
// again (in buffers of the mixer and milliseconds). Usage: node loop_gap.js SITE_DIR
'use strict';
const { Browser, sleep } = require('./cdp');
const { serve } = require('./serve');

(async () => {
  const server = await serve(process.argv[2]);
  const browser = await Browser.launch({ width: 1280, height: 1000 });
  try {
    const page = await browser.newPage();
    await page.send('Page.enable');
    await page.send('Page.navigate', { url: `http://127.0.0.1:${server.address().port}/` });
    await page.waitFor('typeof Module === "object" && Module.calledRun && JSON.parse(Module.UTF8ToString(Module._wopple_windows())).length === 2', 60000);
    await page.key('Enter');
    await sleep(800);
    await page.key('Enter');
    await sleep(1500);
    // Every mixed buffer's loudest sample, from the moment the music is switched on.
    await page.eval(`(() => {
      window.__buffers = [];
      const hook = () => {
        const node = Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
        if (!node || node.__hooked) return;
        const mix = node.onaudioprocess;
        node.onaudioprocess = function(e) {
          const r = mix.call(this, e);
          const d = e.outputBuffer.getChannelData(0);
          let peak = 0;
          for (let i = 0; i < d.length; i++) peak = Math.max(peak, Math.abs(d[i]));
          window.__buffers.push([Module.SDL2.audioContext.currentTime, d.length, peak]);
          return r;
        };
        node.__hooked = true;
      };
      window.__hook = setInterval(hook, 20);
      return true;
    })()`);
    const ini = await page.eval('(() => { try { return FS.readFile("/save/wopple/WOPPLE.INI", { encoding: "utf8" }); } catch (e) { return ""; } })()');
    if (!/^Music\s*=\s*YES/m.test(ini)) {
      await page.altKey('o');
      await sleep(300);
      await page.key('m');
    }
    const seconds = +(process.env.WOPPLE_LOOP_SECONDS || 66);
    await sleep(seconds * 1000);
    const buffers = await page.eval('window.__buffers');
    // The first sound, then the longest quiet run after the song's first half.
    const first = buffers.findIndex((b) => b[2] > 0.001);
    let best = { length: 0 }, run = null;
    for (let i = first; i < buffers.length; i++) {
      const quiet = buffers[i][2] <= 0.001;
      if (quiet && !run) run = { start: i, length: 0 };
      if (quiet) run.length++;
      if ((!quiet || i === buffers.length - 1) && run) {
        if (buffers[run.start][0] - buffers[first][0] > seconds / 2 && run.length > best.length) best = run;
        run = null;
      }
    }
    const frames = buffers.length ? buffers[0][1] : 0, rate = 44100;
    console.log(JSON.stringify({
      buffers: buffers.length, framesPerBuffer: frames,
      songStartedAt: first >= 0 ? +buffers[first][0].toFixed(3) : null,
      loopGapBuffers: best.length, loopGapMs: Math.round(best.length * frames / rate * 1000),
      gapAt: best.length ? +(buffers[best.start][0] - buffers[first][0]).toFixed(3) : null,
      // The opening's loudness, buffer by buffer, and the same count of buffers from where
      // its copy matches best after the first half: the song came round when they agree.
      restartAt: (() => {
        const open = buffers.slice(first, first + 40).map((b) => b[2]);
        let bestAt = null, bestErr = Infinity;
        for (let i = first + Math.floor(buffers.length / 2); i + open.length < buffers.length; i++) {
          let err = 0;
          for (let k = 0; k < open.length; k++) err += Math.abs(buffers[i + k][2] - open[k]);
          if (err < bestErr) { bestErr = err; bestAt = i; }
        }
        return bestAt === null ? null : { seconds: +(buffers[bestAt][0] - buffers[first][0]).toFixed(3), mismatch: +(bestErr / open.length).toFixed(4) };
      })(),
    }));
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
