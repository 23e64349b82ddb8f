// The web pages that the app opens in the browser. Every value a page shows comes from the address,
// which anyone can write, so each one goes through escapeHtml and the pages allow no script at all.

export function escapeHtml(value) {
  return String(value).replace(
    /[&<>"']/g,
    (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c],
  );
}

export const PAGE_HEADERS = {
  'Content-Type': 'text/html; charset=utf-8',
  'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; form-action 'self'",
  'X-Content-Type-Options': 'nosniff',
  'Cache-Control': 'no-store',
};

function page(title, body) {
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<style>
  body { font-family: sans-serif; background: #121212; color: #eee; max-width: 42rem; margin: 3rem auto; padding: 0 1rem; }
  h1 { font-weight: 300; }
  table { border-collapse: collapse; }
  th, td { text-align: left; padding: .3rem .8rem .3rem 0; vertical-align: top; }
  code, .value { font-family: monospace; background: #222; padding: 0 .3rem; white-space: pre-wrap; word-break: break-all; }
  button { font-size: 1rem; padding: .6rem 1.4rem; background: #673ab7; color: #fff; border: 0; border-radius: 4px; cursor: pointer; }
  .note { color: #aaa; font-size: .9rem; }
</style>
</head>
<body>
<h1>${escapeHtml(title)}</h1>
${body}
</body>
</html>
`;
}

function valueCell(value) {
  return value === null
    ? '<td class="note">(not given)</td>'
    : `<td><span class="value">${escapeHtml(value)}</span></td>`;
}

export function indexPage(origin) {
  const links = [
    ['catalogue/', 'catalogue service (POST graphql)'],
    ['web/tessarine/docs?version=v3.0.0', 'update page'],
    ['web/cdn/subdir1/?moviename=Salt%20%26%20Cinder&streamtape_code=st1&doodstream_code=dd1', 'download page'],
    ['cdn/m01-1/', 'a poster from the image CDN'],
    ['bot/tessarine_bot?start=dGV4dD1TYWx0ICYgQ2luZGVy', 'Telegram bot page'],
  ];
  return page(
    'Tessarine stand-in services',
    `<p>Local stand-ins for the services Tessarine talks to.</p>
<ul>${links.map(([path, label]) => `<li><a href="${escapeHtml(`${origin}/${path}`)}">${escapeHtml(label)}</a></li>`).join('')}</ul>`,
  );
}

export function updatePage(version, currentVersion) {
  const line =
    version === null
      ? '<p>The app did not say which version the service reported.</p>'
      : `<p>The service reported version <span class="value">${escapeHtml(version)}</span>.</p>`;
  return page(
    'Update Tessarine',
    `${line}
<p>The current release is <span class="value">${escapeHtml(currentVersion)}</span>. Build it from the repository to update.</p>`,
  );
}

export function downloadPage(params, movie) {
  const rows = ['moviename', 'streamtape_code', 'doodstream_code']
    .map((key) => `<tr><th>${key}</th>${valueCell(params.get(key))}</tr>`)
    .join('\n');
  const known = movie
    ? `<p>This is <span class="value">${escapeHtml(movie.movie_name)}</span>, ${escapeHtml(movie.size_mb)} MB.</p>`
    : '<p class="note">No movie of the sample catalogue has this name.</p>';
  return page('Download', `<p>The page received:</p>\n<table>\n${rows}\n</table>\n${known}`);
}

export function botPage(start) {
  if (start === null)
    return { status: 400, html: page('Tessarine bot', '<p>The link carries no start parameter.</p>') };
  const decoded = decodeStartPayload(start);
  if (decoded === null) {
    return {
      status: 400,
      html: page(
        'Tessarine bot',
        `<p>The start parameter <span class="value">${escapeHtml(start)}</span> is not padded standard Base64 of UTF-8 text.</p>`,
      ),
    };
  }
  const text = decoded.startsWith('text=') ? decoded.slice('text='.length) : null;
  return {
    status: 200,
    html: page(
      'Tessarine bot',
      `<table>
<tr><th>start</th><td><span class="value">${escapeHtml(start)}</span></td></tr>
<tr><th>decoded</th><td><span class="value">${escapeHtml(decoded)}</span></td></tr>
<tr><th>text</th>${valueCell(text)}</tr>
</table>`,
    ),
  };
}

// Strict: the standard alphabet with "=" padding to a multiple of four, and bytes that are UTF-8.
export function decodeStartPayload(start) {
  if (!/^(?=.)(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/.test(start)) return null;
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(Buffer.from(start, 'base64'));
  } catch {
    return null;
  }
}

export function signinPage(id, state) {
  if (id === null || !state.signins.has(id)) {
    const shown = id === null ? '' : ` <span class="value">${escapeHtml(id)}</span>`;
    return {
      status: id === null ? 400 : 404,
      html: page('Sign in to Tessarine', `<p>The sign-in id${shown} is not one the token service handed out.</p>`),
    };
  }
  if (state.signins.get(id)) return { status: 200, html: signedInPage(id) };
  const profile = state.defaultProfile();
  return {
    status: 200,
    html: page(
      'Sign in to Tessarine',
      `<p>Sign-in id <span class="value">${escapeHtml(id)}</span></p>
<form method="post" action="Corvantis">
<input type="hidden" name="uuid" value="${escapeHtml(id)}">
<button type="submit">Sign in as ${escapeHtml(profile.name)}</button>
</form>
<p class="note">This is a local stand-in: the button signs in the sample user ${escapeHtml(profile.email)}.</p>`,
    ),
  };
}

export function signedInPage(id) {
  return page(
    'Signed in',
    `<p>Sign-in id <span class="value">${escapeHtml(id)}</span> is signed in. You can go back to Tessarine.</p>`,
  );
}
