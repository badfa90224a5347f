// A static file server for the page on 127.0.0.1 (an ephemeral port), as any plain server
// would serve it: the browser needs the right type for the .wasm file, and a file is sent
// gzip-compressed when the browser accepts it, as static servers commonly do.
// options.broken: URL path -> a Buffer sent in place of the file, or null for a 404 (the
// failure tests' damaged or incomplete copies of the page).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json' };
const packed = new Set(['.png']);  // already compressed

function serve(root, options = {}) {
  const base = path.resolve(root);
  const broken = options.broken || {};
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.resolve(base, '.' + (url.endsWith('/') ? url + 'index.html' : url));
    if (file !== base && !file.startsWith(base + path.sep)) { res.writeHead(403); res.end(); return; }
    const send = (err, body) => {
      if (err || body === null) { res.writeHead(404); res.end(); return; }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && !packed.has(path.extname(file))) {
        body = zlib.gzipSync(body, { level: 6 });
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(body);
    };
    if (url in broken) send(null, broken[url]);
    else fs.readFile(file, send);
  });
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  // Gone at once, open connections with it: the page is offline from here on.
  server.shutDown = () => new Promise((resolve) => {
    server.close(() => resolve());
    for (const s of sockets) s.destroy();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };
