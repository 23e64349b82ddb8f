// Everything the stand-in remembers between requests, and what the control API may change.
import { randomBytes, randomUUID } from 'node:crypto';
import { sampleCatalogue } from './catalogue.js';

export const FAILURE_MODES = ['json', 'html', 'empty', 'stall', 'cut', 'cut-body'];
const REQUEST_LOG_LIMIT = 10000;

export class ControlError extends Error {}

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function checkStatus(status, what) {
  if (!Number.isInteger(status) || status < 100 || status > 599) {
    throw new ControlError(`${what} must be an HTTP status code (100 to 599)`);
  }
}

// A failure rule, checked before it is stored so that a test's typo fails at once, not at the request.
export function parseFailureRule(input) {
  if (!isPlainObject(input)) throw new ControlError('a failure rule must be a JSON object');
  const { mode, count, field, path, status, body, headers } = input;
  if (!FAILURE_MODES.includes(mode)) throw new ControlError(`mode must be one of ${FAILURE_MODES.join(', ')}`);
  if (field !== undefined && typeof field !== 'string') throw new ControlError('field must be a root field name');
  if (path !== undefined && (typeof path !== 'string' || !path.startsWith('/'))) {
    throw new ControlError('path must be a request path starting with "/"');
  }
  if (field !== undefined && path !== undefined) throw new ControlError('give either field or path, not both');
  if (count !== undefined && (!Number.isInteger(count) || count < 1)) {
    throw new ControlError('count must be a whole number of at least 1');
  }
  if (status !== undefined) checkStatus(status, 'status');
  if (
    headers !== undefined &&
    !(isPlainObject(headers) && Object.values(headers).every((v) => typeof v === 'string'))
  ) {
    throw new ControlError('headers must be an object of text values');
  }
  if (body !== undefined && mode !== 'json') throw new ControlError('body is only for the json mode');
  // "The next N operations" counts; a rule aimed at a field or path holds until it is cleared.
  const named = field !== undefined || path !== undefined;
  return {
    mode,
    field,
    path,
    status,
    body,
    headers: headers ?? {},
    remaining: count ?? (named ? Infinity : 1),
  };
}

export function describeRule(rule) {
  const { remaining, ...rest } = rule;
  return { ...rest, remaining: remaining === Infinity ? null : remaining };
}

const DEFAULT_PROFILE = {
  id: '100000000000000000042',
  email: 'mira.castellane@example.test',
  verified_email: true,
  name: 'Mira Castellane',
  given_name: 'Mira',
  family_name: 'Castellane',
  locale: 'en',
};

export class StandinState {
  constructor() {
    this.origin = '';
    this.reset();
  }

  reset() {
    this.catalogue = sampleCatalogue();
    this.answers = { version: this.catalogue.version, totalsize: this.catalogue.totalsize };
    this.failures = [];
    this.probeStatuses = [200];
    this.requests = [];
    this.nextRequestSeq = 1;
    this.reports = [];
    this.signins = new Map(); // sign-in id -> token, or null until the sign-in page is used
    this.profiles = new Map(); // token -> profile
  }

  setAnswers(input) {
    if (!isPlainObject(input)) throw new ControlError('answers must be a JSON object');
    const { version, totalsize } = input;
    if (version !== undefined && version !== null && typeof version !== 'string') {
      throw new ControlError('version must be text or null');
    }
    if (
      totalsize !== undefined &&
      totalsize !== null &&
      !(Number.isInteger(totalsize) && Math.abs(totalsize) < 2 ** 31)
    ) {
      throw new ControlError('totalsize must be a 32-bit whole number or null');
    }
    if (version !== undefined) this.answers.version = version;
    if (totalsize !== undefined) this.answers.totalsize = totalsize;
    return this.answers;
  }

  addFailure(input) {
    const rule = parseFailureRule(input);
    this.failures.push(rule);
    return rule;
  }

  // Takes one use of the first rule that matches: a path rule for any request to that path, or an
  // operation rule for a GraphQL operation (rootFields given) that selects its field.
  takeFailure({ path, rootFields }) {
    const index = this.failures.findIndex((rule) =>
      rootFields
        ? rule.path === undefined && (rule.field === undefined || rootFields.includes(rule.field))
        : rule.path === path,
    );
    if (index < 0) return null;
    const rule = this.failures[index];
    if (--rule.remaining <= 0) this.failures.splice(index, 1);
    return rule;
  }

  setProbe(input) {
    const statuses = input?.statuses;
    if (!Array.isArray(statuses) || statuses.length === 0) {
      throw new ControlError('statuses must be a non-empty list of status codes or failure modes');
    }
    for (const entry of statuses) {
      if (typeof entry === 'string') {
        if (!['stall', 'cut', 'empty', 'html'].includes(entry)) {
          throw new ControlError('a probe entry that is text must be stall, cut, empty or html');
        }
      } else {
        checkStatus(entry, 'a probe status');
      }
    }
    this.probeStatuses = [...statuses];
    return this.probeStatuses;
  }

  // The last entry stays once reached, so [503, 200] means "503 once, then 200 for good".
  nextProbeAnswer() {
    return this.probeStatuses.length > 1 ? this.probeStatuses.shift() : this.probeStatuses[0];
  }

  logRequest(entry) {
    this.requests.push({ seq: this.nextRequestSeq++, ...entry });
    if (this.requests.length > REQUEST_LOG_LIMIT) this.requests.shift();
  }

  createSignin() {
    const id = randomUUID();
    this.signins.set(id, null);
    return id;
  }

  // Used by the sign-in page's button and by the control API; a second use keeps the first token.
  completeSignin(id) {
    if (!this.signins.has(id)) return null;
    let token = this.signins.get(id);
    if (!token) {
      token = this.issueToken();
      this.signins.set(id, token);
    }
    return token;
  }

  defaultProfile() {
    return { ...DEFAULT_PROFILE, picture: `${this.origin}/cdn/avatar-${DEFAULT_PROFILE.given_name.toLowerCase()}/` };
  }

  issueToken(profile = this.defaultProfile()) {
    const token = `tst.${randomBytes(24).toString('base64url')}`;
    this.profiles.set(token, profile);
    return token;
  }

  // A given profile replaces the default one whole, so a test can leave out name or picture.
  registerToken(input) {
    if (!isPlainObject(input)) throw new ControlError('a token registration must be a JSON object');
    const { token, profile } = input;
    if (token !== undefined && (typeof token !== 'string' || token === '')) {
      throw new ControlError('token must be non-empty text');
    }
    if (profile !== undefined && !isPlainObject(profile)) throw new ControlError('profile must be a JSON object');
    const chosenProfile = profile ?? this.defaultProfile();
    if (token === undefined) return { token: this.issueToken(chosenProfile), profile: chosenProfile };
    this.profiles.set(token, chosenProfile);
    return { token, profile: chosenProfile };
  }
}
