// What the program's popup log lines (category tessarine.app.popups, on standard error) tell of its popups: how many
// details overlays and full-screen pictures are open now, and how often one was asked for while it was open.
const LINE = /^tessarine\.app\.popups: (openOverlay|openFullScreen) (opened|closed|asked again)$/;

export function popupLog(output) {
  const events = () =>
    output.stderr
      .split('\n')
      .map((line) => LINE.exec(line))
      .filter((match) => match)
      .map(([, popup, what]) => ({ popup, what }));
  const count = (popup, what) => events().filter((e) => e.popup === popup && e.what === what).length;
  const openNow = (popup) => count(popup, 'opened') - count(popup, 'closed');
  return {
    open: () => ({ overlay: openNow('openOverlay'), fullScreen: openNow('openFullScreen') }),
    askedAgain: () => count('openOverlay', 'asked again') + count('openFullScreen', 'asked again'),
    closes: () => events().filter((e) => e.what === 'closed').length,
  };
}
