#include "typenames.h"

#include <algorithm>

namespace tessarine::graphql {

namespace {

constexpr std::string_view kTypename = "__typename";

void addTo(SelectionSet &set)
{
    const bool present = std::any_of(set.selections.begin(), set.selections.end(), [](const Selection &selection) {
        const auto *field = std::get_if<Field>(&selection.kind);
        return field && field->name == kTypename;
    });
    if (!present)
        set.selections.insert(set.selections.begin(), Selection { Field { {}, std::string(kTypename), {}, {}, {} } });
}

// Sets inside a subscription's root set (its inline fragments) stay as written, like the root itself.
void visit(SelectionSet &set, bool subscriptionRoot)
{
    for (Selection &selection : set.selections) {
        if (auto *field = std::get_if<Field>(&selection.kind); field && field->selectionSet) {
            visit(*field->selectionSet, false);
            addTo(*field->selectionSet);
        } else if (auto *fragment = std::get_if<InlineFragment>(&selection.kind)) {
            visit(fragment->selectionSet, subscriptionRoot);
            if (!subscriptionRoot)
                addTo(fragment->selectionSet);
        }
    }
}

} // namespace

void addTypenames(Document &document)
{
    for (Definition &definition : document.definitions) {
        if (auto *operation = std::get_if<OperationDefinition>(&definition.kind)) {
            const bool subscription = operation->operation == OperationType::Subscription;
            visit(operation->selectionSet, subscription);
            if (!subscription)
                addTo(operation->selectionSet);
        } else {
            auto &fragment = std::get<FragmentDefinition>(definition.kind);
            visit(fragment.selectionSet, false);
            addTo(fragment.selectionSet);
        }
    }
}

} // namespace tessarine::graphql
