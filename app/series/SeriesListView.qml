import QtQuick

// This tab shows nothing yet.
Item {}
