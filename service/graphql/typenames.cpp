/*
 * Walks a parsed document depth first and puts __typename at the front of selection sets, editing
 * the tree in place. addTypenames starts one visit per operation or fragment definition, and visit
 * calls addTo on the sets of fields only. A second run changes nothing, because addTo first looks
 * for the name.
 */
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

// Fields' sets get the type name; a fragment's own set is part of the set around it, which has it.
void visit(SelectionSet &set)
{
    for (Selection &selection : set.selections) {
        if (auto *field = std::get_if<Field>(&selection.kind); field && field->selectionSet) {
            visit(*field->selectionSet);
            // Runs once the loop over that inner set has ended, since inserting at its front would
            // invalidate the iterators in use.
            addTo(*field->selectionSet);
        } else if (auto *fragment = std::get_if<InlineFragment>(&selection.kind)) {
            visit(fragment->selectionSet);
        }
    }
}

} // namespace

void addTypenames(Document &document)
{
    for (Definition &definition : document.definitions) {
        if (auto *operation = std::get_if<OperationDefinition>(&definition.kind)) {
            visit(operation->selectionSet);
            if (operation->operation != OperationType::Subscription)
                addTo(operation->selectionSet);
        } else {
            visit(std::get<FragmentDefinition>(definition.kind).selectionSet);
        }
    }
}

} // namespace tessarine::graphql
