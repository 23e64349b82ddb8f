// The catalogue's GraphQL schema: exactly the root fields the app uses. graphql-js parses, validates
// and executes every document, so a document the app prints wrongly is refused here as a real
// service would refuse it.
import { GraphQLError, buildSchema } from 'graphql';

export const schema = buildSchema(`
  "Any JSON value, sent as it is."
  scalar JSON

  type Query {
    version: String
    "Storage of the whole catalogue in megabytes."
    totalsize: Int
    allMovieNames: [String!]!
    allSeriesNames: [String!]!
    movie(movie_name: String!): Movie
    series(series_name: String!): Series
    movieseries(movie_name: String!): Movie
  }

  type Mutation {
    report(movie_name: String!): ReportResult
  }

  type Movie {
    movie_name: String!
    size_mb: String!
    img_data: [String]
    doodstream_code: String
    streamtape_code: String
    telegram: String
  }

  type Series {
    series_name: String!
    "An object whose member children lists the episodes' movie names in order."
    moviename_ref: JSON
  }

  type ReportResult {
    is_reported: Int!
  }
`);

// Root resolvers read the live state, so the control API can change answers between requests.
export const rootValue = {
  version: (_args, state) => state.answers.version,
  totalsize: (_args, state) => state.answers.totalsize,
  allMovieNames: (_args, state) => state.catalogue.movies.map((m) => m.movie_name),
  allSeriesNames: (_args, state) => state.catalogue.series.map((s) => s.series_name),
  movie: ({ movie_name }, state) => state.catalogue.movies.find((m) => m.movie_name === movie_name) ?? null,
  series: ({ series_name }, state) => state.catalogue.series.find((s) => s.series_name === series_name) ?? null,
  movieseries: ({ movie_name }, state) => state.catalogue.episodes.find((m) => m.movie_name === movie_name) ?? null,
  report: ({ movie_name }, state) => {
    const known = [...state.catalogue.movies, ...state.catalogue.episodes].some((m) => m.movie_name === movie_name);
    if (!known) throw new GraphQLError(`No movie named "${movie_name}" to report`);
    state.reports.push(movie_name);
    return { is_reported: 1 };
  },
};
