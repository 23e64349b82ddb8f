import QtQuick

// The program's text: shown exactly as it is, never read as markup. Much of what the views show comes from peers
// (titles, names, sizes, error texts), and a Text left to guess its format would draw their tags and fetch their
// pictures; views use this in place of Text, so none has to remember.
Text {
    textFormat: Text.PlainText
}
