// A 25 x 25 game against the strong opponent, shared by browser-test.mjs and measure.mjs:
// the player's moves are the Hint button's choice (so the game is a real contest), and
// after each the page's frames are watched until the computer's reply is on the board.
import { waitFor } from './cdp.mjs';

// hook(name, ...args) calls one of the game's hooks, tap(name) taps a named control.
// Plays up to `turns` of the player's moves; per reply, the longest time between two
// frames. Stops early when the game is over.
export async function thinkingFrames(page, hook, tap, turns) {
  // The dominoes are numbered from 1 in laying order.
  const laid = async () => {
    let n = 0;
    while ((await hook('qel_property', `Domino${n + 1}`, 'active')) === 'true') n++;
    return n;
  };
  const over = async () => (await hook('qel_property', 'BtnNewGame', 'active')) === 'true';
  // The orientation buttons are there on the player's turn only.
  const playersTurn = async () => (await hook('qel_tap_point', 'BtnDomino1')) !== null;
  await waitFor('the player\'s first turn', playersTurn, 60000);
  const perReply = [];
  for (let turn = 0; turn < turns && !(await over()); turn++) {
    const before = await laid();
    await tap('BtnHint');
    await page.evaluate(`(() => { window.qelLongest = 0; let last = performance.now();
      const step = (t) => { window.qelLongest = Math.max(window.qelLongest, t - last); last = t;
        if (window.qelWatching) requestAnimationFrame(step); };
      window.qelWatching = true; requestAnimationFrame(step); })()`);
    await tap('BtnOk');
    await waitFor('the player\'s domino', async () => (await laid()) > before, 30000);
    await waitFor('the computer\'s reply', async () => (await over()) || ((await laid()) >= before + 2 && await playersTurn()), 120000);
    perReply.push(await page.evaluate('window.qelWatching = false, window.qelLongest'));
  }
  return { replies: perReply.length, longest: Math.max(0, ...perReply), perReply };
}

// From the start menu to a new 25 x 25 game against the strong opponent.
export async function startStrongGame(hook, tap) {
  await tap('BtnOnePlaer');
  await waitFor('the one-player menu', async () => (await hook('qel_scene')) === 'OnePlayer');
  await tap('BtnBoard25');
  await tap('BtnStrengthHard');
  await tap('BtnNewGame');
  await waitFor('the board', async () => (await hook('qel_scene')) === 'Game01');
}
