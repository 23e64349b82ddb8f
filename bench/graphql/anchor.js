#!/usr/bin/env node
// The anchor for bench_documents.cpp: the same work done by the reference GraphQL implementation
// (graphql 16, installed in tests/oracle). Prints one JSON object: nanoseconds per iteration, where one
// iteration handles all eight documents, for each benchmark of the C++ side. The documents are the ones the C++ side
// took from the program's registry, named in its context (BENCH_CONTEXT, set by versus-graphql-js.sh).
'use strict';

const fs = require('fs');
const path = require('path');
const { parse, print, visit, Kind } = require(path.join(__dirname, '..', '..', 'tests', 'oracle', 'node_modules', 'graphql'));

const folder = path.join(__dirname, '..', '..', 'app', 'documents');
const names = JSON.parse(process.env.BENCH_CONTEXT ?? '{}').documents?.split(',') ?? [];
if (names.length === 0) throw new Error('BENCH_CONTEXT names no documents: run this through run.sh');
const documents = names.map((name) => fs.readFileSync(path.join(folder, `${name}.graphql`), 'utf8'));
const quick = process.env.BENCH_QUICK === '1';

const typename = { kind: Kind.FIELD, name: { kind: Kind.NAME, value: '__typename' } };

// The same rule as addTypenames for these documents: every set but a subscription's root, inner first.
function addTypenames(document) {
  return visit(document, {
    SelectionSet: {
      leave(node, _key, parent) {
        if (parent && parent.kind === Kind.OPERATION_DEFINITION && parent.operation === 'subscription') return undefined;
        if (node.selections.some((s) => s.kind === Kind.FIELD && s.name.value === '__typename')) return undefined;
        return { ...node, selections: [typename, ...node.selections] };
      },
    },
  });
}

let sink = 0;
function time(work) {
  const run = (iterations) => {
    const start = process.hrtime.bigint();
    for (let i = 0; i < iterations; ++i) sink += work();
    return Number(process.hrtime.bigint() - start);
  };
  // Warm up until the optimising compiler has settled, then take the median of five
  // rounds of one to two seconds each (a quick run: one round of about 10 ms).
  let iterations = 100;
  for (let spent = 0; spent < (quick ? 1e7 : 1e9); iterations *= 2) spent = run(iterations);
  const rounds = [];
  for (let round = 0; round < (quick ? 1 : 5); ++round) rounds.push(run(iterations) / iterations);
  rounds.sort((a, b) => a - b);
  return rounds[Math.floor(rounds.length / 2)]; // the median, like the C++ side's
}

const prepared = documents.map((text) => addTypenames(parse(text, { noLocation: true })));

const results = {
  prepareEightDocuments: time(() => {
    let length = 0;
    for (const text of documents) length += print(addTypenames(parse(text))).length;
    return length;
  }),
  parseEightDocuments: time(() => {
    let count = 0;
    for (const text of documents) count += parse(text).definitions.length;
    return count;
  }),
  printEightDocuments: time(() => {
    let length = 0;
    for (const document of prepared) length += print(document).length;
    return length;
  }),
};
if (sink === 0) throw new Error('the work was optimised away');
console.log(JSON.stringify(results));
