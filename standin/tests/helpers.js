// A stand-in on a free port for each suite, and a small HTTPS client that trusts the stand-in's CA and
// reports everything a test may look at: status, headers, body bytes and how the body arrived.
import { Kind, parse, print, visit } from 'graphql';
import { readFileSync } from 'node:fs';
import https from 'node:https';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { loadTls, startStandin } from '../src/server.js';

export const tls = loadTls();

export function useStandin(options = {}) {
  const handle = {};
  before(async () => {
    Object.assign(handle, await startStandin({ port: 0, tls, ...options }));
  });
  after(() => handle.close());
  return handle;
}

// Resolves with the answer, or rejects when the connection breaks before the whole body arrived.
export function request(standin, path, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = https.request(
      {
        host: '127.0.0.1',
        port: standin.port,
        path,
        method,
        headers,
        ca: tls.ca,
        servername: 'localhost',
        agent: false,
      },
      (res) => {
        const chunks = [];
        res.on('data', (chunk) => chunks.push(chunk));
        res.on('error', () => {});
        res.on('close', () => {
          if (!res.complete)
            reject(Object.assign(new Error('answer cut short'), { code: 'CUT', res, received: Buffer.concat(chunks) }));
        });
        res.on('end', () => {
          const bytes = Buffer.concat(chunks);
          resolve({
            status: res.statusCode,
            headers: res.headers,
            bytes,
            text: bytes.toString('utf8'),
            chunks: chunks.length,
          });
        });
      },
    );
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

export async function requestJson(standin, path, options) {
  const answer = await request(standin, path, options);
  return { ...answer, json: answer.text === '' ? undefined : JSON.parse(answer.text) };
}

export function control(standin, path, { method = 'POST', body } = {}) {
  return requestJson(standin, `/control/${path}`, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
}

// The body exactly as the app sends it: operationName null, variables always an object, query last.
export function graphqlBody(query, variables = {}) {
  return `{"operationName":null,"variables":${JSON.stringify(variables)},"query":${JSON.stringify(query)}}`;
}

const GRAPHQL_REQUEST = { method: 'POST', headers: { 'Content-type': 'application/json', Accept: '*/*' } };

// The answer as it came, for bodies that are not JSON.
export function postGraphqlRaw(standin, query, variables) {
  return request(standin, '/catalogue/graphql', { ...GRAPHQL_REQUEST, body: graphqlBody(query, variables) });
}

export function postGraphql(standin, query, variables) {
  return requestJson(standin, '/catalogue/graphql', { ...GRAPHQL_REQUEST, body: graphqlBody(query, variables) });
}

// The eight documents, read from the program's own files and prepared as the program sends them: a
// `__typename` field first in the operation's selection set and in every field's selection set.
const DOCUMENT_FOLDER = fileURLToPath(new URL('../../app/documents/', import.meta.url));
const TYPENAME = { kind: Kind.FIELD, name: { kind: Kind.NAME, value: '__typename' } };

function prepare(text) {
  const withTypenames = visit(parse(text, { noLocation: true }), {
    SelectionSet: {
      leave(node, _key, parent) {
        const owner = Array.isArray(parent) ? undefined : parent;
        if (owner?.kind !== Kind.FIELD && owner?.kind !== Kind.OPERATION_DEFINITION) return undefined;
        if (node.selections.some((s) => s.kind === Kind.FIELD && s.name.value === '__typename')) return undefined;
        return { ...node, selections: [TYPENAME, ...node.selections] };
      },
    },
  });
  return print(withTypenames);
}

const documentFile = (name) => readFileSync(`${DOCUMENT_FOLDER}${name}.graphql`, 'utf8');

export const DOCUMENTS = Object.fromEntries(
  Object.entries({
    version: 'version',
    totalsize: 'totalsize',
    allMovieNames: 'allmovienames',
    allSeriesNames: 'allseriesnames',
    movie: 'movie',
    series: 'series',
    movieseries: 'movieseries',
    report: 'report',
  }).map(([key, file]) => [key, prepare(documentFile(file))]),
);
