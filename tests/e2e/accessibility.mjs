// A screen reader's view of the real binary: a D-Bus session of the test's own with the accessibility bus in it,
// and a reader (atspi_reader.py, on Debian's python3 with its Atspi bindings) that walks the program's tree, calls
// its actions and hears its focus events, as a screen reader's tools do.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const BUS_LAUNCHER = '/usr/libexec/at-spi-bus-launcher';
// Debian's own interpreter, which carries python3-gi, whatever python3 comes first in PATH.
const PYTHON = '/usr/bin/python3';

// The first line a child writes, or its failure.
function firstLine(child, what) {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (line) => resolve({ line, lines }));
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`${what} exited with ${code}`)));
  });
}

// A session bus and the accessibility bus launcher on it; `env` is what a program on that session needs.
export async function startAccessibilityBus() {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const { line: address } = await firstLine(bus, 'dbus-daemon');
  const env = { DBUS_SESSION_BUS_ADDRESS: address.trim() };
  const launcher = spawn(BUS_LAUNCHER, ['--launch-immediately'], {
    env: { ...process.env, ...env },
    stdio: 'ignore',
  });
  return {
    env,
    stop() {
      launcher.kill('SIGTERM');
      bus.kill('SIGTERM');
    },
  };
}

// The reader of the program with process id `pid`; `request(op)` resolves with its answer.
export async function startReader(pid, env) {
  const reader = spawn(PYTHON, [join(here, 'atspi_reader.py'), String(pid)], {
    env: { ...process.env, ...env },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const { lines } = await firstLine(reader, 'the accessibility reader');
  const waiting = [];
  lines.on('line', (line) => waiting.shift()?.(JSON.parse(line)));
  return {
    request(op) {
      return new Promise((resolve) => {
        waiting.push(resolve);
        reader.stdin.write(`${JSON.stringify(op)}\n`);
      });
    },
    stop() {
      reader.stdin.end();
      reader.kill('SIGTERM');
    },
  };
}
