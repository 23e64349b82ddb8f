import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { sampleCatalogue } from '../src/catalogue.js';
import { DOCUMENTS, postGraphql, request, requestJson, useStandin } from './helpers.js';

const MOVIE_FIELDS = ['__typename', 'movie_name', 'size_mb', 'img_data', 'doodstream_code', 'streamtape_code'];

describe('the eight documents as the app prints them', () => {
  const standin = useStandin();

  test('version', async () => {
    const { status, json } = await postGraphql(standin, DOCUMENTS.version);
    assert.equal(status, 200);
    assert.deepEqual(json, { data: { __typename: 'Query', version: 'v3.0.0' } });
  });

  test('totalsize is the storage of every movie and episode, and the version follows', async () => {
    const { status, json } = await postGraphql(standin, DOCUMENTS.totalsize);
    assert.equal(status, 200);
    const { movies, episodes } = sampleCatalogue();
    const sum = [...movies, ...episodes].reduce((total, m) => total + Number(m.size_mb), 0);
    assert.deepEqual(json, { data: { __typename: 'Query', totalsize: sum, version: 'v3.0.0' } });
  });

  test('every name of allMovieNames answers the movie document with a full record', async () => {
    const { json } = await postGraphql(standin, DOCUMENTS.allMovieNames);
    const names = json.data.allMovieNames;
    assert.equal(json.data.__typename, 'Query');
    assert.equal(new Set(names).size, names.length, 'names are unique');
    for (const name of names) {
      const { status, json: answer } = await postGraphql(standin, DOCUMENTS.movie, { movieName: name });
      assert.equal(status, 200);
      assert.equal(answer.errors, undefined);
      const movie = answer.data.movie;
      assert.deepEqual(Object.keys(movie), [...MOVIE_FIELDS, 'telegram']);
      assert.equal(movie.__typename, 'Movie');
      assert.equal(movie.movie_name, name);
      assert.match(movie.size_mb, /^\d+$/);
      assert.ok(typeof movie.img_data[0] === 'string', `${name} has a first picture`);
      assert.notEqual(movie.doodstream_code, movie.streamtape_code);
      assert.equal(typeof movie.telegram, 'string');
    }
  });

  test('every series lists its episodes, and each episode answers movieseries without telegram', async () => {
    const { json } = await postGraphql(standin, DOCUMENTS.allSeriesNames);
    assert.equal(json.data.__typename, 'Query');
    const counts = [];
    for (const name of json.data.allSeriesNames) {
      const { json: answer } = await postGraphql(standin, DOCUMENTS.series, { seriesName: name });
      const series = answer.data.series;
      assert.equal(series.__typename, 'Series');
      assert.equal(series.series_name, name);
      assert.deepEqual(Object.keys(series.moviename_ref), ['children']);
      counts.push(series.moviename_ref.children.length);
      for (const episode of series.moviename_ref.children) {
        const { json: record } = await postGraphql(standin, DOCUMENTS.movieseries, { movieName: episode });
        assert.deepEqual(Object.keys(record.data.movieseries), MOVIE_FIELDS);
        assert.equal(record.data.movieseries.movie_name, episode);
      }
    }
    assert.equal(Math.min(...counts), 0, 'one series has no episode yet');
    assert.equal(Math.max(...counts), 12);
  });

  test('report answers is_reported 1 for a known movie and a GraphQL error for an unknown one', async () => {
    const known = await postGraphql(standin, DOCUMENTS.report, { movieName: 'Salt & Cinder' });
    assert.deepEqual(known.json, {
      data: { __typename: 'Mutation', report: { __typename: 'ReportResult', is_reported: 1 } },
    });
    const unknown = await postGraphql(standin, DOCUMENTS.report, { movieName: 'No Such Film' });
    assert.equal(unknown.status, 200);
    assert.deepEqual(unknown.json.data, { __typename: 'Mutation', report: null });
    assert.match(unknown.json.errors[0].message, /No Such Film/);
    assert.deepEqual(unknown.json.errors[0].path, ['report']);
  });

  test('an unknown name gives null, not an error', async () => {
    for (const [doc, variables, field] of [
      [DOCUMENTS.movie, { movieName: 'Nothing Here' }, 'movie'],
      [DOCUMENTS.series, { seriesName: 'Nothing Here' }, 'series'],
      [DOCUMENTS.movieseries, { movieName: 'Salt & Cinder' }, 'movieseries'],
    ]) {
      const { json } = await postGraphql(standin, doc, variables);
      assert.equal(json.data[field], null, field);
      assert.equal(json.errors, undefined);
    }
  });
});

describe('requests a GraphQL service refuses', () => {
  const standin = useStandin();
  const post = (body) =>
    requestJson(standin, '/catalogue/graphql', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body,
    });

  test('documents that do not parse or do not fit the schema get 400 with errors', async () => {
    const cases = [
      ['{"query":"query {"}', /Syntax Error/],
      ['{"query":"query { nosuchfield }"}', /Cannot query field "nosuchfield"/],
      ['{"query":"query($n: String!) { movie(movie_name: $n) }"}', /must have a selection of subfields/],
      ['{"query":"query { movie { movie_name } }"}', /argument "movie_name" of type "String!" is required/],
      [
        '{"query":"query { series(series_name: \\"x\\") { moviename_ref { children } } }"}',
        /must not have a selection/,
      ],
      ['not json', /not JSON/],
      ['[1]', /must be an object/],
      ['{"query":"{ version }","variables":[]}', /"variables" must be an object/],
    ];
    for (const [body, message] of cases) {
      const { status, json } = await post(body);
      assert.equal(status, 400, body);
      assert.match(json.errors[0].message, message, body);
    }
  });

  test('a missing variable is an execution error with status 200', async () => {
    const { status, json } = await post(
      JSON.stringify({ query: 'query($n: String!) { movie(movie_name: $n) { size_mb } }' }),
    );
    assert.equal(status, 200);
    assert.match(json.errors[0].message, /Variable "\$n" of required type "String!" was not provided/);
  });

  test('the endpoint takes POST only', async () => {
    const { status, headers } = await request(standin, '/catalogue/graphql');
    assert.equal(status, 405);
    assert.equal(headers.allow, 'POST');
  });

  test('the base address answers 200 for the start-up probe', async () => {
    assert.equal((await request(standin, '/catalogue/')).status, 200);
  });
});

describe('the sample catalogue', () => {
  const { movies, series, episodes, version } = sampleCatalogue();
  const names = [
    ...movies.map((m) => m.movie_name),
    ...series.map((s) => s.series_name),
    ...episodes.map((e) => e.movie_name),
  ];

  test('is about 60 movies and 10 series of 0 to 12 episodes, version v3.0.0', () => {
    assert.ok(movies.length >= 55 && movies.length <= 65, `${movies.length} movies`);
    assert.equal(series.length, 10);
    assert.ok(series.every((s) => s.moviename_ref.children.length <= 12));
    assert.equal(version, 'v3.0.0');
  });

  test('has names with spaces, "&", "#" and letters outside ASCII', () => {
    for (const pattern of [/ /, /&/, /#/, /[^\x00-\x7f]/]) {
      assert.ok(
        movies.some((m) => pattern.test(m.movie_name)),
        `a movie matches ${pattern}`,
      );
      assert.ok(
        series.some((s) => pattern.test(s.series_name)),
        `a series matches ${pattern}`,
      );
    }
  });

  test('every name is unique across movies, series and episodes', () => {
    assert.equal(new Set(names).size, names.length);
  });
});
