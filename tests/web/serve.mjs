// A static server for the page's folder on 127.0.0.1 (a free port), as any
// static server would serve the page; where a file has a precompressed twin
// (FILE.br, FILE.gz) that the request accepts, the twin is sent, as
// HOSTING.md asks of a host. server.encoded counts the twins sent.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.md': 'text/markdown', '.ttf': 'font/ttf',
  '.NFO': 'text/plain; charset=utf-8',
};
const TWINS = [['br', '.br'], ['gzip', '.gz']];

const isFile = (file) => fs.existsSync(file) && fs.statSync(file).isFile();

// base: the path the folder is served at ('/', or '/a/b/' as on a host that
// keeps it in a sub-folder); anything outside it is not found.
export function serve(root, base = '/') {
  const encoded = { br: 0, gzip: 0 };
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const name = pathname.startsWith(base) ? pathname.slice(base.length - 1) : null;
    const file = name && path.join(root, name === '/' ? 'index.html' : path.normalize(name).replace(/^\/+/, ''));
    if (!file || !file.startsWith(root) || !isFile(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const accepted = (request.headers['accept-encoding'] ?? '').split(',').map((e) => e.trim().split(';')[0]);
    const twin = TWINS.find(([encoding, suffix]) => accepted.includes(encoding) && isFile(file + suffix));
    const headers = { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' };
    if (twin) {
      headers['Content-Encoding'] = twin[0];
      headers.Vary = 'Accept-Encoding';
      encoded[twin[0]] += 1;
    }
    response.writeHead(200, headers);
    fs.createReadStream(twin ? file + twin[1] : file).pipe(response);
  });
  server.encoded = encoded;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
