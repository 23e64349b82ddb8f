import QtQuick
import QtQuick.Controls.Material

// The window the scrolling benchmarks measure, on black in the dark theme, at a phone's size; the benchmark's own
// program moves its list.
Window {
    width: 480
    height: 800
    visible: true
    color: "black"
    Material.theme: Material.Dark
}
