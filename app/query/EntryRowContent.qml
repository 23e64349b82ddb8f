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

    // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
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
