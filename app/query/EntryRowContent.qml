import QtQuick
import Tessarine.Common
import Tessarine.Query

// What a list row shows for its entry query: the error's text, "Fetching the Movie" with the animation
// while the entry is not there, else the row's card.
Loader {
    id: content

    required property QueryBoundState rowState
    required property Component card

    sourceComponent: {
        switch (content.rowState.content) {
        case QueryBoundState.ErrorContent:
            return errorText;
        case QueryBoundState.DataContent:
            return content.card;
        default: // no answer yet, or no entry in it
            return fetching;
        }
    }

    // Qt 6.4's qmllint takes this document's ids for unknown names inside a component made here (Qt 6.5's
    // "pragma ComponentBehavior: Bound" tells it otherwise).
    // qmllint disable unqualified
    Component {
        id: errorText

        PlainLabel {
            objectName: "rowError"
            text: content.rowState.errorText
            wrapMode: Text.Wrap
        }
    }
    // qmllint enable unqualified

    Component {
        id: fetching

        FetchingTheMovie {
            objectName: "fetching"
        }
    }
}
