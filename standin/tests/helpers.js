// A stand-in on a free port for each suite, and a small HTTPS client that trusts the stand-in's CA and
// reports everything a test may look at: status, headers, body bytes and how the body arrived.
import https from 'node:https';
import { after, before } from 'node:test';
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

// The eight documents, as the app prints them.
export const DOCUMENTS = {
  version: 'query MovieSearch {\n  __typename\n  version\n}',
  totalsize: 'query ExampleQuery {\n  __typename\n  totalsize\n  version\n}',
  allMovieNames: 'query ExampleQuery {\n  __typename\n  allMovieNames\n}',
  allSeriesNames: 'query ExampleQuery {\n  __typename\n  allSeriesNames\n}',
  movie:
    'query GetMovie($movieName: String!) {\n  __typename\n  movie(movie_name: $movieName) {\n    __typename\n' +
    '    movie_name\n    size_mb\n    img_data\n    doodstream_code\n    streamtape_code\n    telegram\n  }\n}',
  series:
    'query GetMovie($seriesName: String!) {\n  __typename\n  series(series_name: $seriesName) {\n    __typename\n' +
    '    series_name\n    moviename_ref\n  }\n}',
  movieseries:
    'query GetMovie($movieName: String!) {\n  __typename\n  movieseries(movie_name: $movieName) {\n    __typename\n' +
    '    movie_name\n    size_mb\n    img_data\n    doodstream_code\n    streamtape_code\n  }\n}',
  report:
    'mutation ReportMovie($movieName: String!) {\n  __typename\n  report(movie_name: $movieName) {\n    __typename\n' +
    '    is_reported\n  }\n}',
};
