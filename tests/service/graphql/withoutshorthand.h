#pragma once

#include "graphql/ast.h"

namespace tessarine::graphql {

// The canonical form writes an anonymous query without variables or directives as a bare selection
// set, so whether the text used the shorthand is the one thing printing and reading back may change.
inline Document withoutShorthand(Document document)
{
    for (Definition &definition : document.definitions) {
        if (auto *operation = std::get_if<OperationDefinition>(&definition.kind))
            operation->shorthand = false;
    }
    return document;
}

} // namespace tessarine::graphql
