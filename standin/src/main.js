#!/usr/bin/env node
// Command line of the stand-in: node src/main.js [--port N] [--quiet]
// The port may also come from STANDIN_PORT; the app's default build expects 8443.
import https from 'node:https';
import { parseArgs } from 'node:util';
import { DEFAULT_PORT, SERVICE_NAME, TLS_DIR, loadTls, startStandin } from './server.js';

// Exit codes that with-standin.sh and the end-to-end driver tell apart.
export const EXIT_USAGE = 2;
export const EXIT_ANOTHER_STANDIN = 3;
export const EXIT_PORT_TAKEN = 4;

function fail(code, message) {
  process.stderr.write(`standin: ${message}\n`);
  process.exit(code);
}

function parsePort(text) {
  const port = Number(text);
  if (!Number.isInteger(port) || port < 0 || port > 65535) fail(EXIT_USAGE, `"${text}" is not a port number`);
  return port;
}

// Asks whoever holds the port whether it is a stand-in, so a second run can say what is going on.
function holderIsStandin(port, ca) {
  return new Promise((resolve) => {
    const req = https.get(
      { host: '127.0.0.1', port, path: '/control/hello', ca, servername: 'localhost', timeout: 2000 },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (chunk) => {
          text += chunk;
        });
        res.on('end', () => {
          try {
            resolve(JSON.parse(text).service === SERVICE_NAME);
          } catch {
            resolve(false);
          }
        });
      },
    );
    req.on('timeout', () => req.destroy());
    req.on('error', () => resolve(false));
  });
}

async function main() {
  let options;
  try {
    ({ values: options } = parseArgs({
      options: { port: { type: 'string' }, quiet: { type: 'boolean', default: false } },
    }));
  } catch (error) {
    fail(EXIT_USAGE, `${error.message}\nusage: node src/main.js [--port N] [--quiet]`);
  }
  const port = parsePort(options.port ?? process.env.STANDIN_PORT ?? String(DEFAULT_PORT));

  let tls;
  try {
    tls = loadTls();
  } catch {
    fail(EXIT_USAGE, `no certificate in ${TLS_DIR}; run scripts/setup.sh (or scripts/make-ca.sh) first`);
  }

  const log = options.quiet ? () => {} : (line) => process.stdout.write(`${line}\n`);
  let standin;
  try {
    standin = await startStandin({ port, tls, log });
  } catch (error) {
    if (error.code !== 'EADDRINUSE') throw error;
    if (await holderIsStandin(port, tls.ca)) {
      fail(
        EXIT_ANOTHER_STANDIN,
        `another run is going: a stand-in already answers on port ${port}. Close that Tessarine window (or stop that stand-in) and try again.`,
      );
    }
    fail(EXIT_PORT_TAKEN, `port ${port} is taken by another program, not a stand-in; free it and try again.`);
  }
  process.stdout.write(`standin: listening on ${standin.origin}/\n`);

  const stop = async () => {
    await standin.close();
    process.exit(0);
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main().catch((error) => fail(1, error.stack));
