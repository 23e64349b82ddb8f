// One HTTPS server on loopback that stands in for every party outside the app: the catalogue, the
// image CDN, the token service with its sign-in page, the profile endpoint, the web pages and the bot
// link, each under a path of its own, plus a control API for tests under /control/.
import { createHash } from 'node:crypto';
import https from 'node:https';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { execute, getOperationAST, GraphQLError, parse, validate } from 'graphql';
import { CURRENT_VERSION, CUT_PICTURE_ID, MISSING_PICTURE_ID, SLOW_PICTURE_PREFIX } from './catalogue.js';
import { PAGE_HEADERS, botPage, downloadPage, indexPage, signedInPage, signinPage, updatePage } from './pages.js';
import { WEBP_PICTURE_PREFIX, WEBP_POSTER, posterPng } from './pictures.js';
import { rootValue, schema } from './schema.js';
import { ControlError, StandinState, describeRule } from './state.js';

export const DEFAULT_PORT = 8443;
export const SERVICE_NAME = 'tessarine-standin';
export const TLS_DIR = fileURLToPath(new URL('../tls/', import.meta.url));

const BODY_LIMIT = 1 << 20;
const JSON_TYPE = 'application/json; charset=utf-8';
const TEXT_TYPE = 'text/plain; charset=utf-8';
const PICTURE_MAX_AGE = 86400;
const SLOW_CHUNKS = 16;

const HTML_ERROR_BODY =
  '<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n' +
  '<body><h1>502 Bad Gateway</h1><p>The upstream server did not answer.</p></body></html>\n';

class HttpError extends Error {
  constructor(status, message, headers = {}) {
    super(message);
    this.status = status;
    this.headers = headers;
  }
}

function send(res, status, body, headers = {}) {
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(body, 'utf8');
  res.writeHead(status, { 'Content-Length': bytes.length, ...headers });
  res.end(bytes);
}

function sendJson(res, status, value, headers = {}) {
  send(res, status, JSON.stringify(value), { 'Content-Type': JSON_TYPE, ...headers });
}

function sendPage(res, status, html) {
  send(res, status, html, PAGE_HEADERS);
}

// Sends the first part of a body whose Content-Length promises more, then breaks the connection.
function sendCut(req, res, status, bytes, headers) {
  res.writeHead(status, { 'Content-Length': bytes.length, ...headers });
  res.write(bytes.subarray(0, Math.floor(bytes.length / 2)), () => req.socket.destroy());
}

function applyFailure(req, res, rule) {
  switch (rule.mode) {
    case 'json':
      return sendJson(
        res,
        rule.status ?? 500,
        rule.body ?? { errors: [{ message: 'Injected failure' }] },
        rule.headers,
      );
    case 'html':
      return send(res, rule.status ?? 502, HTML_ERROR_BODY, {
        'Content-Type': 'text/html; charset=utf-8',
        ...rule.headers,
      });
    case 'empty':
      return send(res, rule.status ?? 200, '', { 'Content-Type': JSON_TYPE, ...rule.headers });
    case 'stall':
      // Never answered; the connection stays open until the client gives up or the stand-in stops.
      return undefined;
    case 'cut':
      return req.socket.destroy();
    case 'cut-body': {
      const body = Buffer.from(JSON.stringify({ data: { __typename: 'Query', version: CURRENT_VERSION } }));
      return sendCut(req, res, rule.status ?? 200, body, { 'Content-Type': JSON_TYPE, ...rule.headers });
    }
    default:
      throw new Error(`unknown failure mode ${rule.mode}`);
  }
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > BODY_LIMIT) {
        reject(new HttpError(413, 'request body too large'));
        req.destroy();
      } else {
        chunks.push(chunk);
      }
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function parseJsonBody(body) {
  if (body.length === 0) return {};
  try {
    return JSON.parse(body.toString('utf8'));
  } catch {
    throw new ControlError('the body is not JSON');
  }
}

function rootFieldNames(operation) {
  return operation.selectionSet.selections
    .filter((s) => s.kind === 'Field' && s.name.value !== '__typename')
    .map((s) => s.name.value);
}

