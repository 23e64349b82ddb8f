import QtQuick
import QtQuick.Controls.Material

// The program's styled text: a Label (themed, and heard by a screen reader) that shows its text exactly as it is,
// never as markup, for the same reason as PlainText. Views use this in place of Label.
Label {
    textFormat: Text.PlainText
}
