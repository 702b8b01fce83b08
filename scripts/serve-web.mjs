// Serves a folder (default build/web) on 127.0.0.1 for a look at the page in a browser:
//   node scripts/serve-web.mjs [FOLDER]     PORT=8123 by default
// Only files inside the folder are served; anything else is 404.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const root = path.resolve(process.argv[2] || 'build/web');
const port = Number(process.env.PORT || 8123);
const types = { '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.ttf': 'font/ttf', '.svg': 'image/svg+xml' };

/** A server for `folder` on 127.0.0.1; `listen(port)` answers the port it got. */
export function serveFolder(folder) {
    const server = http.createServer(async (req, res) => {
        const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
        const file = path.resolve(folder, name);
        if (!file.startsWith(folder + path.sep)) {
            res.writeHead(404).end();
            return;
        }
        try {
            const body = await readFile(file);
            res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
        } catch {
            res.writeHead(404).end();
        }
    });
    return {
        listen: (p) => new Promise((resolve) => server.listen(p, '127.0.0.1', () => resolve(server.address().port))),
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}

if (import.meta.url === `file://${process.argv[1]}`) {
    serveFolder(root)
        .listen(port)
        .then((p) => console.log(`Vantrel page on http://127.0.0.1:${p}/ (Ctrl+C stops it)`));
}