// GraphQL over HTTP: documents that cannot be read or do not fit the schema get 400, executed ones 200.
async function handleGraphql(req, res, body, state) {
  let params;
  try {
    params = JSON.parse(body.toString('utf8'));
  } catch {
    return sendJson(res, 400, { errors: [{ message: 'The request body is not JSON.' }] });
  }
  if (params === null || typeof params !== 'object' || Array.isArray(params) || typeof params.query !== 'string') {
    return sendJson(res, 400, { errors: [{ message: 'The request body must be an object with a "query" text.' }] });
  }
  const { query, variables, operationName } = params;
  if (variables !== undefined && variables !== null && (typeof variables !== 'object' || Array.isArray(variables))) {
    return sendJson(res, 400, { errors: [{ message: '"variables" must be an object.' }] });
  }
  if (operationName !== undefined && operationName !== null && typeof operationName !== 'string') {
    return sendJson(res, 400, { errors: [{ message: '"operationName" must be text or null.' }] });
  }
  let document;
  try {
    document = parse(query);
  } catch (error) {
    if (error instanceof GraphQLError) return sendJson(res, 400, { errors: [error] });
    throw error;
  }
  const validationErrors = validate(schema, document);
  if (validationErrors.length > 0) return sendJson(res, 400, { errors: validationErrors });
  const operation = getOperationAST(document, operationName ?? undefined);
  if (operation) {
    const rule = state.takeFailure({ rootFields: rootFieldNames(operation) });
    if (rule) return applyFailure(req, res, rule);
  }
  const result = await execute({
    schema,
    document,
    rootValue,
    contextValue: state,
    variableValues: variables ?? undefined,
    operationName: operationName ?? undefined,
  });
  return sendJson(res, 200, result);
}

function handleProbe(req, res, state) {
  const answer = state.nextProbeAnswer();
  if (typeof answer === 'string') return applyFailure(req, res, { mode: answer, headers: {} });
  return send(res, answer, answer === 200 ? 'Tessarine catalogue service\n' : `status ${answer}\n`, {
    'Content-Type': TEXT_TYPE,
  });
}

function sendSlowly(res, bytes, headers, intervalMs) {
  res.writeHead(200, { 'Content-Length': bytes.length, ...headers });
  const size = Math.ceil(bytes.length / SLOW_CHUNKS);
  let offset = 0;
  const next = () => {
    if (res.destroyed) return;
    res.write(bytes.subarray(offset, offset + size));
    offset += size;
    if (offset >= bytes.length) res.end();
    else setTimeout(next, intervalMs).unref();
  };
  next();
}

function handlePicture(req, res, segment, slowChunkIntervalMs) {
  let id;
  try {
    id = decodeURIComponent(segment);
  } catch {
    throw new HttpError(400, 'the picture id is not valid percent-encoding');
  }
  if (id === MISSING_PICTURE_ID) throw new HttpError(404, 'no picture with this id');
  const webp = id.startsWith(WEBP_PICTURE_PREFIX);
  const picture = webp ? WEBP_POSTER : posterPng(id);
  // A validator lets a disk cache renew an expired picture with a 304 instead of the whole body.
  const etag = `"${createHash('sha256').update(picture).digest('base64url').slice(0, 22)}"`;
  const headers = {
    'Content-Type': webp ? 'image/webp' : 'image/png',
    'Cache-Control': `public, max-age=${PICTURE_MAX_AGE}`,
    ETag: etag,
  };
  if (req.headers['if-none-match'] === etag) {
    // No Content-Length here: a cache that merges these headers into its stored answer must keep the size.
    res.writeHead(304, headers);
    return res.end();
  }
  if (id === CUT_PICTURE_ID) return sendCut(req, res, 200, picture, headers);
  if (id.startsWith(SLOW_PICTURE_PREFIX)) return sendSlowly(res, picture, headers, slowChunkIntervalMs);
  return send(res, 200, picture, headers);
}

// Query values read as RFC 3986 has them: "+" is a plus sign, not a space. The app encodes every value
// that way, and the bot link's Base64 payload travels unencoded, "+" and "/" included.
function queryParams(search) {
  const params = new Map();
  for (const part of search.replace(/^\?/, '').split('&')) {
    if (part === '') continue;
    const eq = part.indexOf('=');
    try {
      const key = decodeURIComponent(eq < 0 ? part : part.slice(0, eq));
      if (!params.has(key)) params.set(key, eq < 0 ? '' : decodeURIComponent(part.slice(eq + 1)));
    } catch {
      throw new HttpError(400, 'the query is not valid percent-encoded UTF-8');
    }
  }
  return { get: (key) => (params.has(key) ? params.get(key) : null) };
}

function handleFetchtoken(res, params, state) {
  const id = params.get('uuid');
  if (id === null) return sendJson(res, 400, { error: 'the query key uuid is required' });
  if (!state.signins.has(id)) return sendJson(res, 404, { error: 'unknown sign-in id' });
  return sendJson(res, 200, state.signins.get(id));
}

function bearerToken(req, params) {
  const match = /^Bearer\s+(\S+)\s*$/i.exec(req.headers.authorization ?? '');
  return match ? match[1] : params.get('access_token');
}

