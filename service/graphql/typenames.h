#pragma once

// Adds the __typename selections that let a normalizing cache tell the objects of an answer apart.
//
// A field `__typename` becomes the first selection of:
//   - the operation's own set, for queries and mutations (a subscription's root is left alone, since
//     a subscription must select exactly one root field);
//   - the set of every field that has one (fields without a set get nothing), inside fragments too.
// The own sets of fragment definitions and inline fragments get nothing: they are spread into a set that
// already has it, so a peer receives exactly the operation's and the fields' type names.
// A set that already holds a field named `__typename` is left as it is; an aliased field counts by its
// name (`kind: __typename` counts, `__typename: id` does not). Inner sets are treated before outer ones.

#include "ast.h"

namespace tessarine::graphql {

void addTypenames(Document &document);

} // namespace tessarine::graphql
