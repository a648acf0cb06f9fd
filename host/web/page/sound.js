// The song's samples on the audio clock: blocks of interleaved 16-bit samples
// scheduled back to back as buffer sources. A block that could not start on
// time is counted late; after one the schedule starts again a little ahead
// of now, so the sound catches up rather than playing behind.

export const LEAD_SECONDS = 0.1;  // how far ahead of now a fresh schedule starts

export class SoundSchedule {
  constructor(context, { muted = false, volume = 1 } = {}) {
    this.context = context;
    this.gain = context.createGain();
    this.analyser = context.createAnalyser();
    this.gain.connect(this.analyser);
    this.audible = false;  // whether the sound reaches the output at all
    this.volume = volume;
    this.setMuted(muted);
    this.next = 0;        // when the next block starts, on the audio clock
    this.late = 0;        // blocks that started late, from the first sound on
    this.started = false;
  }

  // Schedules one block (stereo, or mono on both sides); returns the time
  // it starts at.
  push(samples, rate, channels = 2) {
    const frames = samples.length / channels;
    const buffer = this.context.createBuffer(2, frames, rate);
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    const second = channels - 1;
    for (let i = 0; i < frames; ++i) {
      left[i] = samples[channels * i] / 32768;
      right[i] = samples[channels * i + second] / 32768;
    }
    const now = this.context.currentTime;
    if (this.next < now) {
      if (this.started) ++this.late;
      this.next = now + LEAD_SECONDS;
    }
    this.started = true;
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.gain);
    source.start(this.next);
    const at = this.next;
    this.next += frames / rate;
    return at;
  }

  // Muted, the sound does not reach the output at all.
  setMuted(muted) {
    this.muted = muted;
    this.gain.gain.value = muted ? 0 : this.volume;
    if (this.audible === !muted) return;
    this.audible = !muted;
    if (this.audible) this.analyser.connect(this.context.destination);
    else this.analyser.disconnect();
  }

  // volume: 0 to 1, the gain while not muted.
  setVolume(volume) {
    this.volume = volume;
    if (!this.muted) this.gain.gain.value = volume;
  }

  // Silences what is scheduled and begins the schedule again (a seek): the
  // blocks already given play on into a gain that no longer reaches the output.
  flush() {
    this.gain.disconnect();
    const gain = this.context.createGain();
    gain.gain.value = this.gain.gain.value;
    gain.connect(this.analyser);
    this.gain = gain;
    this.next = 0;
    this.started = false;
  }

  // How far the schedule reaches past now, in seconds (what the producer
  // keeps topped up).
  ahead() { return Math.max(0, this.next - this.context.currentTime); }

  // The sound's level now: the root mean square of the analyser's window.
  level() {
    const window = new Float32Array(this.analyser.fftSize);
    this.analyser.getFloatTimeDomainData(window);
    let sum = 0;
    for (const v of window) sum += v * v;
    return Math.sqrt(sum / window.length);
  }
}
