// Checks on icons as the screen shows them.
.pragma library
.import QtQuick as QtQuick

// `image` is a 24 px icon drawn white on a grey surface: no coloured pixel, and more than a few white ones, in
// `shot`, the grab of `screen`.
function verifyWhiteIcon(testCase, shot, screen, image, what) {
    testCase.compare(image.status, QtQuick.Image.Ready, what);
    testCase.compare([image.width, image.height, image.sourceSize.width, image.sourceSize.height], [24, 24, 24, 24],
                     what);
    const corner = image.mapToItem(screen, 0, 0);
    let white = 0;
    for (let y = 0; y < 24; ++y) {
        for (let x = 0; x < 24; ++x) {
            const pixel = shot.pixel(corner.x + x, corner.y + y);
            testCase.verify(pixel.r === pixel.g && pixel.g === pixel.b,
                            `${what}: a coloured pixel at ${x}, ${y}: ${pixel}`);
            if (Qt.colorEqual(pixel, "white"))
                ++white;
        }
    }
    testCase.verify(white > 20, `${what}: ${white} white pixels`);
}
