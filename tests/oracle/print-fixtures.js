#!/usr/bin/env node
// Regenerates the GraphQL printer fixtures with the reference implementation pinned in package-lock.json.
//
//   tests/data/graphql/print/<name>.graphql    ->  <name>.printed   (the canonical print of the document)
//   tests/data/graphql/invalid/<name>.graphql  ->  <name>.location  ("line:column" of the syntax error)
//
// Run `npm ci` here once, then `node print-fixtures.js`; commit the inputs and the files it writes.
'use strict';

const fs = require('fs');
const path = require('path');
const { parse, print, version } = require('graphql');

const data = path.join(__dirname, '..', 'data', 'graphql');

function inputs(folder) {
  const dir = path.join(data, folder);
  return fs
    .readdirSync(dir)
    .filter((name) => name.endsWith('.graphql'))
    .sort()
    .map((name) => ({ file: path.join(dir, name), text: fs.readFileSync(path.join(dir, name), 'utf8') }));
}

function replaceExtension(file, extension) {
  return file.slice(0, -'.graphql'.length) + extension;
}

let written = 0;
for (const { file, text } of inputs('print')) {
  fs.writeFileSync(replaceExtension(file, '.printed'), print(parse(text, { noLocation: true })));
  ++written;
}
for (const { file, text } of inputs('invalid')) {
  let location;
  try {
    parse(text, { noLocation: true });
  } catch (error) {
    location = error.locations && error.locations[0];
  }
  if (!location) {
    throw new Error(`${file} was expected to be rejected with a location, but graphql ${version} reads it`);
  }
  fs.writeFileSync(replaceExtension(file, '.location'), `${location.line}:${location.column}\n`);
  ++written;
}
console.log(`graphql ${version}: wrote ${written} fixtures under ${data}`);
