// The viewer's controls in the page: window.velkorin's pause(), play(),
// seek(ms), paused, speed, muted, duration, chapters and timeMs. The
// program takes the calls as commands at its next refresh, as it takes the
// keys (host/web/web_show.cpp), and tells its state back; its display is
// drawn over the picture here, never into the picture itself.

// The order of PageCommand in host/web/presenter.h.
const KIND = { pause: 1, play: 2, seek: 3, speed: 4, mute: 5, unmute: 6 };
export const SPEEDS = [0.25, 0.5, 1, 2];

// Adds the controls to status; returns what the page's side of the module
// (Module.page) hands on to them.
// pausing: called at once by pause(), so that the sound stops before the
// program has taken the command.
export function installControls(status, canvas, pausing = () => {}) {
  const commands = [];
  const state = { paused: false, speed: 1, muted: false, duration: 0, chapters: [], timeMs: null };
  const display = document.createElement('pre');
  display.id = 'show-display';
  Object.assign(display.style, {
    position: 'fixed', left: '0', right: '0', bottom: '0', margin: '0', padding: '0.3em 1em',
    background: 'rgba(0, 0, 0, 0.7)', color: '#fff', font: '14px/1.3 monospace', pointerEvents: 'none',
  });
  display.hidden = true;
  canvas.after(display);

  status.pause = () => {
    pausing();
    commands.push({ kind: KIND.pause });
  };
  status.play = () => { commands.push({ kind: KIND.play }); };
  status.seek = (ms) => { commands.push({ kind: KIND.seek, value: Math.max(0, Number(ms) || 0) }); };
  Object.defineProperties(status, {
    paused: { get: () => state.paused, enumerable: true },
    speed: {
      get: () => state.speed,
      set: (value) => {
        const speed = Number(value);
        if (!SPEEDS.includes(speed)) throw new RangeError(`speed: one of ${SPEEDS.join(', ')}`);
        state.speed = speed;
        commands.push({ kind: KIND.speed, value: speed });
      },
      enumerable: true,
    },
    muted: {
      get: () => state.muted,
      set: (value) => {
        state.muted = Boolean(value);
        commands.push({ kind: state.muted ? KIND.mute : KIND.unmute });
      },
      enumerable: true,
    },
    duration: { get: () => state.duration, enumerable: true },
    chapters: { get: () => state.chapters.map((c) => ({ ...c })), enumerable: true },
    timeMs: { get: () => state.timeMs, enumerable: true },
  });

  return {
    command: () => commands.shift() ?? null,
    plan(durationMs, chapters) {
      state.duration = durationMs;
      state.chapters = chapters;
    },
    // The program's state at its latest refresh (or while it holds).
    status(s) {
      state.paused = s.paused;
      state.speed = s.speed;
      state.muted = s.muted;
      display.hidden = !s.display;
      display.textContent = s.display;
    },
    setPaused(paused) { state.paused = paused; },
    shown(timeMs) { state.timeMs = timeMs; },
  };
}
