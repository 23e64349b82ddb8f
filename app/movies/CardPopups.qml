pragma Singleton

import QtQuick
// The popup type and the attached Overlay, which this file reads off other items, as the controls' templates have
// them: the styled controls' module would load with every screen that sees this singleton, for popups made only later.
import QtQuick.Templates

// Makes the popups a card opens, and keeps to one details overlay and one full-screen picture at a time: a
// press that some pointer handler beneath an open popup still sees (Qt hands a held press to every handler
// under it, the covered ones too) asks again for what is already open, and gets it.
//
// A popup made from the card's own components would stop working the moment the card goes, which a list may
// do at any time (a row dropped, an error answer, a changed list of names); made here, an overlay lives until
// it is dismissed, whatever becomes of its card. The popups' types are loaded by address at their first use:
// naming them here would make every file of the module, which sees this singleton, depend on them, the popups'
// own files included.
QtObject {
    // The open details overlay and full-screen view; null while there is none.
    property Popup openOverlay
    property Popup openFullScreen

    // The details overlay over the window that holds `card`, for the card's state `cardState`; the focus goes
    // back to `card` on closing if it had it and still exists.
    function showDetails(card, cardState) {
        if (openOverlay) {
            console.debug(log, "openOverlay asked again");
            return openOverlay;
        }
        if (!details)
            details = Qt.createComponent("MovieDetailsOverlay.qml");
        const overlay = details.createObject(card.Overlay.overlay, {
            cardState: cardState,
            pictureList: cardState.pictureList,
            title: cardState.title,
            sizeLine: cardState.sizeLine,
            returnFocusTo: card.activeFocus ? card : null
        });
        return track(overlay, "openOverlay");
    }

    // The full-screen view of one picture, over the window that holds `item`.
    function showFullScreen(item, source, title) {
        if (openFullScreen) {
            console.debug(log, "openFullScreen asked again");
            return openFullScreen;
        }
        if (!fullScreen)
            fullScreen = Qt.createComponent("FullScreenPicture.qml");
        const view = fullScreen.createObject(item.Overlay.overlay, {
            objectName: "fullScreenView",
            source: source,
            title: title
        });
        return track(view, "openFullScreen");
    }

    // Opens `popup`, held in `slot` until it closes; each popup is made for one showing.
    function track(popup, slot) {
        this[slot] = popup;
        popup.closed.connect(() => {
            this[slot] = null;
            console.debug(log, slot, "closed");
            popup.destroy();
        });
        popup.open();
        console.debug(log, slot, "opened");
        return popup;
    }

    // "openOverlay opened", "openFullScreen closed": off unless the logging rules turn the category's debug lines on.
    readonly property LoggingCategory log: LoggingCategory {
        name: "tessarine.app.popups"
        defaultLogLevel: LoggingCategory.Warning
    }

    property Component details
    property Component fullScreen
}
