import QtQuick

// One background picture of the System tab, decoded at `decodeSize` and drawn to cover the item, centred, with what
// overflows cut off. An Image clears its picture while it decodes a new size, so a new size is decoded in a second
// image while the last decode stays on show, scaled; the second image takes over once it is ready.
Item {
    id: background

    property url source
    property size decodeSize
    // The picture on show is decoded on the UI thread when it has to be in the very next frame.
    property bool asynchronous: true
    readonly property int status: _shown.status
    readonly property size sourceSize: Qt.size(_shown.sourceSize.width, _shown.sourceSize.height)

    property Image _shown: first
    readonly property Image _next: _shown === first ? second : first

    function _holds(image) {
        return String(image.source) === String(source) && image.sourceSize.width === Math.round(decodeSize.width)
                && image.sourceSize.height === Math.round(decodeSize.height);
    }

    // Called whenever the source or the size changes, in whichever order their bindings come.
    function _load() {
        if (String(source) === "") {
            first.source = "";
            second.source = "";
            return;
        }
        if (decodeSize.width <= 0 || decodeSize.height <= 0 || _holds(_next))
            return;
        if (_holds(_shown)) {
            _next.source = "";
        } else if (_shown.status === Image.Ready && String(_shown.source) === String(source)) {
            _next.sourceSize = decodeSize;
            _next.source = source;
        } else {
            // Nothing decoded to keep: the picture on show loads in place.
            _next.source = "";
            _shown.sourceSize = decodeSize;
            _shown.source = source;
        }
    }

    function _takeOver(image) {
        if (image === _next && image.status === Image.Ready) {
            const previous = _shown;
            _shown = image;
            previous.source = "";
        }
    }

    onSourceChanged: _load()
    onDecodeSizeChanged: _load()
    Component.onCompleted: _load()

    Image {
        id: first

        anchors.fill: parent
        visible: background._shown === first
        fillMode: Image.PreserveAspectCrop
        asynchronous: background.asynchronous
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        onStatusChanged: background._takeOver(first)
        // Whoever shows the picture names it.
        Accessible.ignored: true
    }

    Image {
        id: second

        anchors.fill: parent
        visible: background._shown === second
        fillMode: Image.PreserveAspectCrop
        asynchronous: background.asynchronous
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        onStatusChanged: background._takeOver(second)
        // Whoever shows the picture names it.
        Accessible.ignored: true
    }
}