function handleUserinfo(req, res, params, state) {
  const token = bearerToken(req, params);
  const profile = token === null ? undefined : state.profiles.get(token);
  if (!profile) {
    return sendJson(
      res,
      401,
      { error: { code: 401, message: 'Request had invalid authentication credentials.', status: 'UNAUTHENTICATED' } },
      { 'WWW-Authenticate': 'Bearer realm="https://accounts.google.com/", error="invalid_token"' },
    );
  }
  return sendJson(res, 200, profile);
}

async function handleSigninPost(res, body, state) {
  const id = new URLSearchParams(body.toString('utf8')).get('uuid');
  if (id === null || state.completeSignin(id) === null) {
    const { status, html } = signinPage(id, state);
    return sendPage(res, status, html);
  }
  // Post/redirect/get, so a reload of the result does not post again.
  res.writeHead(303, { Location: `Corvantis?uuid=${encodeURIComponent(id)}`, 'Content-Length': 0 });
  return res.end();
}

function isLoopback(address) {
  return /^(127\.|::ffff:127\.|::1$)/.test(address ?? '');
}

function requireMethod(method, allowed) {
  if (!allowed.includes(method)) throw new HttpError(405, `use ${allowed.join(' or ')}`, { Allow: allowed.join(', ') });
}

function handleControl(req, res, method, url, body, state) {
  if (!isLoopback(req.socket.remoteAddress)) throw new HttpError(403, 'the control API answers loopback only');
  const route = url.pathname.slice('/control/'.length);
  switch (route) {
    case 'hello':
      requireMethod(method, ['GET']);
      return sendJson(res, 200, { service: SERVICE_NAME, origin: state.origin });
    case 'reset':
      requireMethod(method, ['POST']);
      state.reset();
      return sendJson(res, 200, { ok: true });
    case 'answers':
      requireMethod(method, ['GET', 'POST']);
      return sendJson(res, 200, method === 'POST' ? state.setAnswers(parseJsonBody(body)) : state.answers);
    case 'failures':
      requireMethod(method, ['GET', 'POST', 'DELETE']);
      if (method === 'POST') {
        const input = parseJsonBody(body);
        for (const rule of Array.isArray(input) ? input : [input]) state.addFailure(rule);
      } else if (method === 'DELETE') {
        state.failures = [];
      }
      return sendJson(res, 200, { failures: state.failures.map(describeRule) });
    case 'probe':
      requireMethod(method, ['GET', 'POST']);
      if (method === 'POST') state.setProbe(parseJsonBody(body));
      return sendJson(res, 200, { statuses: state.probeStatuses });
    case 'requests': {
      requireMethod(method, ['GET', 'DELETE']);
      if (method === 'DELETE') state.requests = [];
      const prefix = url.searchParams.get('path') ?? '';
      const since = Number(url.searchParams.get('since') ?? 0);
      const requests = state.requests.filter((r) => r.path.startsWith(prefix) && r.seq > since);
      return sendJson(res, 200, { requests });
    }
    case 'signin': {
      requireMethod(method, ['POST']);
      const token = state.completeSignin(parseJsonBody(body).uuid);
      if (token === null) throw new HttpError(404, 'unknown sign-in id');
      return sendJson(res, 200, { token });
    }
    case 'tokens':
      requireMethod(method, ['POST']);
      return sendJson(res, 200, state.registerToken(parseJsonBody(body)));
    default:
      throw new HttpError(404, `no control endpoint ${url.pathname}`);
  }
}

async function route(req, res, method, url, body, { state, slowChunkIntervalMs }) {
  const path = url.pathname;
  if (path.startsWith('/control/')) return handleControl(req, res, method, url, body, state);

  const rule = state.takeFailure({ path });
  if (rule) return applyFailure(req, res, rule);

  const params = queryParams(url.search);
  const picture = /^\/cdn\/([^/]+)\/$/.exec(path);
  if (picture) {
    requireMethod(method, ['GET']);
    return handlePicture(req, res, picture[1], slowChunkIntervalMs);
  }
  switch (path) {
    case '/':
      requireMethod(method, ['GET']);
      return sendPage(res, 200, indexPage(state.origin));
    case '/catalogue/':
      requireMethod(method, ['GET']);
      return handleProbe(req, res, state);
    case '/catalogue/graphql':
      requireMethod(method, ['POST']);
      return handleGraphql(req, res, body, state);
    case '/token/createuuid':
      requireMethod(method, ['GET']);
      return sendJson(res, 200, state.createSignin());
    case '/token/fetchtoken':
      requireMethod(method, ['GET']);
      return handleFetchtoken(res, params, state);
    case '/google/oauth2/v1/userinfo':
      requireMethod(method, ['GET']);
      return handleUserinfo(req, res, params, state);
    case '/web/tessarine/docs':
      requireMethod(method, ['GET']);
      return sendPage(res, 200, updatePage(params.get('version'), CURRENT_VERSION));
    case '/web/cdn/subdir1/': {
      requireMethod(method, ['GET']);
      const name = params.get('moviename');
      const movie = [...state.catalogue.movies, ...state.catalogue.episodes].find((m) => m.movie_name === name);
      return sendPage(res, 200, downloadPage(params, movie));
    }
    case '/web/Corvantis': {
      requireMethod(method, ['GET', 'POST']);
      if (method === 'POST') return handleSigninPost(res, body, state);
      const { status, html } = signinPage(params.get('uuid'), state);
      return sendPage(res, status, html);
    }
    case '/bot/tessarine_bot': {
      requireMethod(method, ['GET']);
      const { status, html } = botPage(params.get('start'));
      return sendPage(res, status, html);
    }
    default:
      throw new HttpError(404, `nothing at ${path}`);
  }
}

