// Answers of a scripted catalogue service, shaped as the service sends them.
.pragma library

function names(prefix, count) {
    const list = [];
    for (let i = 0; i < count; ++i)
        list.push(prefix + " " + i);
    return list;
}

function data(fields) {
    return JSON.stringify({ data: Object.assign({ __typename: "Query" }, fields) });
}

function movie(name) {
    return { __typename: "Movie", movie_name: name, size_mb: "700", img_data: ["poster-" + name],
             doodstream_code: "dd", streamtape_code: "st", telegram: "tg" };
}

function series(name, episodes) {
    return { __typename: "Series", series_name: name, moviename_ref: { children: episodes } };
}

// The root field a sent document asks for.
function rootField(query) {
    for (const field of ["allMovieNames", "allSeriesNames", "movieseries", "movie", "series", "totalsize", "version"]) {
        if (query.indexOf(" " + field + "(") >= 0 || query.indexOf(" " + field + "\n") >= 0)
            return field;
    }
    return "";
}

// How many operations asking for `field` were sent, with their one variable's value among `names` if given.
function sentCount(operations, field, names) {
    return operations.filter(op => rootField(op.query) === field
                             && (names === undefined || names.indexOf(Object.values(op.variables)[0]) >= 0)).length;
}
