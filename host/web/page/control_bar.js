// The control bar under the picture, as video sites have it: play and
// pause, a seek bar with the scenes as chapters, the time and the total,
// mute and volume, speed, a link to this moment, help and full screen. Each
// control works through window.velkorin (pause(), play(), seek(ms), paused,
// speed, duration, chapters, timeMs, muted); one whose part of it the
// program does not have is left out. The volume is the page's own.

const IDLE_MS = 2500;        // the bar hides after the pointer rests this long
const DOUBLE_TAP_MS = 350;
const TAP_SEEK_MS = 10_000;

export function formatTime(ms) {
  const s = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

// The address of the page at show time ms: the query as it is, t= in seconds.
export function momentLink(href, ms) {
  const url = new URL(href);
  url.searchParams.set('t', String(Math.floor(ms / 1000)));
  url.hash = '';
  return url.href;
}

const has = (v, name) => typeof v[name] === 'function';
// Written only when it changes: a write, even of the same value, makes the
// browser work out the page's style again.
const setHidden = (element, hidden) => {
  if (element.hidden !== hidden) element.hidden = hidden;
};
const known = (v, name) => v[name] !== undefined && v[name] !== null;

export class ControlBar {
  // player: the element shown full screen; sound(): the sound schedule now.
  constructor(player, sound) {
    this.player = player;
    this.sound = sound;
    this.el = Object.fromEntries(['controls', 'play', 'seek', 'bar', 'chapters', 'time', 'mute', 'volume', 'speed',
      'link', 'link-row', 'link-text', 'said', 'help', 'help-box', 'full', 'screen'].map((id) => [id, document.getElementById(id)]));
    this.chapterCount = -1;
    this.lastText = '';
    this.seeking = false;
    this.idleTimer = 0;
    this.lastTap = { at: 0, x: 0 };
    this.wire();
  }

  get v() { return window.velkorin; }

  showTime() {
    const v = this.v;
    return known(v, 'timeMs') ? v.timeMs : (v.shownMs ?? 0);
  }

  wire() {
    const { el } = this;
    el.play.addEventListener('click', () => this.togglePlay());
    el.seek.addEventListener('input', () => { this.seeking = true; });
    el.seek.addEventListener('change', () => {
      this.seeking = false;
      this.seek(Number(el.seek.value));
    });
    el.mute.addEventListener('click', () => this.setMuted(!this.muted()));
    el.volume.addEventListener('input', () => {
      const volume = Number(el.volume.value) / 100;
      this.sound()?.setVolume(volume);
      if (volume > 0 && this.muted()) this.setMuted(false);
    });
    el.speed.addEventListener('change', () => { this.v.speed = Number(el.speed.value); });
    el.full.addEventListener('click', () => this.toggleFullScreen());
    el.help.addEventListener('click', () => {
      el['help-box'].hidden = !el['help-box'].hidden;
      el.help.setAttribute('aria-expanded', String(!el['help-box'].hidden));
    });
    el.link.addEventListener('click', () => this.copyLink());
    for (const type of ['pointermove', 'pointerdown', 'focusin', 'keydown']) {
      this.player.addEventListener(type, () => this.wake());
    }
    el.screen.addEventListener('dblclick', () => this.toggleFullScreen());
    el.screen.addEventListener('touchend', (event) => this.tap(event));
  }

  muted() {
    const v = this.v;
    return typeof v.muted === 'boolean' ? v.muted : Boolean(this.sound()?.muted);
  }

  setMuted(muted) {
    if (typeof this.v.muted === 'boolean') this.v.muted = muted;
    this.sound()?.setMuted(muted);
    this.update(true);
  }

  togglePlay() {
    const v = this.v;
    if (v.paused) v.play(); else v.pause();
    this.update(true);
  }

  seek(ms) {
    const v = this.v;
    if (!has(v, 'seek')) return;
    const duration = known(v, 'duration') ? v.duration : Infinity;
    v.seek(Math.min(Math.max(0, ms), duration));
    this.update(true);
  }

  toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen?.();
    else this.player.requestFullscreen?.().catch(() => {});
  }

  async copyLink() {
    const link = momentLink(location.href, this.showTime());
    this.el['link-text'].value = link;
    try {
      await navigator.clipboard.writeText(link);
      this.say('Link copied');
    } catch {
      // No clipboard for the page: the link to copy by hand.
      this.el['link-row'].hidden = false;
      this.el['link-text'].select();
      this.say('Copy the link below');
    }
  }

  say(text) {
    this.el.said.textContent = text;
    clearTimeout(this.sayTimer);
    this.sayTimer = setTimeout(() => { this.el.said.textContent = ''; }, 3000);
  }

  // On a touch screen: a tap shows the bar, a double tap on the left or
  // right third goes 10 s back or on.
  tap(event) {
    const touch = event.changedTouches[0];
    if (!touch) return;
    const box = this.el.screen.getBoundingClientRect();
    const third = (touch.clientX - box.left) / box.width;
    const now = performance.now();
    if (now - this.lastTap.at < DOUBLE_TAP_MS && has(this.v, 'seek') && (third < 1 / 3 || third > 2 / 3)) {
      this.seek(this.showTime() + (third < 1 / 3 ? -TAP_SEEK_MS : TAP_SEEK_MS));
      this.lastTap.at = 0;
      event.preventDefault();
    } else {
      this.lastTap.at = now;
    }
    this.wake();
  }

  // The bar shows on any movement and hides again once the pointer rests
  // while the show plays (never while it has the focus).
  wake() {
    this.player.classList.remove('idle');
    clearTimeout(this.idleTimer);
    this.idleTimer = setTimeout(() => {
      if (!this.v.paused && !this.el.controls.contains(document.activeElement) && !this.el.controls.matches(':hover')) {
        this.player.classList.add('idle');
      } else {
        this.wake();
      }
    }, IDLE_MS);
  }

  chapters() {
    const v = this.v;
    const duration = known(v, 'duration') ? v.duration : 0;
    const list = Array.isArray(v.chapters) ? v.chapters : [];
    if (list.length === this.chapterCount || duration <= 0) return;
    this.chapterCount = list.length;
    this.el.chapters.replaceChildren(...list.map((chapter) => {
      const mark = document.createElement('button');
      mark.type = 'button';
      mark.className = 'chapter';
      mark.title = `${chapter.name} (${formatTime(chapter.startMs)})`;
      mark.setAttribute('aria-label', `Chapter: ${chapter.name}, at ${formatTime(chapter.startMs)}`);
      mark.style.left = `${(100 * chapter.startMs) / duration}%`;
      mark.addEventListener('click', () => this.seek(chapter.startMs));
      return mark;
    }));
  }

  // Called at each animation frame (and after a control is used): only
  // what changed is written to the page.
  update(now = false) {
    const v = this.v;
    const { el } = this;
    const canPause = has(v, 'pause') && has(v, 'play');
    const canSeek = has(v, 'seek') && known(v, 'duration') && v.duration > 0;
    setHidden(el.play, !canPause);
    setHidden(el.bar, !canSeek);
    setHidden(el.speed, !known(v, 'speed'));
    setHidden(el.link, !canSeek);
    if (canPause) {
      const label = v.paused ? 'Play' : 'Pause';
      if (el.play.textContent !== label) el.play.textContent = label;
    }
    const muted = this.muted();
    if (el.mute.textContent !== (muted ? 'Unmute' : 'Mute')) el.mute.textContent = muted ? 'Unmute' : 'Mute';
    if (known(v, 'speed') && Number(el.speed.value) !== v.speed) el.speed.value = String(v.speed);
    const time = this.showTime();
    const text = canSeek ? `${formatTime(time)} / ${formatTime(v.duration)}` : formatTime(time);
    if (text !== this.lastText || now) {
      this.lastText = text;
      el.time.textContent = text;
      if (canSeek) {
        this.chapters();
        el.seek.max = String(v.duration);
        if (!this.seeking) el.seek.value = String(time);
        el.seek.setAttribute('aria-valuetext', text);
      }
    }
  }
}