// Access lines for the console: a token never appears in them, only in the test-facing request log.
export function redactedTarget(target) {
  return target.replace(/([?&]access_token=)[^&#]*/gi, '$1[redacted]');
}

async function handle(req, res, context) {
  const { state, log } = context;
  let url;
  try {
    url = new URL(req.url, 'https://localhost');
  } catch {
    return send(res, 400, 'bad request target\n', { 'Content-Type': TEXT_TYPE });
  }
  // A HEAD is answered like a GET; node leaves the body out.
  const method = req.method === 'HEAD' ? 'GET' : req.method;
  try {
    const body = await readBody(req);
    if (!url.pathname.startsWith('/control/')) {
      state.logRequest({
        time: new Date().toISOString(),
        method: req.method,
        path: req.url,
        headers: Array.from({ length: req.rawHeaders.length / 2 }, (_, i) => [
          req.rawHeaders[2 * i],
          req.rawHeaders[2 * i + 1],
        ]),
        body: body.toString('utf8'),
      });
      log(`${req.method} ${redactedTarget(req.url)}`);
    }
    await route(req, res, method, url, body, context);
  } catch (error) {
    if (res.headersSent || req.socket.destroyed) return undefined;
    if (error instanceof HttpError) return sendJson(res, error.status, { error: error.message }, error.headers);
    if (error instanceof ControlError) return sendJson(res, 400, { error: error.message });
    log(`error while answering ${req.method} ${redactedTarget(req.url)}: ${error.stack}`);
    return sendJson(res, 500, { error: 'the stand-in failed; see its log' });
  }
  return undefined;
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    const onError = (error) => reject(error);
    server.once('error', onError);
    server.listen({ port, host, exclusive: true }, () => {
      server.off('error', onError);
      resolve(server.address().port);
    });
  });
}

export function loadTls(dir = TLS_DIR) {
  return {
    cert: readFileSync(`${dir}/server.pem`),
    key: readFileSync(`${dir}/server.key`),
    ca: readFileSync(`${dir}/ca.pem`),
  };
}

// Starts the stand-in on loopback. Port 0 picks a free port (tests); the app's default build uses 8443.
// The server listens on 127.0.0.1 and, where the system has it, on ::1, since "localhost" may be either.
// Slow pictures take 16 chunks at slowChunkIntervalMs apart: about 2 s by default, so progress shows.
export async function startStandin({
  port = DEFAULT_PORT,
  tls = loadTls(),
  log = () => {},
  slowChunkIntervalMs = 125,
} = {}) {
  const state = new StandinState();
  const servers = [];
  const context = { state, log, slowChunkIntervalMs };
  const handler = (req, res) => {
    handle(req, res, context);
  };
  const makeServer = () => {
    const server = https.createServer({ cert: tls.cert, key: tls.key }, handler);
    // The program sends each request once, never again, so a connection this side closes for idleness just as the
    // program sends on it fails that request. Node closes an idle one after 5 s, which a busy machine hit; ten
    // minutes outlasts any pause of a test or of someone browsing.
    server.keepAliveTimeout = 10 * 60_000;
    servers.push(server);
    return server;
  };
  const boundPort = await listen(makeServer(), port, '127.0.0.1');
  try {
    await listen(makeServer(), boundPort, '::1');
  } catch (error) {
    servers.pop();
    // No IPv6 loopback here: clients fall back to 127.0.0.1. A taken port is a real conflict, though.
    if (error.code === 'EADDRINUSE' && port !== 0) {
      await Promise.all(servers.map((s) => new Promise((resolve) => s.close(resolve))));
      throw error;
    }
  }
  state.origin = `https://localhost:${boundPort}`;
  return {
    port: boundPort,
    origin: state.origin,
    state,
    close: () =>
      Promise.all(
        servers.map(
          (server) =>
            new Promise((resolve) => {
              server.close(resolve);
              server.closeAllConnections();
            }),
        ),
      ),
  };
}
