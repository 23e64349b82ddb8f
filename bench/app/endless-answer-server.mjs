// An HTTPS server on loopback, with the stand-in's certificate, whose every answer is a 200 with a chunked body of
// the given number of bytes (1 GiB by default), sent as fast as the reader takes it; under /small/ it answers a few
// bytes. Prints its port on the first line. Used by endless-answer.sh.
import fs from 'node:fs';
import https from 'node:https';

const tls = new URL('../../standin/tls/', import.meta.url);
const total = Number(process.argv[2] ?? 2 ** 30);
const chunk = Buffer.alloc(64 * 1024, 'x');

const server = https.createServer(
  { key: fs.readFileSync(new URL('server.key', tls)), cert: fs.readFileSync(new URL('server.pem', tls)) },
  (request, response) => {
    if (request.url.includes('/small/')) {
      response.writeHead(200, { 'Content-Type': 'text/plain' });
      response.end('"small"');
      return;
    }
    response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    let sent = 0;
    const pump = () => {
      while (sent < total) {
        sent += chunk.length;
        if (!response.write(chunk)) {
          response.once('drain', pump);
          return;
        }
      }
      response.end();
    };
    response.on('close', () => {
      sent = total;
    });
    pump();
  },
);
server.listen(0, '127.0.0.1', () => console.log(server.address().port));
