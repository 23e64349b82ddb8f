import QtQuick
import Tessarine.Common
import Tessarine.Movies
import Tessarine.Query

// One episode of an open series card: a spinner while its outcome is loading, then its error, "Movie data
// not available." or its card. The focus it is given goes to what it shows.
FocusScope {
    id: episode

    required property string name

    implicitHeight: content.implicitHeight

    MovieRowState {
        id: episodeState

        name: episode.name
        episode: true
    }

    Loader {
        id: content

        width: parent.width
        focus: true
        sourceComponent: {
            switch (episodeState.content) {
            case QueryBoundState.LoadingContent:
                return spinner;
            case QueryBoundState.ErrorContent:
                return errorText;
            case QueryBoundState.EmptyContent:
                return unavailable;
            default:
                return card;
            }
        }
    }

    // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
    // qmllint disable unqualified
    Component {
        id: spinner

        LoadingSpinner {
            objectName: "episodeSpinner"
            focus: true
            running: true
        }
    }

    Component {
        id: errorText

        PlainLabel {
            objectName: "episodeError"
            focus: true
            text: episodeState.errorText
            wrapMode: Text.Wrap
        }
    }

    Component {
        id: unavailable

        PlainLabel {
            objectName: "episodeUnavailable"
            focus: true
            text: "Movie data not available."
        }
    }

    Component {
        id: card

        MovieDetailsWidget {
            objectName: "movieCard"
            focus: true
            movieRecord: episodeState.record
        }
    }
    // qmllint enable unqualified
}
