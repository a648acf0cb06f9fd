// The show's clock at each animation frame: the audio clock (which the
// browser advances in steps of its output buffer) followed by the page's own
// clock, nudged towards the audio clock a little each frame and never run
// backwards, so that frames advance evenly and no two animation frames fall
// on the same step.

const SNAP_SECONDS = 0.05;  // further off than this (a pause, a stall): take the audio clock as it is
const FOLLOW = 0.03;        // the share of the difference taken up each frame

export class ShowClock {
  constructor(context) {
    this.context = context;
    this.offset = null;  // audio clock minus page clock, seconds
    this.last = 0;
  }

  // The audio clock's time, smoothed, at the page's time pageMs (an
  // animation frame's time stamp).
  at(pageMs) {
    const audio = this.context.currentTime;
    const page = pageMs / 1000;
    if (this.offset === null || Math.abs(audio - (page + this.offset)) > SNAP_SECONDS) {
      this.offset = audio - page;
    } else {
      this.offset += (audio - (page + this.offset)) * FOLLOW;
    }
    this.last = Math.max(this.last, page + this.offset);
    return this.last;
  }
}
