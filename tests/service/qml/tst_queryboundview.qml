import QtQuick
import QtTest
import Tessarine.Service
import ServiceTest

Item {
    id: root
    width: 400
    height: 400

    readonly property string movieDocument: `query GetMovie($movieName: String!) {
  movie(movie_name: $movieName) { movie_name size_mb }
}`

    // This file's ids inside a component: see the README, "Qt 6.4 work-arounds".
    // qmllint disable unqualified
    Component {
        id: treeComponent
        CatalogueClientHolder {
            id: tree
            property alias view: view
            property alias inner: inner
            property alias innerView: innerView
            property string movieName: "Alpha"
            property bool viewActive: true
            client: TestService.client
            QueryProbe {
                id: view
                active: tree.viewActive
                document: root.movieDocument
                variables: ({ movieName: tree.movieName })
            }
            CatalogueClientHolder {
                id: inner
                client: TestService.otherClient
                Item {
                    QueryProbe {
                        id: innerView
                        document: root.movieDocument
                        variables: ({ movieName: "Inner" })
                    }
                }
            }
        }
    }

    Component {
        id: listComponent
        CatalogueClientHolder {
            property alias list: list
            client: TestService.client
            width: 400
            height: 400
            ListView {
                id: list
                anchors.fill: parent
                model: ["Row one", "Row two", "Row three"]
                // A row as the lists have them: an item whose state owns the query.
                delegate: Item {
                    id: row
                    required property string modelData
                    property alias probe: probe
                    width: 400
                    height: 40
                    QueryProbe {
                        id: probe
                        document: root.movieDocument
                        variables: ({ movieName: row.modelData })
                    }
                }
            }
        }
    }

    Component {
        id: lonelyComponent
        CatalogueClientHolder {
            property alias view: view
            QueryProbe {
                id: view
                document: root.movieDocument
                variables: ({ movieName: "Later" })
            }
        }
    }
    // qmllint enable unqualified

    TestCase {
        name: "QueryBoundView"
        when: windowShown

        function init() {
            TestService.setStalling(false)
        }

        function test_eachViewUsesTheNearestHolderAndFollowsItsWatch() {
            const before = TestService.madeCount
            const tree = createTemporaryObject(treeComponent, root, { movieName: "Cold" })
            verify(tree)
            compare(tree.view.client, TestService.client)
            compare(tree.innerView.client, TestService.otherClient)
            compare(tree.view.outcome.source, "loading")
            verify(tree.view.outcome.isLoading)
            verify(!tree.view.outcome.hasData)

            tryCompare(tree.view.outcome, "source", "network")
            verify(!tree.view.outcome.hasError)
            compare(tree.view.outcome.data.movie.movie_name, "Cold")
            tryCompare(tree.innerView.outcome, "source", "network")
            compare(tree.innerView.outcome.data.movie.movie_name, "Inner")
            compare(TestService.madeCount, before + 2)
        }

        function test_anEqualOperationKeepsTheWatchAndAnotherStartsAnew() {
            const tree = createTemporaryObject(treeComponent, root)
            tryCompare(tree.view.outcome, "source", "network")
            tryCompare(tree.innerView.outcome, "source", "network")
            const answered = tree.view.outcome
            const before = TestService.madeCount

            // A rebuild hands over freshly made but equal inputs.
            tree.view.variables = { movieName: "Alpha" }
            tree.view.document = root.movieDocument + "\n"
            TestService.flush()
            compare(TestService.madeCount, before)
            compare(tree.view.outcome.timestamp, answered.timestamp)
            compare(tree.view.outcome.data.movie.size_mb, answered.data.movie.size_mb)

            // Document and variables changed together still make a single request.
            tree.view.document = "query Other($movieName: String!) { movie(movie_name: $movieName) { movie_name } }"
            tree.view.variables = { movieName: "Beta" }
            compare(tree.view.outcome.data.movie.movie_name, "Alpha")
            TestService.flush()
            compare(TestService.madeCount, before + 1)
            tryCompare(tree.view.outcome, "source", "network")
            compare(tree.view.outcome.data.movie.movie_name, "Beta")
        }

        function test_anotherClientInTheHolderRestartsTheWatch() {
            const tree = createTemporaryObject(treeComponent, root)
            tryCompare(tree.innerView.outcome, "source", "network")
            const before = TestService.madeCount
            tree.inner.client = TestService.client
            tryCompare(tree.innerView, "client", TestService.client)
            tryCompare(tree.innerView.outcome, "source", "network")
            compare(TestService.madeCount, before + 1)
        }

        function test_aHolderFilledLaterStartsTheWatchThen() {
            const before = TestService.madeCount
            const tree = createTemporaryObject(lonelyComponent, root)
            TestService.flush()
            verify(tree.view.outcome.isLoading)
            compare(tree.view.client, null)
            compare(TestService.madeCount, before)
            tree.client = TestService.client
            tryCompare(tree.view.outcome, "source", "network")
            compare(tree.view.outcome.data.movie.movie_name, "Later")
            compare(TestService.madeCount, before + 1)
        }

        // An inactive view asks nothing and shows loading; made active it watches as any view, and made inactive
        // again it closes its watch (an answer still on its way reaches it no more).
        function test_aViewAsksOnlyWhileActive() {
            const before = TestService.madeCount
            const tree = createTemporaryObject(treeComponent, root, { movieName: "Waiting", viewActive: false })
            TestService.flush()
            tryCompare(tree.innerView.outcome, "source", "network")
            compare(TestService.madeCount, before + 1, "only the inner view asked")
            verify(tree.view.outcome.isLoading)
            compare(tree.view.client, null)

            tree.viewActive = true
            tryCompare(tree.view.outcome, "source", "network")
            compare(tree.view.outcome.data.movie.movie_name, "Waiting")
            compare(TestService.madeCount, before + 2)

            TestService.setStalling(true)
            tree.view.variables = { movieName: "Stalled" }
            TestService.flush()
            compare(TestService.madeCount, before + 3)
            tryCompare(TestService, "heldCount", 1)
            tree.viewActive = false
            TestService.flush()
            verify(tree.view.outcome.isLoading)
            TestService.releaseHeld()
            tryVerify(() => TestService.cacheHolds(root.movieDocument, { movieName: "Stalled" }), 5000)
            TestService.flush()
            verify(tree.view.outcome.isLoading, "the closed watch delivered nothing")
        }

        function test_delegatesFindTheHolderThroughTheirList() {
            const before = TestService.madeCount
            const tree = createTemporaryObject(listComponent, root)
            tryCompare(tree.list, "count", 3)
            for (let i = 0; i < 3; ++i) {
                const row = tree.list.itemAtIndex(i).probe
                tryCompare(row.outcome, "source", "network")
                compare(row.outcome.data.movie.movie_name, ["Row one", "Row two", "Row three"][i])
            }
            compare(TestService.madeCount, before + 3)
        }

        function test_aRemovedViewsLateAnswerIsStoredAndShownByTheNextView() {
            TestService.setStalling(true)
            let tree = createTemporaryObject(treeComponent, root, { movieName: "Removed" })
            tryCompare(TestService, "heldCount", 2)
            tree.destroy()
            wait(0)
            TestService.releaseHeld() // the removed view's
            TestService.releaseHeld() // its neighbour's
            TestService.setStalling(false)
            tryVerify(() => TestService.cacheHolds(root.movieDocument, { movieName: "Removed" }))

            tree = createTemporaryObject(treeComponent, root, { movieName: "Removed" })
            compare(tree.view.outcome.source, "cache")
            compare(tree.view.outcome.data.movie.movie_name, "Removed")
            tryCompare(tree.view.outcome, "source", "network")
            tryCompare(tree.innerView.outcome, "source", "network")
        }

        function test_aDocumentThatDoesNotParseShowsItsSyntaxError() {
            const tree = createTemporaryObject(treeComponent, root)
            tryCompare(tree.view.outcome, "source", "network")
            tryCompare(tree.innerView.outcome, "source", "network")
            tree.view.document = "query { movie("
            tryCompare(tree.view.outcome, "hasError", true)
            verify(!tree.view.outcome.hasData)
            verify(tree.view.outcome.errorText.indexOf("Syntax Error") >= 0, tree.view.outcome.errorText)
            verify(tree.view.outcome.errorText.indexOf("line 1") >= 0, tree.view.outcome.errorText)
        }
    }
}
