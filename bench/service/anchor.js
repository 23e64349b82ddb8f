#!/usr/bin/env node
// The anchor for bench_cache.cpp: graphql-js 16 (installed in tests/oracle) doing the nearest work it
// offers. For each answer it parses the body (JSON.parse) and executes the prepared document over the
// answer's data, which walks every selection and builds the result, as our cache's write and read do.
// Prints one JSON object: nanoseconds per iteration for each benchmark of the C++ side.
'use strict';

const fs = require('fs');
const path = require('path');
const graphql = require(path.join(__dirname, '..', '..', 'tests', 'oracle', 'node_modules', 'graphql'));
const { buildSchema, parse, executeSync, visit, Kind } = graphql;

const documents = path.join(__dirname, '..', '..', 'app', 'documents');
const quick = process.env.BENCH_QUICK === '1';
const typename = { kind: Kind.FIELD, name: { kind: Kind.NAME, value: '__typename' } };
const prepare = (name) =>
  visit(parse(fs.readFileSync(path.join(documents, name), 'utf8')), {
    SelectionSet: {
      leave: (node) =>
        node.selections.some((s) => s.kind === Kind.FIELD && s.name.value === '__typename')
          ? undefined
          : { ...node, selections: [typename, ...node.selections] },
    },
  });

const schema = buildSchema(`
  type Query { allMovieNames: [String] movie(movie_name: String!): Movie }
  type Movie {
    movie_name: String size_mb: String img_data: [String]
    doodstream_code: String streamtape_code: String telegram: String
  }
`);

const movieName = (i) => 'Movie ' + String(i).padStart(5, '0');
const namesBody = JSON.stringify({
  data: { __typename: 'Query', allMovieNames: Array.from({ length: 10000 }, (_, i) => movieName(i)) },
});
const movieBodies = Array.from({ length: 1000 }, (_, i) =>
  JSON.stringify({
    data: {
      __typename: 'Query',
      movie: {
        __typename: 'Movie', movie_name: movieName(i), size_mb: '700', img_data: [1, 2, 3].map((k) => `img-${i}-${k}`),
        doodstream_code: `d-${i}`, streamtape_code: `s-${i}`, telegram: `t-${i}`,
      },
    },
  }),
);

function readAndExecute(document, body, variableValues) {
  const answer = JSON.parse(body);
  const result = executeSync({ schema, document, rootValue: answer.data, variableValues });
  if (result.errors) throw new Error(result.errors[0].message);
  return Object.keys(result.data).length;
}

// Median nanoseconds per iteration over five timed rounds, after doubling the rounds' length until one
// takes a second, so the optimising compiler has settled (a quick run: one round of about 10 ms).
let sink = 0;
function median(work) {
  const round = (n) => {
    const start = process.hrtime.bigint();
    for (let i = 0; i < n; ++i) sink += work();
    return Number(process.hrtime.bigint() - start) / n;
  };
  let n = 1;
  while (round(n) * n < (quick ? 1e7 : 1e9)) n *= 2;
  const times = Array.from({ length: quick ? 1 : 5 }, () => round(n)).sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const names = prepare('allmovienames.graphql');
const movie = prepare('movie.graphql');
const results = {
  allMovieNames: median(() => readAndExecute(names, namesBody, {})),
  thousandMovies: median(() => {
    let fields = 0;
    for (let i = 0; i < movieBodies.length; ++i) fields += readAndExecute(movie, movieBodies[i], { movieName: movieName(i) });
    return fields;
  }),
};
if (sink === 0) throw new Error('the work was optimised away');
console.log(JSON.stringify(results));
