pragma Singleton

import QtQuick
// For the attached Overlay, which this file reads off other items; qmllint counts no such use.
import QtQuick.Controls // qmllint disable unused-imports

// Makes the popups a card opens. A popup made from the card's own components would stop working the moment
// the card goes, which a list may do at any time (a row dropped, an error answer, a changed list of names);
// made here, an overlay lives until it is dismissed, whatever becomes of its card. The popups' types are
// loaded by address at their first use: naming them here would make every file of the module, which sees
// this singleton, depend on them, the popups' own files included.
QtObject {
    // The details overlay over the window that holds `card`, for the card's state `cardState`; the focus goes
    // back to `card` on closing if it had it and still exists.
    function showDetails(card, cardState) {
        if (!details)
            details = Qt.createComponent("MovieDetailsOverlay.qml");
        const overlay = details.createObject(card.Overlay.overlay, {
            cardState: cardState,
            pictureList: cardState.pictureList,
            title: cardState.title,
            sizeLine: cardState.sizeLine,
            returnFocusTo: card.activeFocus ? card : null
        });
        overlay.open();
        return overlay;
    }

    // The full-screen view of one picture, over the window that holds `item`.
    function showFullScreen(item, source, title) {
        if (!fullScreen)
            fullScreen = Qt.createComponent("FullScreenPicture.qml");
        const view = fullScreen.createObject(item.Overlay.overlay, {
            objectName: "fullScreenView",
            source: source,
            title: title
        });
        view.closed.connect(() => view.destroy());
        view.open();
        return view;
    }

    property Component details
    property Component fullScreen
}
