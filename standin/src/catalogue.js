// The sample catalogue: invented titles, chosen so that the app meets spaces, "&", "#" and letters
// outside ASCII in names, query values and Base64 payloads. Everything is derived from the tables
// below, so every run serves the same records.
import { createHash } from 'node:crypto';

export const CURRENT_VERSION = 'v3.0.0';

// Picture ids with a fixed behaviour on the image CDN (see pictures.js).
export const MISSING_PICTURE_ID = 'missing-poster';
export const CUT_PICTURE_ID = 'cut-poster';
export const SLOW_PICTURE_PREFIX = 'slow-';

const MOVIE_TITLES = [
  'The Glass Orchard',
  'Salt & Cinder',
  'Midnight at Varrow Pier',
  'Café Lumivère',
  'The Last Cartographer',
  'Ninefold Harbor',
  'Ember & Ash',
  'Signal #47',
  'Über dem Kesselfeld',
  'The Quiet Engine',
  'Paper Moons of Oslavia',
  'Niño del Viento Norte',
  'Room #9 at the Halverd',
  'Copper Lanterns',
  'Brightwater Relay',
  'Åsgrim’s Crossing',
  'The Tinker & the Tide',
  'Seven Small Winters',
  'Hollow Meridian',
  'Straße der Glimmerfalter',
  'Lanterns over Qadira',
  'The Velvet Ledger',
  'Kōri no Hashi',
  'Grey Finch Hollow',
  'Project #Tessellate',
  'Marrow & Moss',
  'The Orbiting Baker',
  'Faraway Switchyard',
  'Crève-cœur Station',
  'The Ninth Lighthouse Keeper',
  'Rust Belt Lullaby',
  'Sundial Thieves',
  'Ζέφυρος Drift',
  'Bellwether & Sons',
  'The Lantern Census',
  'Drift of the Tamarind',
  'Øresvik Tapes',
  'Quartermile Saints',
  'Ink on Still Water',
  'Stillwater #2',
  'The Unfolding Atlas',
  'Ciudad de Cometas',
  'Gentle Machinery',
  'Moth Parade at Dunmore',
  'The Fennel Conspiracy',
  'Harrowgate Frequency',
  'Señora Medianoche',
  'Pockets Full of Static',
  'Blue Hour at Kestrel Bay',
  'The Clockwright’s Apprentice',
  'Dunes & Daughters',
  'Wirewalkers of Ost',
  'Hush Little Satellite',
  'Emberfall Road',
  'The Pennywhistle Accord',
  'Zürich Nocturne for Two',
  'Lemon Grove Protocol',
  'Sparrowhawk Junction',
  'A Map of Small Fires',
  'The Marigold Index',
];

const SERIES = [
  ['Harbor Lights of Veyl', 6],
  ['The Brass Republic', 12],
  ['Quiet Hours & Loud Days', 3],
  ['Nordlys Ledger', 8],
  ['Case #12: Ferrow', 1],
  ['Les Îles Perdues de Marn', 10],
  ['Signal Garden', 0],
  ['Tidewatchers', 5],
  ['Mañana Protocol', 4],
  ['The Long Quiet of Orrin', 7],
];

function code(prefix, name) {
  return prefix + createHash('sha256').update(`${prefix}:${name}`).digest('hex').slice(0, 10);
}

function sizeOf(index, base) {
  return String(base + ((index * 137) % 1900));
}

function pictureIds(stem, index) {
  const ids = [];
  const count = 1 + (index % 5);
  for (let k = 1; k <= count; ++k) ids.push(`${stem}-${k}`);
  // Every seventh record starts with a slowly sent picture, so download progress shows on the cards.
  if (index % 7 === 3) ids[0] = SLOW_PICTURE_PREFIX + ids[0];
  return ids;
}

function movieRecords() {
  return MOVIE_TITLES.map((title, i) => {
    const img = pictureIds(`m${String(i + 1).padStart(2, '0')}`, i);
    return {
      movie_name: title,
      size_mb: sizeOf(i, 420),
      img_data: img,
      doodstream_code: code('dd', title),
      streamtape_code: code('st', title),
      telegram: title,
    };
  });
}

// A few records carry pictures that fail, and one a null item, as a live catalogue does now and then.
function withTroublesomePictures(movies) {
  movies[5].img_data = [MISSING_PICTURE_ID, ...movies[5].img_data];
  movies[11].img_data = [...movies[11].img_data, MISSING_PICTURE_ID];
  movies[17].img_data = [...movies[17].img_data, CUT_PICTURE_ID];
  movies[23].img_data = [...movies[23].img_data, null];
  return movies;
}

function seriesRecords() {
  const series = [];
  const episodes = [];
  SERIES.forEach(([name, count], s) => {
    const children = [];
    for (let e = 1; e <= count; ++e) {
      const episode = `${name} S01E${String(e).padStart(2, '0')}`;
      children.push(episode);
      episodes.push({
        movie_name: episode,
        size_mb: sizeOf(s * 13 + e, 180),
        img_data: pictureIds(`s${String(s + 1).padStart(2, '0')}e${String(e).padStart(2, '0')}`, s + e),
        doodstream_code: code('dd', episode),
        streamtape_code: code('st', episode),
        telegram: episode,
      });
    }
    series.push({ series_name: name, moviename_ref: { children } });
  });
  return { series, episodes };
}

// A fresh, independent copy each call: a test that changes its catalogue leaves the next one alone.
export function sampleCatalogue() {
  const movies = withTroublesomePictures(movieRecords());
  const { series, episodes } = seriesRecords();
  const totalsize = [...movies, ...episodes].reduce((sum, m) => sum + Number(m.size_mb), 0);
  return { movies, series, episodes, totalsize, version: CURRENT_VERSION };
}
